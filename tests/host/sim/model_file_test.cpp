// Model files: a good one runs; broken ones name the file, block and field.
#include <gtest/gtest.h>

#ifdef CORVAN_SIM_MODEL_FILES
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libyx/nesting.h"
#include "sim/model_file.h"

namespace {

// Parses the text as a model named "m.json" and turns a refusal into its message, so the tables
// below can compare plain strings. A text that parses gives an empty string. An exception of a
// type other than ModelFileError, or one not derived from it, passes through and fails the calling
// test.
std::string loadError(const std::string& text) {
    try {
        // The parsed model is dropped at once and no step runs, so a message returned from here
        // was raised while the file was being read, not during initialization or a run.
        sim::parseModel(text, "m.json", "");
    } catch (const sim::ModelFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Covers the way from JSON text to sink data for three kinds of block input: a typed integer
// source, a fixed-point source and a complex constant. Connections are written both as a bare
// block name and as "block:port", and "fix:0" to "b:0" shows the second form.
TEST(ModelFile, BuildsAndRunsAModel) {
    auto loaded = sim::parseModel(R"({
        "name": "fx", "stopTime": 1.5, "solverMode": "single",
        "blocks": [
          {"name": "src", "source": {"values": "[1 -2 3 4]", "sampleTime": 0.5,
                                     "dataType": {"signed": true, "wordLength": 8, "fractionLength": 0}}},
          {"name": "fix", "source": {"values": "[0.3 0.7]", "dataType": {"signed": false, "wordLength": 4, "fractionLength": 2}}},
          {"name": "k", "constant": {"value": "[1+2i 3]"}},
          {"name": "a", "sink": {}}, {"name": "b", "sink": {"print": false, "keep": true}}, {"name": "c", "sink": {}}
        ],
        "connections": [{"from": "src", "to": "a"}, {"from": "fix:0", "to": "b:0"}, {"from": "k", "to": "c"}]
    })", "m.json", "");
    // The count includes both ends of the time span: with src sampled every 0.5 and a stop time of
    // 1.5, the steps fall at 0, 0.5, 1 and 1.5.
    EXPECT_EQ(loaded.run(), 4);
    sim::Model& m = *loaded.model;
    EXPECT_EQ(m.name(), "fx");
    EXPECT_EQ(m.block("a").input(0).dataType, 2);  // int8 maps back to the built-in id
    EXPECT_EQ(m.block("a").sinkData().re, (std::vector<double>{1, -2, 3, 4}));
    // With 2 fraction bits the type steps by 0.25, so 0.3 (1.2 steps) becomes 0.25 and 0.7 (2.8
    // steps) becomes 0.75. Two samples over four steps also show that fix, which sets no
    // sampleTime, is hit less often than src.
    EXPECT_EQ(m.block("b").sinkData().re, (std::vector<double>{0.25, 0.75}));  // rounded to 2 bits of fraction
    // Each hit delivers the two elements 1+2i and 3, whose imaginary parts are 2 and 0. The pair
    // appears twice, so the constant reached its sink on two hits.
    EXPECT_EQ(m.block("c").sinkData().im, (std::vector<double>{2, 0, 2, 0}));
    // Sink b set "print" to false and is left out, yet its data could be read above because it
    // also set "keep". The remaining names stand in the order of the file.
    EXPECT_EQ(loaded.printedSinks, (std::vector<std::string>{"a", "c"}));
}

// Loads a model from disk to show that the relative names "in.txt" and "out.txt" are resolved
// against the model's folder and not against the directory the test runs in.
TEST(ModelFile, SourcesAndSinksUseFilesBesideTheModel) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("corvan_model_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is closed, and its text written out, at the end of this
    // statement, before the model is loaded.
    std::ofstream(dir / "in.txt") << "1 2.5\n-3 4\n";
    // With "complex" set, the numbers of in.txt are taken in pairs of real and imaginary part: "1
    // 2.5" is 1+2.5i and "-3 4" is -3+4i. That makes two samples for three steps, so the last step
    // shows what an exhausted source sends.
    std::ofstream(dir / "m.json") << R"({"steps": 3, "blocks": [
        {"name": "src", "source": {"file": "in.txt", "complex": true}},
        {"name": "g", "block": "fxscale", "parameters": ["2"]},
        {"name": "out", "sink": {"file": "out.txt"}}],
        "connections": [{"from": "src", "to": "out"}]})";
    // g stays unconnected: its open input takes the host's default
    auto loaded = sim::loadModelFile((dir / "m.json").string());
    loaded.run();
    // The output file is read back only after terminate(), so the check does not depend on how
    // much of it reaches the disk during the run.
    loaded.model->terminate();
    // A sink that writes to a file is not listed for printing, although this one did not set
    // "print" to false.
    EXPECT_TRUE(loaded.printedSinks.empty());
    std::stringstream text;
    text << std::ifstream(dir / "out.txt").rdbuf();
    // The third line is the zero sent after the two samples ran out. Complex samples are written
    // one per line, with the sign of the imaginary part between the two numbers.
    EXPECT_EQ(text.str(), "1+2.5i\n-3+4i\n0+0i\n");
    // The checks above are EXPECTs, which do not leave the test, so the folder is removed even
    // when one of them fails. An exception before this point would leave it behind.
    std::filesystem::remove_all(dir);
}

