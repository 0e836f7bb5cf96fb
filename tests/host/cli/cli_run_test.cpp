// `corvan run` as a program: a model prints its samples; broken model files
// give clear errors naming the file, the block and the field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_corvan.h"

using corvantest::corvan;

// The step count comes from the model file unless --steps overrides it, and the option is accepted
// on either side of the model's path. Each step prints one line under the sink's name, so the full
// run gives three lines of two samples and one step gives only the first.
TEST(CorvanRun, PrintsTheSinkSamples) {
    const std::string model = std::string(MODELS_DIR) + "/scale_ramp.json";
    const auto r = corvan({"run", model});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "out:\n2.5 5\n7.5 10\n12.5 15\n");
    EXPECT_EQ(corvan({"run", "--steps", "1", model}).out, "out:\n2.5 5\n");
    EXPECT_EQ(corvan({"run", model, "--steps", "1"}).out, "out:\n2.5 5\n");
}

// A 64-bit sum that no double holds prints every digit, on the screen and
// in the sink's file alike; a source of the same type reads that file back
// exactly, and a model chained to it through the file sees the same sums.
TEST(CorvanRun, WideIntegersPrintExactlyOnScreenAndInFiles) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvan_wide_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each frame of two is one sum: 9007199254740992 + 1 needs 54 bits, one more than a double's
    // significand holds; 9e18 + 9e18 = 1.8e19 is beyond a signed 64-bit integer; the last frame
    // mirrors the first below zero. The temporary stream closes at the end of the statement, so
    // the file is complete before corvan starts.
    std::ofstream(dir / "m.json") << R"({"steps": 3, "blocks": [
      {"name": "n", "source": {"values": "[9007199254740992 1 9e18 9e18 -9007199254740992 -1]", "frameSize": 2,
                              "frameBased": true, "dataType": {"wordLength": 64, "fractionLength": 0}}},
      {"name": "sum", "block": "blkboxcarsum", "parameters": ["2", "0", "0", "0", "64", "0", "4", "0", "0", "3", "2"]},
      {"name": "out", "sink": {"file": "out.txt", "print": true}}],
      "connections": [{"from": "n", "to": "sum"}, {"from": "sum", "to": "out"}]})";
    const auto r = corvan({"run", "--quiet", (dir / "m.json").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The middle sum saturates at 2^63 - 1 and prints in exponent form with all 19 digits. A path
    // through double would end the first line in 2 instead of 3.
    const std::string lines = "9007199254740993\n9.223372036854775807e+18\n-9007199254740993\n";
    EXPECT_EQ(r.out, "out:\n" + lines);
    // The model says just "out.txt" and corvan is given no working directory here, so this also
    // checks that a relative sink path is taken from the model file's folder. The file holds the
    // samples alone, without the "out:" heading.
    EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), lines);
    // With no frameSize given, the source takes one value per step, so three steps read back the
    // three lines, the exponent form included.
    std::ofstream(dir / "back.json") << R"({"steps": 3, "blocks": [
      {"name": "n", "source": {"file": "out.txt", "dataType": {"wordLength": 64, "fractionLength": 0}}},
      {"name": "back", "sink": {}}], "connections": [{"from": "n", "to": "back"}]})";
    const auto back = corvan({"run", "--quiet", (dir / "back.json").string()});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, "back:\n" + lines);
    // EXPECT failures do not end the test, so this cleanup is reached even when a check above has
    // failed.
    std::filesystem::remove_all(dir);
}

