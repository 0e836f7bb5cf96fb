// One numbering from page to message and back: dialog parameter k is row k
// of the "#" column on the block's page, entry k (from 0) of "parameters" in
// a model file, "field 'parameter k'" of a model-file error, "parameter k" of
// the block's own error, and "parameter k:" in the emitted C's header comment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

struct NumberingCase {
    const char* block;     // the plug-in; its page is docs/blocks/<block>.md
    const char* model;     // a model that runs and emits code; PARAMETERS stands for the list
    std::vector<std::string> parameters;  // of the block named "blk"
    std::size_t index;     // the parameter under test
    const char* meaning;   // how row `index` of the page's table begins, after the number
    const char* refused;   // a value the block refuses for it
    const char* blockSays; // the block's error for that value
};

const NumberingCase kNumberingCases[] = {
    {"blkbitcount",
     R"json({"steps": 1, "blocks": [
          {"name": "tx", "source": {"values": "[1 0 1 1]", "frameSize": 4, "frameBased": true}},
          {"name": "rx", "source": {"values": "[1 1 1 1]", "frameSize": 4, "frameBased": true}},
          {"name": "blk", "block": "blkbitcount", "parameters": PARAMETERS},
          {"name": "y", "sink": {}}],
        "connections": [{"from": "tx", "to": "blk:0"}, {"from": "rx", "to": "blk:1"}, {"from": "blk", "to": "y"}]})json",
     {"0", "0", "1", "[]", "2", "'ber'", "0", "0", "100", "1000"},
     4, "output", "3", "Parameter 4 (Output) must be one of its choices: an integer from 1 to 2."},
    {"blkconvdecoder",
     R"json({"steps": 1, "variables": {"t": "fngentostates(3, [7 5])"}, "blocks": [
          {"name": "c", "source": {"values": "[1 1 1 0 0 0]", "frameSize": 6, "frameBased": true}},
          {"name": "blk", "block": "blkconvdecoder", "parameters": PARAMETERS},
          {"name": "y", "sink": {}}],
        "connections": [{"from": "c", "to": "blk"}, {"from": "blk", "to": "y"}]})json",
     {"1", "2", "t.numStates", "t.outputs", "t.nextStates", "2", "3", "3", "2", "0", "3", "0", "0", "[1; 1]", "0",
      "16", "0"},
     10, "output data type", "12", "must be one of its choices: an integer from 1 to 11."},
    // A parameter whose fragment names only a position ("The eighth input"),
    // named by the block as its page does.
    {"blkparityiter",
     R"json({"steps": 1, "blocks": [
          {"name": "llr", "source": {"values": "[2 2 -0.5 2 2 2 2]", "frameSize": 7, "frameBased": true}},
          {"name": "blk", "block": "blkparityiter", "parameters": PARAMETERS},
          {"name": "y", "sink": {}}],
        "connections": [{"from": "llr", "to": "blk"}, {"from": "blk", "to": "y"}]})json",
     {"20", "7", "3", "12", "3", "int32([3 2 1 3 3 1])", "int32([0 1 0 2 1 2 0 1 2 0 1 2])", "1", "1", "0", "2",
      "1", "0"},
     8, "early stop", "2", "Parameter 8 (Early stop): the value must be"},
};

std::string numberingModel(const NumberingCase& c, const std::vector<std::string>& parameters) {
    std::string list = "[";
    for (std::size_t k = 0; k < parameters.size(); ++k) list += (k ? ", \"" : "\"") + parameters[k] + "\"";
    std::string text = c.model;
    return text.replace(text.find("PARAMETERS"), 10, list + "]");
}

// Row `index` of the page's dialog-parameter table, or "" when it has none.
std::string numberingPageRow(const std::string& block, std::size_t index, std::string& header) {
    std::ifstream page(fs::path(DOCS_DIR) / "blocks" / (block + ".md"));
    std::string line;
    bool inSection = false, inTable = false;
    while (std::getline(page, line)) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Dialog parameters";
        if (!inSection) continue;
        if (!inTable && line.rfind("| ", 0) == 0) {
            header = line;
            inTable = true;
        } else if (inTable && line.rfind("| " + std::to_string(index) + " | ", 0) == 0) {
            return line;
        }
    }
    return "";
}

class Numbering : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corvan_numbering_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) const {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir_;
};

TEST_F(Numbering, PageModelFileMessagesAndEmittedHeaderNameAParameterAlike) {
    for (const NumberingCase& c : kNumberingCases) {
        SCOPED_TRACE(c.block);
        const std::string k = std::to_string(c.index);

        // The page: column "#", row k is the parameter.
        std::string header;
        const std::string row = numberingPageRow(c.block, c.index, header);
        EXPECT_EQ(header.rfind("| # | ", 0), 0u) << header;
        EXPECT_EQ(row.rfind("| " + k + " | " + c.meaning, 0), 0u) << row;

        // The model file: entry k of "parameters", named as parameter k.
        std::vector<std::string> misspelt = c.parameters;
        misspelt[c.index] = "noSuchVariable";
        const auto fileError = corvantest::corvan({"run", "--quiet", write("misspelt.json", numberingModel(c, misspelt))});
        EXPECT_EQ(fileError.exitCode, 2) << fileError.err;
        EXPECT_NE(fileError.err.find("block 'blk', field 'parameter " + k + "': there is no variable named 'noSuchVariable'"),
                  std::string::npos)
            << fileError.err;

        // The block's own check of the value names the same number.
        std::vector<std::string> refused = c.parameters;
        refused[c.index] = c.refused;
        const auto blockError = corvantest::corvan({"run", "--quiet", write("refused.json", numberingModel(c, refused))});
        EXPECT_EQ(blockError.exitCode, 1) << blockError.err;
        EXPECT_NE(blockError.err.find("Error in block 'blk'"), std::string::npos) << blockError.err;
        EXPECT_NE(blockError.err.find(c.blockSays), std::string::npos) << blockError.err;

        // The generated file lists the dialog from parameter 0 and says so.
        const fs::path out = dir_ / "generated";
        const auto emitted = corvantest::corvan({"emit", write("valid.json", numberingModel(c, c.parameters)), out.string()});
        ASSERT_EQ(emitted.exitCode, 0) << emitted.err;
        const std::string code = corvantest::readAll((out / "blk.c").string());
        const std::string heading = " * Dialog parameters it was generated for, numbered from 0 as on the block's page:\n";
        const std::size_t list = code.find(heading);
        ASSERT_NE(list, std::string::npos) << code.substr(0, 2000);
        const std::string listed = code.substr(list + heading.size(), code.find(" *\n", list) - list - heading.size());
        EXPECT_EQ(listed.rfind(" *   0: " + c.parameters[0] + "\n", 0), 0u) << listed;
        EXPECT_NE(listed.find(" *   " + k + ": " + c.parameters[c.index] + "\n"), std::string::npos) << listed;
        EXPECT_EQ(listed.find(" *   " + std::to_string(c.parameters.size()) + ": "), std::string::npos) << listed;
        fs::remove_all(out);
    }
}

}  // namespace