// The simulator's source and sink settings, each reached from the file.
TEST(ModelFile, SourceRatesSizesAndTypedSinks) {
    // One model holds many independent source and sink pairs, so a single run of steps 0 to 5
    // covers them. The source "hold" feeds two sinks, c and quiet, which differ in whether their
    // data is kept.
    auto loaded = sim::parseModel(R"({
        "steps": 6, "proposalOrder": "outputsFirst",
        "blocks": [
          {"name": "trig", "source": {"values": "[1 2 3]", "triggerSteps": [1, 4]}},
          {"name": "once", "source": {"values": "[7 8]", "sampleTime": "inf"}},
          {"name": "hold", "source": {"values": "[5 6 9]", "repeatFirstFrame": true}},
          {"name": "vec", "source": {"values": "[1 2 3 4 5 6]", "frameSize": 3, "variableFrameSizes": [1, 3, 0]}},
          {"name": "mat", "source": {"values": "[1 2 3 4 5 6 7 8]", "dims": [2, 2], "variableDims": [[2, 1], [1, 2]]}},
          {"name": "d", "block": "fxdims", "parameters": ["0", "0"]},
          {"name": "a", "sink": {}}, {"name": "b", "sink": {}}, {"name": "c", "sink": {}},
          {"name": "v", "sink": {}}, {"name": "w", "sink": {}},
          {"name": "typed", "sink": {"dataType": "single", "complex": false, "dims": [4], "print": false, "keep": true}},
          {"name": "quiet", "sink": {"print": false}}
        ],
        "connections": [{"from": "trig", "to": "a"}, {"from": "once", "to": "b"}, {"from": "hold", "to": "c"},
                        {"from": "vec", "to": "v"}, {"from": "mat", "to": "w"}, {"from": "d", "to": "typed"},
                        {"from": "hold", "to": "quiet"}]
    })", "m.json", "");
    loaded.run();
    sim::Model& m = *loaded.model;
    // A triggered source is hit on its listed steps and on no others, and takes one value per hit.
    // Steps 1 and 4 therefore carry 1 and 2, and the third value, 3, is not used in this run.
    EXPECT_EQ(m.block("a").sinkData().hitSteps, (std::vector<std::int64_t>{1, 4}));
    EXPECT_EQ(m.block("a").sinkData().re, (std::vector<double>{1, 2}));
    // "inf" is the constant rate: one hit at step 0 and none in the five steps after it.
    EXPECT_EQ(m.block("b").sinkData().hitSteps, (std::vector<std::int64_t>{0}));
    // The first frame, here the single value 5, is sent again on each of the six steps, so 6 and 9
    // do not appear.
    EXPECT_EQ(m.block("c").sinkData().re, (std::vector<double>(6, 5.0)));
    // The list of frame sizes starts over when it ends: three sizes over six steps give 1, 3, 0
    // twice. A size of 0 still counts as a hit and is recorded.
    EXPECT_EQ(m.block("v").sinkData().frameSizes, (std::vector<int>{1, 3, 0, 1, 3, 0}));
    // Both sizes, 2x1 and 1x2, hold two elements, and a frame takes only as many values as its
    // current size needs, not the four of the full 2x2. Eight values thus last four steps, and the
    // last two steps add four zeros.
    EXPECT_EQ(m.block("w").sinkData().re, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));  // then it ran out
    // Block d has no input here to take a type from, so its output type and its dimensions,
    // checked next, come backwards along the connection from the settings of the sink "typed".
    EXPECT_EQ(m.block("d").output(0).dataType, 1);  // the typed sink decided its driver
    EXPECT_EQ(m.block("d").output(0).dims, (std::vector<int>{4}));
    // Hits are counted even where no samples are stored, so a sink that neither prints nor keeps
    // still tells how often it was reached.
    EXPECT_EQ(m.block("quiet").sinkData().hits, 6);
    EXPECT_TRUE(m.block("quiet").sinkData().re.empty());  // read by nobody, kept by nobody
}