TEST(CorvanRun, BrokenModelFilesGiveClearErrors) {
    const std::string dir = MODELS_DIR;
    const struct {
        const char* file;
        // Matched as a substring of stderr. The first two cases stop after the field's name, which
        // leaves the wording of the reason free to change; the third pins the allowed range too.
        const char* expected;
    } cases[] = {
        {"unknown_block.json", "unknown_block.json: block 'gain', field 'block': "},
        {"bad_parameter.json", "bad_parameter.json: block 'gain', field 'parameter 0': "},
        {"bad_data_type.json", "bad_data_type.json: block 'ramp', field 'source.dataType.wordLength': must be an integer from 1 to 128"},
    };
    for (const auto& c : cases) {
        const auto r = corvan({"run", dir + "/" + c.file});
        // Exit code 2 marks a bad model file or command line; the help text keeps 1 for an error
        // reported by a block or function.
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Nothing may reach stdout, not even a sink's heading, when the model is refused.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(corvan({"run"}).exitCode, 2);
}

// A model file nested 100,000 levels deep (200 KB) in a field is a
// model-file error naming the field, for run and emit alike: the reader
// refuses the 65th level as it reads the text, before anything recurses.
TEST(CorvanRun, DeepModelFilesAreRefusedNamingTheField) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvan_deep_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        std::string text;
        // The third case nests at the top level, outside any block, so its message has no block
        // part.
        const char* field;
    } cases[] = {
        {R"({"steps": 1, "blocks": [{"name": "g", "block": "blkboxcarsum", "parameters": [)" + deep + "]}]}",
         "m.json: block 'g', field 'parameter 0': nested more than 64 levels deep"},
        {R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "x": )" + deep + "}}]}",
         "m.json: block 's', field 'source.x': nested more than 64 levels deep"},
        {R"({"steps": 1, "x": )" + deep + R"(, "blocks": [{"name": "s", "sink": {}}]})",
         "m.json: field 'x': nested more than 64 levels deep"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "m.json", std::ios::trunc) << c.text;
        // Running inside the folder lets the model be named plainly as m.json, which is how the
        // expected messages begin.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"run", "m.json"}, std::vector<std::string>{"emit", "m.json", "out"}}) {
            const auto r = corvan(args, dir.string());
            // A stack overflow would kill the process with a signal, so zero here shows that it
            // ended by itself.
            EXPECT_EQ(r.signal, 0) << args[0];
            EXPECT_EQ(r.exitCode, 2) << args[0] << ": " << r.err;
            // Searching backwards from position 0 can match only at the start, so this is a
            // "starts with" test.
            EXPECT_EQ(r.err.rfind("corvan " + args[0] + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.field), std::string::npos) << r.err;
            // A refused emit must not leave its output folder behind.
            EXPECT_FALSE(std::filesystem::exists(dir / "out"));
        }
    }
    std::filesystem::remove_all(dir);
}

