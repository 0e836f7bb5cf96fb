// Model files: a good one runs; broken ones name the file, block and field.
#include <gtest/gtest.h>

#ifdef CORVAN_SIM_MODEL_FILES
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/model_file.h"

namespace {

std::string loadError(const std::string& text) {
    try {
        sim::parseModel(text, "m.json", "");
    } catch (const sim::ModelFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ModelFile, BuildsAndRunsAModel) {
    auto loaded = sim::parseModel(R"({
        "name": "fx", "stopTime": 1.5, "solverMode": "single",
        "blocks": [
          {"name": "src", "source": {"values": "[1 -2 3 4]", "sampleTime": 0.5,
                                     "dataType": {"signed": true, "wordLength": 8, "fractionLength": 0}}},
          {"name": "fix", "source": {"values": "[0.3 0.7]", "dataType": {"signed": false, "wordLength": 4, "fractionLength": 2}}},
          {"name": "k", "constant": {"value": "[1+2i 3]"}},
          {"name": "a", "sink": {}}, {"name": "b", "sink": {"print": false}}, {"name": "c", "sink": {}}
        ],
        "connections": [{"from": "src", "to": "a"}, {"from": "fix:0", "to": "b:0"}, {"from": "k", "to": "c"}]
    })", "m.json", "");
    EXPECT_EQ(loaded.run(), 4);
    sim::Model& m = *loaded.model;
    EXPECT_EQ(m.name(), "fx");
    EXPECT_EQ(m.block("a").input(0).dataType, 2);  // int8 maps back to the built-in id
    EXPECT_EQ(m.block("a").sinkData().re, (std::vector<double>{1, -2, 3, 4}));
    EXPECT_EQ(m.block("b").sinkData().re, (std::vector<double>{0.25, 0.75}));  // rounded to 2 bits of fraction
    EXPECT_EQ(m.block("c").sinkData().im, (std::vector<double>{2, 0, 2, 0}));
    EXPECT_EQ(loaded.printedSinks, (std::vector<std::string>{"a", "c"}));
}

TEST(ModelFile, SourcesAndSinksUseFilesBesideTheModel) {
    const auto dir = std::filesystem::temp_directory_path() / ("corvan_model_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.txt") << "1 2.5\n-3 4\n";
    std::ofstream(dir / "m.json") << R"({"steps": 3, "blocks": [
        {"name": "src", "source": {"file": "in.txt", "complex": true}},
        {"name": "g", "block": "fxscale", "parameters": ["2"]},
        {"name": "out", "sink": {"file": "out.txt"}}],
        "connections": [{"from": "src", "to": "out"}]})";
    // g stays unconnected: its open input takes the host's default
    auto loaded = sim::loadModelFile((dir / "m.json").string());
    loaded.run();
    loaded.model->terminate();
    EXPECT_TRUE(loaded.printedSinks.empty());
    std::stringstream text;
    text << std::ifstream(dir / "out.txt").rdbuf();
    EXPECT_EQ(text.str(), "1+2.5i\n-3+4i\n0+0i\n");
    std::filesystem::remove_all(dir);
}

TEST(ModelFile, LiteralParams) {
    auto p = sim::literalParams({"2", "[1 0 1]", "'abc'"});
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(yxGetNumberOfElements(p[1].get()), 3u);
    EXPECT_TRUE(yxIsChar(p[2].get()));
    EXPECT_THROW(sim::literalParams({"[1"}), sim::ModelError);
}

TEST(ModelFile, ErrorsNameTheFileTheBlockAndTheField) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{", "m.json: not valid JSON"},
        {R"({"blocks": [{"name": "s", "sink": {}}]})", "m.json: field 'steps': give exactly one"},
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "parameters": [true]}]})",
         "m.json: block 'g', field 'parameter 1': must be a host-array literal"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2]", "frameSize": 0}}]})",
         "m.json: block 's', field 'source.frameSize': must be an integer from 1"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2]", "dataType": "float"}}]})",
         "m.json: block 's', field 'source.dataType': unknown data type 'float'"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}], "connections": [{"from": "x", "to": "s"}]})",
         "m.json: field 'connection 1 (x -> s)': there is no block named 'x'"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}, {"name": "s", "sink": {}}]})",
         "m.json: block '#2', field 'name': 's' names two blocks"},
    };
    for (const auto& c : cases) {
        const std::string e = loadError(c.text);
        EXPECT_EQ(e.rfind(c.expected, 0), 0u) << e;
    }
}

#endif