// Converts parameter texts without a model around them: a scalar, a row vector and a quoted
// character array.
TEST(ModelFile, LiteralParams) {
    auto p = sim::literalParams({"2", "[1 0 1]", "'abc'"});
    // This is an ASSERT because the next lines index into p, which must not happen if the size is
    // wrong.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(yxGetNumberOfElements(p[1].get()), 3u);
    EXPECT_TRUE(yxIsChar(p[2].get()));
    // The unclosed bracket is expected as a ModelError: the call is given no file, block or field
    // that a message could name.
    EXPECT_THROW(sim::literalParams({"[1"}), sim::ModelError);
}

// Each row is a small model that is meant to break one rule, paired with the message it must
// produce. Rows are independent of each other, so a new rule needs only a new row.
TEST(ModelFile, ErrorsNameTheFileTheBlockAndTheField) {
    // The start shared by the triggerSteps rows. Rows that blame one entry add its index, counted
    // from 0, and its value as the file spells it, so 2.0 and 1e12 come back unchanged. The empty
    // list has no entry to blame and expects this text alone.
    const std::string triggerSteps =
        "m.json: block 's', field 'source.triggerSteps': must be a list of 1 to 1048576 steps, each a whole number "
        "written without a decimal point or exponent (2, not 2.0 or 2e0), ascending from 0";
    // Several rows sit just past a limit. 9223372036854775808 is 2^63, one more than sfix64 can
    // hold. 9007199254740991.99951171875 is 2^53 - 2^-11, half a step above the largest
    // sfix64_En10 value; as a double it would already have become 2^53, so the exact digits in the
    // message show that the text was not read through one. The offset 0.9999999999999 is less than
    // sampleTime 1 by 1e-13, but equals it to 12 significant digits and is refused.
    const struct {
        const char* text;
        // Only the start of the message, so a row may stop once the file, block, field and reason
        // are settled.
        std::string expected;
    } cases[] = {
        {"{", "m.json: not valid JSON"},
        {R"({"blocks": [{"name": "s", "sink": {}}]})", "m.json: field 'steps': give exactly one"},
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "parameters": [true]}]})",
         "m.json: block 'g', field 'parameter 0': must be a host-array literal"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2]", "frameSize": 0}}]})",
         "m.json: block 's', field 'source.frameSize': must be an integer from 1"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2]", "dataType": "float"}}]})",
         "m.json: block 's', field 'source.dataType': unknown data type 'float'"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}], "connections": [{"from": "x", "to": "s"}]})",
         "m.json: field 'connection 0 (x -> s)': there is no block named 'x'"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}, {"name": "s", "sink": {}}]})",
         "m.json: block '#1', field 'name': 's' names two blocks"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": [3, 2]}}]})",
         triggerSteps + "; entry 1 is 2, not after 3"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": [0, 2.0]}}]})",
         triggerSteps + "; entry 1 is 2.0"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": [1e12]}}]})",
         triggerSteps + "; entry 0 is 1e12"},  // as written
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": [0, -1e400]}}]})",
         triggerSteps + "; entry 1 is -1e400"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": 1e400}}]})",
         "m.json: block 's', field 'source.sampleTime': must be a finite number, not 1e400 (beyond the largest double)"},
        {R"({"steps": 1e400, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: field 'steps': must be an integer from 0 to 1000000000"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": [-1]}}]})",
         triggerSteps + "; entry 0 is -1, outside 0 to 9223372036854775807"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": []}}]})", triggerSteps},
        {R"({"stopTime": 1e-30, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: field 'stopTime': must be 0 or a time from 1e-24 up to 1e+24, as the host reads sample times, not "
         "1e-30"},
        {R"({"stopTime": 1e24, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: field 'stopTime': must be 0 or a time from 1e-24 up to 1e+24, as the host reads sample times, not "
         "1e+24"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "triggerSteps": [1], "offset": 0}}]})",
         "m.json: block 's', field 'source.triggerSteps': a triggered source takes no"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": "fast"}}]})",
         "m.json: block 's', field 'source.sampleTime': must be a number, or \"inf\""},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": 1e14}}]})",
         "m.json: block 's', field 'source.sampleTime': must be 0 (every base step), positive up to 10^12, or \"inf\" "
         "(a constant rate), not 100000000000000"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": 1, "offset": 0.9999999999999}}]})",
         "m.json: block 's', field 'source.offset': must lie in [0, sampleTime) (two times that agree to 12 significant "
         "digits are one), not 0.9999999999999"},
        {R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "1", "sampleTime": -2}}]})",
         "m.json: block 'k', field 'constant.sampleTime': must be 0 (every base step), positive up to 10^12, or \"inf\" "
         "(a constant rate), not -2"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "dims": [2], "variableDims": [[3]]}}]})",
         "m.json: block 's', field 'source': variableDims 0 must have one size per dimension"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "variableDims": [2]}}]})",
         "m.json: block 's', field 'source.variableDims 0': must be a list of at most 32 integers"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {"dims": [-1]}}]})",
         "m.json: block 's', field 'sink.dims': must be a list of at most 32 integers from 0"},
        // A type wider than a double reads its samples exactly, and refuses those it cannot hold.
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 9223372036854775808]",
            "dataType": {"wordLength": 64, "fractionLength": 0}}}]})",
         "m.json: block 's', field 'source.values': sample 2 (counting from 1), 9223372036854775808, lies outside the "
         "range of sfix64, from -2^63 to 2^63 - 1 (-9.223372036854775808e+18 to 9.223372036854775807e+18)"},
        {R"({"steps": 1, "variables": {"v": "[2; -9223372036854775809]"}, "blocks": [{"name": "s", "source": {
            "values": "v", "dataType": {"wordLength": 64, "fractionLength": 0}}}]})",
         "m.json: block 's', field 'source.values': sample 2 (counting from 1), -9223372036854775809, lies outside"},
        {R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "-1",
            "dataType": {"signed": false, "wordLength": 64, "fractionLength": 0}}}]})",
         "m.json: block 'k', field 'constant.value': sample 1 (counting from 1), -1, lies outside the range of ufix64, "
         "from 0 to 2^64 - 1 (0 to 1.8446744073709551615e+19)"},
        {R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": 9007199254740991.99951171875,
            "dataType": {"wordLength": 64, "fractionLength": 10}}}]})",
         "m.json: block 'k', field 'constant.value': sample 1 (counting from 1), 9007199254740991.99951171875, lies "
         "outside the range of sfix64_En10, from -2^53 to 2^53 - 2^-10 (-9007199254740992 to 9007199254740991.9990234375)"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1+9007199254740992i]",
            "dataType": {"wordLength": 64, "fractionLength": 10}}}]})",
         "m.json: block 's', field 'source.values': the imaginary part of sample 1 (counting from 1), +9007199254740992, "
         "lies outside the range of sfix64_En10"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[NaN]",
            "dataType": {"signed": false, "wordLength": 100, "fractionLength": 0}}}]})",
         "m.json: block 's', field 'source.values': sample 1 (counting from 1), NaN, is not a number; ufix100 holds "
         "numbers from 0 to 2^100 - 1 (0 to 1.267650600228229401496703205375e+30)"},
    };
    for (const auto& c : cases) {
        const std::string e = loadError(c.text);
        // rfind with position 0 can match only at the start, which makes this a prefix test. A
        // model that loads by mistake gives an empty string and fails as well, since no expected
        // text is empty.
        EXPECT_EQ(e.rfind(c.expected, 0), 0u) << e;
    }
}