// A NUL in a file's name (written \u0000) or in the model file's text is a
// model-file error that shows the NUL as \0: the name is not cut short at it
// (keep.txt would have been replaced, in.txt read), and every file stays as
// it was.
TEST(CorvanRun, ANulInANameOrTheTextLeavesEveryFileAsItWas) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvan_nul_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "keep.txt") << "earlier text\n";
    std::ofstream(dir / "in.txt") << "1 2 3\n";
    const std::string sink = R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "5"}},
      {"name": "out", "sink": {"file": "keep.txt\u0000.new"}}], "connections": [{"from": "k", "to": "out"}]})";
    const std::string source = R"({"steps": 1, "blocks": [{"name": "src", "source": {"file": "in.txt\u0000zzz"}},
      {"name": "out", "sink": {}}], "connections": [{"from": "src", "to": "out"}]})";
    // This text is a complete, valid model by itself. A reader that stopped at the NUL appended
    // below would accept it, run it and overwrite keep.txt.
    const std::string kept = R"({"steps": 1, "blocks": [{"name": "k", "constant": {"value": "5"}},
      {"name": "out", "sink": {"file": "keep.txt"}}], "connections": [{"from": "k", "to": "out"}]})";
    const struct {
        // Must be std::string, since a C string would end at the embedded NUL and the rest would
        // never be written.
        std::string text;
        // The column counts from 1 after the last newline: with the newline at index 10 and a size
        // of 15, the NUL sits at index 15, column 15 - 10 = 5. In these literals \\0 is a
        // backslash and a zero, not a NUL.
        std::string message;
    } cases[] = {
        {sink, "m.json: block 'out', field 'sink.file': 'keep.txt\\0.new' holds a NUL character (\\0), which a path "
               "cannot hold\n"},
        {source, "m.json: block 'src', field 'source.file': 'in.txt\\0zzz' holds a NUL character (\\0), which a path "
                 "cannot hold\n"},
        {kept + std::string(1, '\0') + "}", "m.json: not valid JSON: line 2, column " +
                                                std::to_string(kept.size() - kept.rfind('\n')) +
                                                ": a NUL byte (\\0), which JSON does not allow\n"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "m.json", std::ios::trunc | std::ios::binary) << c.text;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"run", "m.json"}, std::vector<std::string>{"emit", "m.json", "out"}}) {
            const auto r = corvan(args, dir.string());
            EXPECT_EQ(r.exitCode, 2) << r.err;
            // The whole of stderr is compared, so a second message or a different ending fails
            // too.
            EXPECT_EQ(r.err, "corvan " + args[0] + ": " + c.message);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(corvantest::readAll((dir / "keep.txt").string()), "earlier text\n");
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename());
            // Directory iteration has no fixed order, so the names are sorted before comparing.
            // The exact list also rules out an emitted folder, a file with a shortened name or a
            // leftover temporary.
            std::sort(files.begin(), files.end());
            EXPECT_EQ(files, (std::vector<std::string>{"in.txt", "keep.txt", "m.json"}));
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(CorvanHelp, EverySubcommandHasItsHelp) {
    for (const char* sub : {"run", "emit", "call", "list", "help"}) {
        const auto viaHelp = corvan({"help", sub});
        const auto viaOption = corvan({sub, "--help"});
        EXPECT_EQ(viaHelp.exitCode, 0) << sub;
        EXPECT_EQ(viaOption.exitCode, 0) << sub;
        // Both ways of asking must give the same text, so the content checks below need only one
        // of them.
        EXPECT_EQ(viaHelp.out, viaOption.out) << sub;
        EXPECT_EQ(viaHelp.out.rfind(std::string("usage: corvan ") + sub, 0), 0u) << viaHelp.out;
        EXPECT_NE(viaHelp.out.find("Exit codes:\n  0  success\n  1  a block or function reported an error"), std::string::npos);
        EXPECT_NE(viaHelp.out.find("Example"), std::string::npos) << sub;
    }
    const auto general = corvan({"--help"});
    EXPECT_EQ(general.exitCode, 0);
    EXPECT_NE(general.out.find("CORVAN_PLUGIN_PATH"), std::string::npos);
    // corvan help lists every subcommand, help among them, with its usage.
    const auto listed = corvan({"help"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, general.out);
    // The leading newline and two spaces tie each match to the start of an indented line, so a
    // mention inside a sentence does not count.
    for (const char* line : {"\n  call [--nargout N]", "\n  emit MODEL [FOLDER]", "\n  help [SUBCOMMAND]", "\n  list ",
                             "\n  run [--steps N]"})
        EXPECT_NE(listed.out.find(line), std::string::npos) << line << "\n" << listed.out;
    // Help takes at most one subcommand, so two valid names are still a usage error.
    EXPECT_EQ(corvan({"help", "run", "emit"}).exitCode, 2);
    EXPECT_EQ(corvan({"--version"}).out.rfind("corvan ", 0), 0u);
    EXPECT_EQ(corvan({"help", "nosuch"}).exitCode, 2);
}

TEST(CorvanList, NamesTheBlocksAndFunctionsOnThePath) {
    const auto r = corvan({"list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto blocks = r.out.find("blocks (corvan run, in a model file):\n");
    const auto functions = r.out.find("functions (corvan call):\n");
    // ASSERT stops the test here, because the order checks below mean nothing without both
    // headings.
    ASSERT_NE(blocks, std::string::npos) << r.out;
    ASSERT_NE(functions, std::string::npos) << r.out;
    const auto decoder = r.out.find("  blkconvdecoder ");
    const auto trellis = r.out.find("  fngentostates ");
    // A missing entry gives npos, the largest value, which fails the second comparison, so this
    // checks presence as well as section.
    EXPECT_TRUE(decoder > blocks && decoder < functions) << r.out;
    EXPECT_GT(trellis, functions) << r.out;
    EXPECT_EQ(r.out.find("  libsim"), std::string::npos) << r.out;
}