// Values nest at most yx::kMaxNesting levels deep, in every field of the
// file and in every literal: at the limit the field is read as usual (and
// refused for what it is, where it is wrong), one level more is refused
// where it opens, naming the block (as far as its name was read) and the
// field. "@" stands for the nested value; base is the depth around it.
TEST(ModelFile, ValuesNestedTooDeeplyAreRefusedNamingTheField) {
    // Inputs are built from the constant, so the tests follow if the limit changes. It must not
    // fall below the largest base in the table, 4, or the number of levels computed from it would
    // be negative.
    const int limit = yx::kMaxNesting;
    const struct {
        const char* text;
        // Counts the brackets and braces already open where "@" stands. For a value in
        // "parameters" these are the model, the "blocks" list, the block and the "parameters"
        // list, hence 4.
        int base;
        const char* opener;  // one level: '[' or an object's key, closed by ']' or '}'
        const char* leaf;
        // The complete text in front of the nesting message. The row whose "name" comes after
        // "source" expects '#0' here but 's' at the limit, because reading stops before the name
        // is reached. A field path is cut at three keys: 'x.x.x' stands for a far longer chain.
        const char* past;    // the start of the refusal one level past the limit
        const char* atLimit;  // the start of the refusal at the limit ("" for none)
    } json[] = {
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "parameters": [@]}]})", 4, "[", "\"2\"",
         "m.json: block 'g', field 'parameter 0': ", "m.json: block 'g', field 'parameter 0': must be a host-array literal"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "extra": @}}]})", 4, "[", "1",
         "m.json: block 's', field 'source.extra': ", "m.json: block 's': unknown key 'extra' in 'source'"},
        {R"({"steps": 1, "blocks": [{"source": {"values": @}, "name": "s"}]})", 4, "[", "1",
         "m.json: block '#0', field 'source.values': ", "m.json: block 's', field 'source.values': must be a host-array"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "dataType": @}}]})", 4,
         "{\"signed\": ", "true", "m.json: block 's', field 'source.dataType.signed': ",
         "m.json: block 's', field 'source.dataType.wordLength': is missing"},
        {R"({"steps": 1, "x": @, "blocks": [{"name": "s", "sink": {}}]})", 1, "[", "1", "m.json: field 'x': ",
         "m.json: unknown key 'x' in the model"},
        {R"({"steps": 1, "variables": {"v": @}, "blocks": [{"name": "s", "sink": {}}]})", 2, "[", "1",
         "m.json: field 'variables.v': ", "m.json: field 'variables.v': must be a host-array literal or a function call"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}], "connections": [{"from": @, "to": "s"}]})", 3, "[",
         "1", "m.json: field 'connection 0.from': ", "m.json: field 'connection 0.from': must be \"block\""},
        {R"({"steps": 1, "blocks": [@]})", 2, "[", "1", "m.json: block '#0': ", "m.json: block '#0': must be an object"},
        {"@", 0, "{\"x\": ", "1", "m.json: field 'x.x.x': ", "m.json: unknown key 'x' in the model"},
        {"@", 0, "[", "1", "m.json: ", "m.json: the model must be a JSON object"},
    };
    // Wraps the leaf in the given number of levels: two levels of "[" around 1 give "[[1]]", and
    // two of {"x": give {"x": {"x": 1}}. The closers are picked from the opener, so an opener is
    // either a lone "[" or an object's brace and key.
    const auto nested = [](int levels, const std::string& opener, const std::string& leaf) {
        std::string text;
        for (int k = 0; k < levels; ++k) text += opener;
        return text + leaf + std::string(levels, opener == "[" ? ']' : '}');
    };
    // Takes the row's text by value, so the table stays unchanged and one row can be filled
    // several times. The text must contain an "@"; without one, replace would throw.
    const auto withValue = [](std::string text, const std::string& value) { return text.replace(text.find('@'), 1, value); };
    for (const auto& row : json) {
        const std::string text = row.text;
        // The levels around the value count too: base plus limit - base is exactly the limit, the
        // deepest nesting that is still read.
        const std::string atLimit = loadError(withValue(text, nested(limit - row.base, row.opener, row.leaf)));
        EXPECT_EQ(atLimit.rfind(row.atLimit, 0), 0u) << atLimit;
        // Needed beside the prefix check because some prefixes, such as the one for parameter 0,
        // also begin the nesting refusal. The word's absence shows the value was refused for what
        // it is.
        EXPECT_EQ(atLimit.find("nested"), std::string::npos) << atLimit;
        // Columns count from 1, and the refused level opens after limit - base complete openers.
        // With the opener {"x": of 6 characters and base 0, that is column 1 + 6 * limit.
        const std::size_t column = text.find('@') + 1 + (limit - row.base) * std::string(row.opener).size();
        // Compares the whole message, unlike the check at the limit, so the position has to be
        // right as well.
        EXPECT_EQ(loadError(withValue(text, nested(limit - row.base + 1, row.opener, row.leaf))),
                  row.past + yx::kNestedTooDeeply + " at line 1, column " + std::to_string(column));
        // As deep as a file goes, the same: nothing recurses into it.
        EXPECT_EQ(loadError(withValue(text, nested(100000, row.opener, row.leaf))),
                  row.past + yx::kNestedTooDeeply + " at line 1, column " + std::to_string(column));
    }
    // Literals nest on their own: brackets and constructors, counted from
    // the literal's start, wherever the literal stands.
    const struct {
        const char* text;
        const char* opener;
        const char* closer;
        // The complete text in front of "bad literal", which the check past the limit compares in
        // full.
        const char* field;
    } literals[] = {
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "parameters": ["@"]}]})", "[", "]",
         "m.json: block 'g', field 'parameter 0': "},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "@"}}]})", "int8(", ")",
         "m.json: block 's', field 'source.values': "},
        {R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "@"}}]})", "[", "]",
         "m.json: block 'k', field 'constant.value': "},
        {R"({"steps": 1, "variables": {"v": "@"}, "blocks": [{"name": "s", "sink": {}}]})", "double(", ")",
         "m.json: field 'variables.v': "},
    };
    // Builds the nested literal: two levels of "int8(" and ")" give "int8(int8(2))". The innermost
    // value is a plain 2, so at the limit nothing but the depth could be refused.
    const auto literal = [](int levels, const std::string& opener, const std::string& closer) {
        std::string text;
        for (int k = 0; k < levels; ++k) text += opener;
        text += "2";
        for (int k = 0; k < levels; ++k) text += closer;
        return text;
    };
    for (const auto& row : literals) {
        // The full limit is available although the literal already stands inside several JSON
        // levels: those are not added to its own depth.
        EXPECT_EQ(loadError(withValue(row.text, literal(limit, row.opener, row.closer))), "");
        const std::string past = literal(limit + 1, row.opener, row.closer);
        // The level too many starts at its '[' or at its constructor's '('.
        const std::size_t position = (limit + 1) * std::string(row.opener).size();
        // The message quotes the literal in full, however long it is, so the expected text is
        // built from the same string that was put into the model.
        EXPECT_EQ(loadError(withValue(row.text, past)), std::string(row.field) + "bad literal \"" + past + "\": " +
                                                             yx::kNestedTooDeeply + " at position " +
                                                             std::to_string(position));
    }
}

// No name or path holds a NUL character: one is refused naming the block
// and the field, and every message that quotes text shows it as \0.
TEST(ModelFile, NamesAndPathsHoldNoNul) {
    // In C++ source "\\0" is a backslash and a zero, the visible form a message uses for the
    // character. Each row adds what it is that cannot hold it: a model name, a block name, a
    // plug-in name, a path or a variable name.
    const std::string rule = " holds a NUL character (\\0), which ";
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {R"({"name": "m\u0000x", "steps": 1, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: field 'name': 'm\\0x'" + rule + "a model name cannot hold"},
        {R"({"steps": 1, "blocks": [{"name": "s\u0000x", "sink": {}}]})",
         "m.json: block '#0', field 'name': 's\\0x'" + rule + "a block name cannot hold"},
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale\u0000x", "parameters": ["2"]}]})",
         "m.json: block 'g', field 'block': 'fxscale\\0x'" + rule + "a plug-in name cannot hold"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"file": "in.txt\u0000zzz"}}]})",
         "m.json: block 's', field 'source.file': 'in.txt\\0zzz'" + rule + "a path cannot hold"},
        {R"({"steps": 1, "blocks": [{"name": "out", "sink": {"file": "keep.txt\u0000.new"}}]})",
         "m.json: block 'out', field 'sink.file': 'keep.txt\\0.new'" + rule + "a path cannot hold"},
        {R"({"steps": 1, "variables": {"v\u0000w": "1"}, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: field 'variables.v\\0w': 'v\\0w'" + rule + "a variable name cannot hold"},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}], "connections": [{"from": "s", "to": "s\u0000:0"}]})",
         "m.json: field 'connection 0.to': 's\\0:0'" + rule + "a block name cannot hold"},
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "parameters": ["v\u0000"]}]})",
         "m.json: block 'g', field 'parameter 0': bad literal \"v\\0\": "},
        {R"({"steps": 1, "st\u0000": 1, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: unknown key 'st\\0' in the model"},
        {std::string(R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}]})") + '\0' + "}",
         "m.json: not valid JSON: line 1, column 52: a NUL byte (\\0), which JSON does not allow"},
    };
    for (const auto& c : cases) {
        const std::string e = loadError(c.text);
        // A prefix test again, which lets the parameter row end at "bad literal" and its quoted
        // text without fixing the reason that follows.
        EXPECT_EQ(e.rfind(c.expected, 0), 0u) << e;
    }
}

// A time that is not 0 but that a double would make 0 (stopTime, a sample
// time, an offset) is refused, as a time beyond a double's range is; one
// written as a zero is 0.
TEST(ModelFile, TimesADoubleWouldMakeZeroAreRefused) {
    // The refused number stands between this text and the next one exactly as written in the file:
    // -1E-400 keeps its sign and its capital E.
    const std::string rule = "must be a time the host reads, from 1e-24 up to 1e+24, not ";
    const std::string why = " (not 0, but below the smallest double: it would read as 0)";
    const struct {
        const char* text;
        // An empty text means that the model must load. What makes a number zero is its digits,
        // not its exponent: 0e5 and -0.000e-400 are accepted, while 0.00001e-320, which is 1e-325,
        // is refused.
        std::string expected;
    } cases[] = {
        {R"({"stopTime": 1e-400, "blocks": [{"name": "s", "sink": {}}]})", "m.json: field 'stopTime': " + rule + "1e-400" + why},
        {R"({"stopTime": -1E-400, "blocks": [{"name": "s", "sink": {}}]})", "m.json: field 'stopTime': " + rule + "-1E-400" + why},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": 1e-400}}]})",
         "m.json: block 's', field 'source.sampleTime': " + rule + "1e-400" + why},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "offset": 0.00001e-320}}]})",
         "m.json: block 's', field 'source.offset': " + rule + "0.00001e-320" + why},
        // Below half the smallest double (4.9e-324) it rounds to 0; above, to that double.
        {R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "1", "sampleTime": 2e-324}}]})",
         "m.json: block 'k', field 'constant.sampleTime': " + rule + "2e-324" + why},
        {R"({"steps": 1, "blocks": [{"name": "s", "sink": {"sampleTime": 1e-400}}]})",
         "m.json: block 's', field 'sink.sampleTime': " + rule + "1e-400" + why},
        {R"({"stopTime": 0e5, "blocks": [{"name": "s", "sink": {}}]})", ""},
        {R"({"stopTime": -0.000e-400, "blocks": [{"name": "s", "sink": {}}]})", ""},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": 0.0}}]})", ""},
    };
    // Compares whole messages, so the rows that must load are checked as strictly as those that
    // must fail. The model text is printed because an unexpected empty result would not tell which
    // row it came from.
    for (const auto& c : cases) EXPECT_EQ(loadError(c.text), c.expected) << c.text;
    // Checks the value and not just the acceptance. Negative zero compares equal to 0.0, so the
    // sign of the result is left open.
    EXPECT_EQ(sim::parseModel(R"({"stopTime": -0E0, "blocks": [{"name": "s", "sink": {}}]})", "m.json", "").stopTime, 0.0);
}

// A block whose plug-in is on no folder of the path is named as such, so
// that the command can suggest names; one that is there is not.
TEST(ModelFile, ABlockNotOnThePluginPathIsNamed) {
    // Written as try and catch, not EXPECT_THROW, because both the message and the missing name
    // carried by the exception are checked.
    try {
        // Nothing but parsing happens here, so the plug-in is looked up while the file is read,
        // before the model is initialized.
        sim::parseModel(R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscal", "parameters": ["2"]}]})", "m.json", "");
        ADD_FAILURE();
    } catch (const sim::ModelFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("m.json: block 'g', field 'block': no deliverable named 'fxscal'", 0), 0u)
            << e.what();
        // The bare name, without the file and block around it, is what a caller needs to look for
        // similar names.
        EXPECT_EQ(e.missingPlugin(), "fxscal");
    }
    // The counterpart: this plug-in exists but gets two parameters. Parsing and initialize() share
    // one try, so the test accepts the error from either of them. The temporary that owns the
    // model lives until the end of the statement, which covers the initialize() call.
    try {
        sim::parseModel(R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "parameters": ["2", "3"]}]})",
                        "m.json", "")
            .model->initialize();
        ADD_FAILURE();
    } catch (const sim::ModelFileError& e) {
        // A ModelFileError here would mean that the wrong parameter count was reported as a fault
        // of the file, or the plug-in as missing. The complaint has to come from the block, with
        // its own error id.
        ADD_FAILURE() << e.what();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:paramCountMismatch");
    }
}

#endif
