// What a new user runs into: every row is one `corvan` command on files made
// for it, with the exit code and a fragment of what it must print.
#include <gtest/gtest.h>

#include <linux/fs.h>
#include <stdio.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <algorithm>
#include <atomic>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "inode_flags.h"
#include "commit_files.h"
#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

const char* const sinkToFile = R"({"steps": 2, "blocks": [
  {"name": "src", "source": {"values": "[1 2]"}},
  {"name": "out", "sink": {"file": "nodir/out.txt"}}],
  "connections": [{"from": "src", "to": "out"}]})";

const char* const twoSteps = R"({"steps": 1, "blocks": [
  {"name": "src", "source": {"values": "[1 2 3]"}},
  {"name": "out", "sink": {}}],
  "connections": [{"from": "src", "to": "out"}]})";

// 20,000 lines, some 160 KB.
const char* const manyLines = R"({"steps": 20000, "blocks": [
  {"name": "src", "source": {"values": "[1000000 2000000]", "cyclic": true}},
  {"name": "out", "sink": {}}],
  "connections": [{"from": "src", "to": "out"}]})";

const char* const printsNothing = R"({"steps": 1, "blocks": [
  {"name": "src", "source": {"values": "1"}},
  {"name": "out", "sink": {"print": false}}],
  "connections": [{"from": "src", "to": "out"}]})";

const char* const samplesFromFile = R"({"steps": 2, "blocks": [
  {"name": "src", "source": {"file": "data/in.txt"}},
  {"name": "out", "sink": {}}],
  "connections": [{"from": "src", "to": "out"}]})";

// 20,000 lines written to out.txt, none printed.
const char* const manyLinesToFile = R"({"steps": 20000, "blocks": [
  {"name": "src", "source": {"values": "[1000000 2000000]", "cyclic": true}},
  {"name": "out", "sink": {"file": "out.txt", "print": false}}],
  "connections": [{"from": "src", "to": "out"}]})";

// Two sinks in the sticky folder pub: x.txt, another user's, and a.txt.
const char* const stickySinks = R"({"steps": 2, "blocks": [
  {"name": "src", "source": {"values": "[1 2]"}},
  {"name": "a", "sink": {"file": "pub/a.txt", "print": false}},
  {"name": "x", "sink": {"file": "pub/x.txt", "print": false}}],
  "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "x"}]})";

// A printed sink "shown" and a sink that writes the file `path`.
std::string ownStreamSink(const std::string& path) {
    return R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
      {"name": "shown", "sink": {}}, {"name": "f", "sink": {"file": ")" + path + R"(", "print": false}}],
      "connections": [{"from": "src", "to": "shown"}, {"from": "src", "to": "f"}]})";
}

// Sinks "a" and "b" that write the files `a` and `b`.
std::string twoSinks(const std::string& a, const std::string& b) {
    return R"({"steps": 1, "blocks": [{"name": "src", "source": {"values": "1"}},
      {"name": "a", "sink": {"file": ")" + a + R"("}}, {"name": "b", "sink": {"file": ")" + b + R"("}}],
      "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}]})";
}

struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // written into a fresh folder
    std::vector<std::string> args;             // "{dir}" stands for that folder
    int exitCode;
    const char* fragment;                      // looked for in stdout and stderr
    corvantest::Stdout stdoutTo = corvantest::Stdout::captured;
    // Takes the user's rights to a file or folder of the case's folder; the
    // command then runs as a user they bind ("nobody" where the test runs
    // as root).
    const char* shut = nullptr;
    // A file of the case's folder and what it must hold after the command.
    const char* afterFile = nullptr;
    const char* afterText = nullptr;
    // Makes what files alone cannot (modes, owners) in the case's folder,
    // for a command run by another user than the files' ("nobody", the test
    // running as root; the case is skipped otherwise).
    void (*byAnotherUser)(const fs::path& dir) = nullptr;
};

// The fragment with "{dir}" standing for the case's folder.
std::string faultFragment(const Case& c, const fs::path& dir) {
    std::string f = c.fragment;
    for (auto at = f.find("{dir}"); at != std::string::npos; at = f.find("{dir}")) f.replace(at, 5, dir.string());
    return f;
}

using corvantest::decoderModel;
using corvantest::hiddenNamesBelow;
using corvantest::temporariesBelow;

class CorvanFaults : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_faults_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        for (const char* shut : shutPaths_) fs::permissions(root_ / shut, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    corvantest::ProgramRun run(const Case& c, std::size_t index) {
        const fs::path dir = root_ / std::to_string(index);
        fs::create_directories(dir);
        for (const auto& [name, text] : c.files) {
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name) << text;
        }
        std::optional<corvantest::RunAs> as;
        if (c.byAnotherUser) {
            const struct passwd* pw = ::getpwnam("nobody");
            if (::geteuid() != 0 || !pw) return {124, "", "", 0, 0};
            as = corvantest::RunAs{pw->pw_uid, pw->pw_gid};
            c.byAnotherUser(dir);
        }
        if (c.shut) {
            if (::geteuid() == 0) {
                const struct passwd* pw = ::getpwnam("nobody");
                if (!pw) return {125, "", "", 0, 0};
                as = corvantest::RunAs{pw->pw_uid, pw->pw_gid};
            }
            fs::permissions(dir / c.shut, fs::perms::none);
            shutPaths_.push_back(c.shut);
        }
        std::vector<std::string> args;
        for (std::string a : c.args) {
            for (auto at = a.find("{dir}"); at != std::string::npos; at = a.find("{dir}")) a.replace(at, 5, dir.string());
            args.push_back(a);
        }
        const corvantest::ProgramRun r = corvantest::corvan(args, dir.string(), as, {}, c.stdoutTo);
        if (c.shut) fs::permissions(dir / c.shut, fs::perms::owner_all, fs::perm_options::add);
        return r;
    }

    fs::path root_;
    std::vector<const char*> shutPaths_;
};

TEST_F(CorvanFaults, EachFaultGivesItsExitCodeAndMessage) {
    const std::string k3 = decoderModel(R"j("t": "fngentostates(3, [7 5])")j", "t.numStates", "t.outputs", "t.nextStates");
    const Case cases[] = {
        {"a sink that cannot write its file", {{"m.json", sinkToFile}}, {"run", "m.json"}, 1,
         "identifier: host:system:sinkWriteFailed"},
        {"two sinks writing one file", {{"m.json", R"({"steps": 1, "blocks": [{"name": "src", "source": {"values": "1"}},
            {"name": "a", "sink": {"file": "out.txt"}}, {"name": "b", "sink": {"file": "./out.txt"}}],
            "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}]})"}},
         {"run", "m.json"}, 2, "block 'b', field 'sink.file': sinks 'a' and 'b' both write the file '"},
        {"a sink writing the model file", {{"m.json", R"({"steps": 1, "blocks": [{"name": "src", "source": {"values": "1"}},
            {"name": "out", "sink": {"file": "m.json"}}], "connections": [{"from": "src", "to": "out"}]})"}},
         {"run", "m.json"}, 2,
         "corvan run: m.json: block 'out', field 'sink.file': 'm.json' is the model file itself; give the sink a file of its "
         "own\n"},
        {"a cyclic source of no values", {{"m.json", R"({"steps": 2, "blocks": [{"name": "s", "source": {"values": "[]", "cyclic": true}},
            {"name": "o", "sink": {}}], "connections": [{"from": "s", "to": "o"}]})"}},
         {"run", "m.json"}, 2,
         "m.json: block 's', field 'source': a cyclic source repeats its samples, and it has none (an empty file or array)"},
        {"a cyclic source of an empty file", {{"m.json", R"({"steps": 2, "blocks": [{"name": "s", "source": {"file": "in.txt", "cyclic": true}},
            {"name": "o", "sink": {}}], "connections": [{"from": "s", "to": "o"}]})"}, {"in.txt", ""}},
         {"emit", "m.json"}, 2, "m.json: block 's', field 'source': a cyclic source repeats its samples, and it has none"},
        {"two blocks writing one workspace variable", {{"m.json", R"({"steps": 2, "blocks": [
            {"name": "tx", "source": {"values": "[1 0 1 1 0 0 1 0]", "frameSize": 4, "frameBased": true}},
            {"name": "rx", "source": {"values": "[0 1 0 1 1 1 0 1]", "frameSize": 4, "frameBased": true}},
            {"name": "ber1", "block": "blkbitcount", "parameters": ["1", "0", "1", "[]", "1", "'ber'", "0", "0", "100", "1000"]},
            {"name": "ber2", "block": "blkbitcount", "parameters": ["0", "0", "1", "[]", "1", "'ber'", "0", "0", "100", "1000"]}],
            "connections": [{"from": "tx", "to": "ber1:0"}, {"from": "rx", "to": "ber1:1"},
                            {"from": "tx", "to": "ber2:0"}, {"from": "rx", "to": "ber2:1"}]})"}},
         {"run", "m.json"}, 1,
         "Error in block 'ber2' (mdlTerminate)\n  identifier: host:system:workspaceNameTaken\n  message: Blocks 'ber1' and 'ber2' "
         "both write the workspace variable 'ber'; the variable keeps the result of 'ber1'."},
        {"misspelt parameters", {{"m.json", R"({"steps": 1, "blocks": [{"name": "g", "block": "fxscale", "paramters": ["2"]}]})"}},
         {"run", "m.json"}, 2, "block 'g': unknown key 'paramters' in the block (did you mean 'parameters'?)"},
        {"misspelt frameSize", {{"m.json", R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2]", "framesize": 2}}]})"}},
         {"run", "m.json"}, 2, "block 's': unknown key 'framesize' in 'source' (did you mean 'frameSize'?)"},
        {"misspelt steps", {{"m.json", R"({"stpes": 1, "blocks": [{"name": "s", "sink": {}}]})"}}, {"run", "m.json"}, 2,
         "unknown key 'stpes' in the model (did you mean 'steps'?)"},
        {"misspelt fixed-point field", {{"m.json", R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1",
            "dataType": {"wordLength": 8, "fractionlength": 2}}}]})"}},
         {"run", "m.json"}, 2, "unknown key 'fractionlength' in 'source.dataType' (did you mean 'fractionLength'?)"},
        {"a duplicate key", {{"m.json", "{\"steps\": 1,\n \"steps\": 5, \"blocks\": []}"}}, {"run", "m.json"}, 2,
         "m.json: not valid JSON: line 2, column 8: the key 'steps' appears twice in one object"},
        {"a number out of range", {{"m.json", "{\"stopTime\": 1e400, \"blocks\": []}"}}, {"run", "m.json"}, 2,
         "m.json: field 'stopTime': must be a finite number, not 1e400 (beyond the largest double)"},
        {"emit without a code-generating block", {{"m.json", twoSteps}}, {"emit", "m.json", "out"}, 1,
         "corvan emit: no block of the model generates code"},
        {"emit into a folder that cannot be made", {{"m.json", k3}, {"afile", "x"}}, {"emit", "m.json", "afile/sub"}, 2,
         "cannot create the folder 'afile/sub'"},
        {"run on a directory", {}, {"run", "{dir}"}, 2, "is a directory, not a model file"},
        {"run on a missing file", {}, {"run", "none.json"}, 2, "none.json: no such file"},
        {"an option after the model", {{"m.json", twoSteps}}, {"run", "m.json", "--steps", "2"}, 0, "out:\n1\n2\n"},
        {"options around the operands", {{"m.json", twoSteps}}, {"run", "--steps=3", "m.json", "--quiet"}, 0, "out:\n1\n2\n3\n"},
        {"an unknown option", {{"m.json", twoSteps}}, {"run", "m.json", "--step", "2"}, 2, "unknown option '--step'"},
        {"a large result prints a summary", {}, {"call", "fngentostates", "20", "[3777777 2000001]"}, 0,
         "nextStates = 524288x2 double (rows 1 to 8 of 524288 shown; --full prints all)"},
        {"call on a block", {}, {"call", "blkconvdecoder", "1"}, 2, "'blkconvdecoder' is a block, not a function"},
        {"a missing variable", {{"m.json", decoderModel(R"j("t": "fngentostates(3, [7 5])")j", "t.numStates", "trelis.outputs", "t.nextStates")}},
         {"run", "m.json"}, 2, "block 'decoder', field 'parameter 3': there is no variable named 'trelis'"},
        {"a misspelt variable",
         {{"m.json", decoderModel(R"j("trellis": "fngentostates(3, [7 5])")j", "trellis.numStates", "trelis.outputs",
                                  "trellis.nextStates")}},
         {"run", "m.json"}, 2,
         "block 'decoder', field 'parameter 3': there is no variable named 'trelis' (did you mean 'trellis'?)"},
        {"a missing field", {{"m.json", decoderModel(R"j("t": "fngentostates(3, [7 5])")j", "t.numStates", "t.outputs", "t.nextState")}},
         {"run", "m.json"}, 2, "field 'parameter 4': 't' has no field 'nextState' (its fields: numInputSymbols, numOutputSymbols"},
        {"a failing function call", {{"m.json", decoderModel(R"j("t": "fngentostates(3, [8 5])")j", "t.numStates", "t.outputs", "t.nextStates")}},
         {"run", "m.json"}, 2, "field 'variables.t': fngentostates failed: comm:fngentostates:NonOctalGenMatrix"},
        {"a block named as a function", {{"m.json", decoderModel(R"j("t": "blkconvdecoder(1)")j", "1", "2", "3")}},
         {"run", "m.json"}, 2, "'blkconvdecoder' is a block, not a host-callable function"},
        {"a misspelt function in a variable",
         {{"m.json", decoderModel(R"j("t": "fngentostate(3, [7 5])")j", "t.numStates", "t.outputs", "t.nextStates")}},
         {"run", "m.json"}, 2,
         "m.json: field 'variables.t': no deliverable named 'fngentostate' in the plug-in search path\n"
         "did you mean 'fngentostates'?\n'corvan list' prints the functions found on the plug-in search path; to build one of\n"
         "this project's functions: cmake --build --preset release --target NAME"},
        {"an unbuilt function in a variable", {{"m.json", decoderModel(R"j("t": "fnnotbuilt(3, [7 5])")j", "1", "2", "3")}},
         {"emit", "m.json"}, 2,
         "no deliverable named 'fnnotbuilt' in the plug-in search path\n'corvan list' prints the functions found"},
        {"a misspelt block in a connection", {{"m.json", R"({"steps": 1, "blocks": [{"name": "decoder", "sink": {}}],
            "connections": [{"from": "decodr", "to": "decoder"}]})"}},
         {"run", "m.json"}, 2,
         "field 'connection 0 (decodr -> decoder)': there is no block named 'decodr' (did you mean 'decoder'?)\n"},
        {"a connection to nowhere", {{"m.json", R"({"steps": 1, "blocks": [{"name": "s", "sink": {}}],
            "connections": [{"from": "x:0", "to": "s"}]})"}},
         {"run", "m.json"}, 2, "field 'connection 0 (x:0 -> s)': there is no block named 'x'"},
        {"a 3-D signal into a block that takes two dimensions at most",
         {{"m.json", R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2 3 4]", "dims": [2, 1, 2]}},
            {"name": "g", "block": "fxscale", "parameters": ["2"]}, {"name": "o", "sink": {}}],
            "connections": [{"from": "s", "to": "g"}, {"from": "g", "to": "o"}]})"}},
         {"run", "m.json"}, 1,
         "identifier: host:system:moreThan2DRefused\n  message: The input 0 (\"g:0\") of block 'g' does not accept the 3-D "
         "signal [2x1x2]"},
        {"a variable-size signal into a fixed-size input",
         {{"m.json", R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "[1 2 3 4]", "frameSize": 2,
            "variableFrameSizes": [2, 1]}}, {"name": "g", "block": "fxscale", "parameters": ["2"]}, {"name": "o", "sink": {}}],
            "connections": [{"from": "s", "to": "g"}, {"from": "g", "to": "o"}]})"}},
         {"run", "m.json"}, 1,
         "identifier: host:system:varSizeRefused\n  message: The input 0 (\"g:0\") of block 'g' does not accept a variable-size "
         "signal"},
        {"a block error", {{"m.json", decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 4 3]")}}, {"run", "m.json"}, 1,
         "Error in block 'decoder'"},
        {"an input length that is not a multiple of n",
         {{"m.json", decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "[1 1 1]", 3)}}, {"run", "m.json"}, 1,
         "identifier: comm:system:inDimNotConsistentTrellisInDecd\n  message: The input length must be a multiple of the number "
         "of output bits per trellis step.\n  values: input length 3, output bits per trellis step n = 2\n"},
        {"a trellis table of the wrong shape", {{"m.json", decoderModel("", "4", "[0 3; 3 0; 2 1]", "[0 2; 0 2; 1 3; 1 3]")}},
         {"run", "m.json"}, 1, "values: expected 4x2, found 3x2\n"},
        {"a received value that is not a hard decision",
         {{"m.json", decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "[1 1 2.5 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]")}}, {"run", "m.json"}, 1,
         "identifier: comm:system:inValsWrongForDecide\n  message: "},
        {"its position and value", {{"m.json", decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "[1 1 2.5 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]")}},
         {"run", "m.json"}, 1, "values: the 3rd element of input 0 is 2.5 (hard decisions: 0 or 1)\n"},
        {"steps beyond the step limit", {{"m.json", R"({"steps": 1000000001, "blocks": [{"name": "s", "sink": {}}]})"}}, {"run", "m.json"}, 2,
         "field 'steps': must be an integer from 0 to 1000000000"},
        {"a stop time beyond the step limit", {{"m.json", R"({"stopTime": 2e9, "blocks": [{"name": "s", "sink": {}}]})"}}, {"run", "m.json"}, 2,
         "field 'stopTime': must imply at most 1000000000 base steps; 2000000000 with the base step 1 implies 2000000001"},
        {"a huge stop time", {{"m.json", R"({"stopTime": 1e300, "blocks": [{"name": "s", "sink": {}}]})"}}, {"run", "m.json"}, 2,
         "field 'stopTime': must be 0 or a time from 1e-24 up to 1e+24, as the host reads sample times, not 1e+300"},
        {"a block wired to its own input", {{"m.json", R"({"steps": 1, "blocks": [
            {"name": "a", "block": "fxscale", "parameters": ["2"]}, {"name": "out", "sink": {}}],
            "connections": [{"from": "a", "to": "a"}, {"from": "a", "to": "out"}]})"}},
         {"run", "m.json"}, 2, "the model has an algebraic loop 'a' -> 'a', through connection "},
        {"its connection", {{"m.json", R"({"steps": 1, "blocks": [
            {"name": "a", "block": "fxscale", "parameters": ["2"]}, {"name": "out", "sink": {}}],
            "connections": [{"from": "a", "to": "out"}, {"from": "a", "to": "a"}]})"}},
         {"run", "m.json"}, 2, "\"a:0\" -> \"a:0\")"},
        {"a loop through two blocks", {{"m.json", R"({"steps": 1, "blocks": [
            {"name": "a", "block": "fxscale", "parameters": ["2"]}, {"name": "b", "block": "fxscale", "parameters": ["3"]}],
            "connections": [{"from": "a", "to": "b"}, {"from": "b", "to": "a"}]})"}},
         {"run", "m.json"}, 2, "the model has an algebraic loop 'a' -> 'b' -> 'a', through connection "},
        {"a misspelt block", {{"m.json", R"({"steps": 1, "blocks": [{"name": "d", "block": "blkconvdecodr"}]})"}},
         {"run", "m.json"}, 2,
         "block 'd', field 'block': no deliverable named 'blkconvdecodr' in the plug-in search path\n"
         "did you mean 'blkconvdecoder'"},
        {"how to list and build blocks", {{"m.json", R"({"steps": 1, "blocks": [{"name": "d", "block": "blknotbuilt"}]})"}},
         {"emit", "m.json"}, 2,
         "'corvan list' prints the blocks found on the plug-in search path; to build one of\n"
         "this project's blocks: cmake --build --preset release --target NAME"},
        {"a misspelt function", {}, {"call", "fngentostate", "3", "[7 5]"}, 2,
         "no deliverable named 'fngentostate' in the plug-in search path\ndid you mean 'fngentostates'?\n"
         "'corvan list' prints the functions found on the plug-in search path"},
        {"a source sample time beyond the limit",
         {{"m.json", R"({"steps": 1, "blocks": [{"name": "s", "source": {"values": "1", "sampleTime": 1e14}}]})"}},
         {"run", "m.json"}, 2, "field 'source.sampleTime': must be 0 (every base step), positive up to 10^12, or \"inf\" "
                               "(a constant rate), not 100000000000000"},
        {"help on help", {}, {"help", "help"}, 0, "usage: corvan help [SUBCOMMAND]\n"},
        {"run's output on a full device", {{"m.json", twoSteps}}, {"run", "--quiet", "m.json"}, 2,
         "corvan run: cannot write the output to standard output (/dev/full): No space left on device\n", corvantest::Stdout::full},
        {"run's output with standard output closed", {{"m.json", twoSteps}}, {"run", "--quiet", "m.json"}, 2,
         "corvan run: cannot write the output: standard output is closed\n", corvantest::Stdout::closed},
        {"run's output beyond what the disk takes", {{"m.json", manyLines}}, {"run", "--quiet", "m.json"}, 2,
         "corvan run: cannot write the output to standard output (", corvantest::Stdout::limitedTo64KiB},
        {"the disk's reason", {{"m.json", manyLines}}, {"run", "--quiet", "m.json"}, 2, "): File too large\n",
         corvantest::Stdout::limitedTo64KiB},
        {"a run that prints nothing, standard output closed", {{"m.json", printsNothing}}, {"run", "m.json"}, 0,
         "corvan run: model: 1 step", corvantest::Stdout::closed},
        {"emit's list of files on a full device", {{"m.json", k3}}, {"emit", "m.json", "out"}, 2,
         "corvan emit: cannot write the output to standard output (/dev/full): No space left on device\n", corvantest::Stdout::full},
        {"call's results on a full device", {}, {"call", "fngentostates", "3", "[7 5]"}, 2,
         "corvan call: cannot write the output to standard output (/dev/full): No space left on device\n", corvantest::Stdout::full},
        {"call's results with standard output closed", {}, {"call", "fngentostates", "3", "[7 5]"}, 2,
         "corvan call: cannot write the output: standard output is closed\n", corvantest::Stdout::closed},
        {"list on a full device", {}, {"list"}, 2,
         "corvan list: cannot write the output to standard output (/dev/full): No space left on device\n", corvantest::Stdout::full},
        {"help on a full device", {}, {"help", "emit"}, 2,
         "corvan help: cannot write the output to standard output (/dev/full): No space left on device\n", corvantest::Stdout::full},
        {"help with standard output closed", {}, {"--help"}, 2, "corvan help: cannot write the output: standard output is closed\n",
         corvantest::Stdout::closed},
        {"help on emit's exit codes", {}, {"help", "emit"}, 0,
         "error, exits 1; an error in the model file (named with its block and field, as by\n'corvan run'), or two blocks "
         "whose files or functions would have one name (\"dec-a\"\nand \"dec_a\"), exits 2.\n"},
        {"a model in a folder the user may not enter", {{"shut/m.json", twoSteps}}, {"run", "shut/m.json"}, 2,
         "corvan run: shut/m.json: cannot open the file: Permission denied\n", corvantest::Stdout::captured, "shut"},
        {"a model the user may not read", {{"m.json", twoSteps}}, {"emit", "m.json"}, 2,
         "corvan emit: m.json: cannot open the file: Permission denied\n", corvantest::Stdout::captured, "m.json"},
        {"a source's samples the user may not read", {{"m.json", samplesFromFile}, {"data/in.txt", "1 2"}}, {"run", "m.json"}, 2,
         "m.json: block 'src', field 'source.file': data/in.txt: cannot open the file: Permission denied\n",
         corvantest::Stdout::captured, "data/in.txt"},
        {"a source's samples in a folder the user may not enter", {{"m.json", samplesFromFile}, {"data/in.txt", "1 2"}}, {"emit", "m.json"}, 2,
         "m.json: block 'src', field 'source.file': data/in.txt: cannot open the file: Permission denied\n",
         corvantest::Stdout::captured, "data"},
        {"a source's samples that are not there", {{"m.json", samplesFromFile}}, {"run", "m.json"}, 2,
         "m.json: block 'src', field 'source.file': data/in.txt: no such file\n"},
        {"a sink on /dev/stdout, in order with what the run prints", {{"m.json", ownStreamSink("/dev/stdout")}},
         {"run", "--quiet", "m.json"}, 0, "1\n2\nshown:\n1\n2\n"},
        {"a sink on /proc/self/fd/1", {{"m.json", ownStreamSink("/proc/self/fd/1")}}, {"run", "--quiet", "m.json"}, 0,
         "1\n2\nshown:\n1\n2\n"},
        {"a sink on /dev/stderr, before the summary", {{"m.json", ownStreamSink("/dev/stderr")}}, {"run", "m.json"}, 0,
         "1\n2\ncorvan run: model: 2 steps"},
        {"a sink on the file standard output appends to", {{"m.json", ownStreamSink("log.txt")}, {"log.txt", "earlier\n"}},
         {"run", "m.json"}, 0, "corvan run: model: 2 steps", corvantest::Stdout::appendedToLog, nullptr, "log.txt",
         "earlier\n1\n2\nshown:\n1\n2\n"},
        {"a sink beyond the file-size limit", {{"m.json", manyLinesToFile}, {"out.txt", "earlier\n"}}, {"run", "--quiet", "m.json"}, 1,
         "Error in block 'out' (mdlOutputs)\n  identifier: host:system:sinkWriteFailed\n  message: Sink 'out' could not write "
         "its samples to 'out.txt': File too large.\n",
         corvantest::Stdout::fileSizeLimited, nullptr, "out.txt", "earlier\n"},
        {"a sink on another user's file in a sticky folder", {{"m.json", stickySinks}}, {"run", "--quiet", "m.json"}, 1,
         "message: Sink 'x' cannot write its file 'pub/x.txt': Operation not permitted (the folder '{dir}/pub' is sticky and "
         "the file belongs to another user: only its owner may replace it).\n",
         corvantest::Stdout::captured, nullptr, "pub/x.txt", "root's\n",
         [](const fs::path& dir) {
             fs::create_directory(dir / "pub");
             fs::permissions(dir / "pub", fs::perms::all | fs::perms::sticky_bit);
             std::ofstream(dir / "pub" / "x.txt") << "root's\n";
             fs::permissions(dir / "pub" / "x.txt", static_cast<fs::perms>(0666));
         }},
        {"two sinks on standard output", {{"m.json", twoSinks("/dev/stdout", "/dev/fd/1")}}, {"run", "m.json"}, 2,
         "block 'b', field 'sink.file': sinks 'a' and 'b' both write standard output, named '/dev/stdout' and '/dev/fd/1'; "
         "give each sink a file of its own\n"},
        {"two sinks on standard output, one by its file", {{"m.json", twoSinks("/dev/stdout", "log.txt")}, {"log.txt", ""}},
         {"run", "m.json"}, 2,
         "sinks 'a' and 'b' both write standard output, named '/dev/stdout' and 'log.txt'; give each sink a file of its own\n",
         corvantest::Stdout::appendedToLog},
        {"emit into an empty folder name", {{"m.json", k3}, {"decoder.c", "the user's"}}, {"emit", "m.json", ""}, 2,
         "corvan emit: FOLDER is empty: name a folder ('.' for the current one)\n"},
    };
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const corvantest::ProgramRun r = run(c, i);
        if (c.byAnotherUser && r.exitCode == 124) {
            skipped.push_back(c.what);
            continue;
        }
        const fs::path dir = fs::canonical(root_ / std::to_string(i));
        const std::string fragment = faultFragment(c, dir);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\nstdout: " << r.out << "\nstderr: " << r.err;
        EXPECT_TRUE(r.out.find(fragment) != std::string::npos || r.err.find(fragment) != std::string::npos)
            << c.what << "\nstdout: " << r.out.substr(0, 2000) << "\nstderr: " << r.err;
        if (c.afterFile) {
            EXPECT_EQ(corvantest::readAll((dir / c.afterFile).string()), c.afterText) << c.what;
        }
        EXPECT_EQ(temporariesBelow(dir), std::vector<std::string>{}) << c.what;
    }
    // Emitting nothing leaves no folder behind.
    EXPECT_FALSE(fs::exists(root_ / "7" / "out"));
    // An empty folder name writes nowhere: the user's decoder.c stays.
    EXPECT_EQ(corvantest::readAll((root_ / std::to_string(std::size(cases) - 1) / "decoder.c").string()), "the user's");
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(cases) << " cases skipped, as they need root to make another "
                     << "user's file and run as 'nobody': " << names;
    }
}

// corvan emit writes only for a model that was generated without an error:
// a failing one leaves no file, and no folder that emit created; a folder
// that was there stays as it was.
TEST_F(CorvanFaults, EmitLeavesNothingBehindForAModelThatFails) {
    const std::string failing = decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 4 3]");
    const std::string good = decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]");
    const Case cases[] = {
        {"into a new folder", {{"m.json", failing}}, {"emit", "m.json", "new/sub"}, 1, "Error in block 'decoder'"},
        {"into the default folder", {{"m.json", failing}}, {"emit", "m.json"}, 1, "Error in block 'decoder'"},
        {"into a folder that was there", {{"m.json", failing}, {"old/keep.txt", "kept"}}, {"emit", "m.json", "old"}, 1,
         "Error in block 'decoder'"},
        {"a good model into a new folder", {{"m.json", good}}, {"emit", "m.json", "new/sub"}, 0, "decoder.c"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const corvantest::ProgramRun r = run(c, i);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\nstderr: " << r.err;
        EXPECT_NE((r.out + r.err).find(c.fragment), std::string::npos) << c.what << "\nstdout: " << r.out << "\nstderr: " << r.err;
    }
    EXPECT_FALSE(fs::exists(root_ / "0" / "new"));
    EXPECT_FALSE(fs::exists(root_ / "1" / "generated"));
    EXPECT_TRUE(fs::exists(root_ / "2" / "old" / "keep.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "2" / "old"), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(root_ / "3" / "new" / "sub" / "decoder.c"));
}

TEST_F(CorvanFaults, TheTrellisFromAFunctionDecodesAsThePastedOne) {
    const Case pasted{"", {{"m.json", decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]")}}, {"run", "m.json"}, 0, ""};
    const Case computed{"", {{"m.json", decoderModel(R"j("t": "fngentostates(3, [7 5])")j", "t.numStates", "t.outputs", "t.nextStates")}},
                        {"run", "m.json"}, 0, ""};
    const corvantest::ProgramRun a = run(pasted, 0);
    const corvantest::ProgramRun b = run(computed, 1);
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, "decoded:\n1 0 1 1 0 0 1 0 1 1 1 0 0 0\n");
    EXPECT_EQ(b.out, a.out);
}

TEST_F(CorvanFaults, EveryRunEndsWithASummaryOnStderr) {
    const Case c{"", {{"m.json", twoSteps}}, {"run", "m.json", "--steps", "3"}, 0, ""};
    const corvantest::ProgramRun r = run(c, 0);
    EXPECT_EQ(r.out, "out:\n1\n2\n3\n");
    EXPECT_EQ(r.err.rfind("corvan run: model: 3 steps, simulated time 3, wall time ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Two runs at once that write one file leave one run's whole file, and no
// temporary.
TEST_F(CorvanFaults, TwoRunsAtOnceOnOneFileLeaveOneWholeFile) {
    const auto writing = [](const char* value) {
        return std::string(R"({"steps": 100000, "blocks": [{"name": "src", "source": {"values": ")") + value +
               R"(", "cyclic": true}}, {"name": "out", "sink": {"file": "../out.txt"}}],
               "connections": [{"from": "src", "to": "out"}]})";
    };
    const Case one{"", {{"m.json", writing("1")}}, {"run", "--quiet", "m.json"}, 0, ""};
    const Case two{"", {{"m.json", writing("2")}}, {"run", "--quiet", "m.json"}, 0, ""};
    fs::create_directories(root_);
    std::ofstream(root_ / "out.txt") << "earlier\n";
    corvantest::ProgramRun a, b;
    std::thread first([&] { a = run(one, 0); });
    b = run(two, 1);
    first.join();
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(b.exitCode, 0) << b.err;
    const std::string file = corvantest::readAll((root_ / "out.txt").string());
    std::string ones, twos;
    for (int i = 0; i < 100000; ++i) {
        ones += "1\n";
        twos += "2\n";
    }
    EXPECT_TRUE(file == ones || file == twos) << file.size() << " bytes, from " << file.substr(0, 20);
    for (const auto& e : fs::directory_iterator(root_)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// How a signal comes to a run.
enum class SignalMoment {
    whileWriting,    // sent once the sink's temporary is there
    asProcessOne,    // the same, to a run that is process 1 of its PID namespace
    atSecondRename,  // sent as the run renames the second of its three files
    brokenPipe,      // raised by a sink on standard output, a pipe nobody reads
};

// A run that a signal ends leaves the sink's file as it was, and no
// temporary; the signal ends the program as it would have (process 1, which
// ignores a signal's default action, exits with 128 + its number). A
// signal that comes while the files take their names takes effect once all
// have them. While the run lasts, the temporary is private: 0600, or the
// file's mode where that is narrower.
TEST_F(CorvanFaults, ARunEndedBySignalLeavesTheSinksFileAsItWas) {
    // Runs that last until the signal comes (some seconds at least; a run
    // that the signal does not end fails, it does not hang the test), the
    // second with a sink on standard output too.
    const auto longRun = [](const std::string& alsoShown) {
        return std::map<std::string, std::string>{
            {"m.json", R"({"steps": 10000000, "blocks": [{"name": "src", "source": {"values": "[1 2]", "cyclic": true}},)" +
                           alsoShown + R"({"name": "out", "sink": {"file": "out.txt", "print": false}}],
             "connections": [{"from": "src", "to": "out"}, {"from": "src", "to": "shown"}]})"},
            {"out.txt", "earlier\n"}};
    };
    const auto endless = longRun(R"({"name": "shown", "sink": {"print": false}},)");
    const auto endlessOnStdout = longRun(R"({"name": "shown", "sink": {"file": "/dev/stdout", "print": false}},)");
    const std::map<std::string, std::string> threeFiles = {
        {"m.json", R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
        {"name": "a", "sink": {"file": "a.txt", "print": false}}, {"name": "b", "sink": {"file": "b.txt", "print": false}},
        {"name": "out", "sink": {"file": "out.txt", "print": false}}],
        "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}, {"from": "src", "to": "out"}]})"},
        {"a.txt", "earlier\n"}, {"b.txt", "earlier\n"}, {"out.txt", "earlier\n"}};
    const struct {
        const char* what;
        int signal;
        SignalMoment moment = SignalMoment::whileWriting;
        mode_t outMode = 0644;  // out.txt's, which the temporary may not exceed (nor 0600)
    } rows[] = {
        {"an interrupt (Ctrl-C)", SIGINT},
        {"a termination", SIGTERM},
        {"a hang-up", SIGHUP},
        {"a quit (Ctrl-\\)", SIGQUIT, SignalMoment::whileWriting, 0640},
        {"a broken pipe, sent", SIGPIPE},
        {"a user signal", SIGUSR1},
        {"a real-time signal", SIGRTMIN},
        {"a termination, the file its owner's to write only", SIGTERM, SignalMoment::whileWriting, 0200},
        {"a termination of process 1", SIGTERM, SignalMoment::asProcessOne},
        {"an interrupt at the second rename", SIGINT, SignalMoment::atSecondRename},
        {"a broken pipe, met", SIGPIPE, SignalMoment::brokenPipe},
    };
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const fs::path dir = root_ / std::to_string(i);
        const bool renaming = row.moment == SignalMoment::atSecondRename;
        fs::create_directories(dir);
        const auto& files = renaming ? threeFiles : row.moment == SignalMoment::brokenPipe ? endlessOnStdout : endless;
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
        fs::permissions(dir / "out.txt", static_cast<fs::perms>(row.outMode));
        std::vector<std::string> args{"run", "--quiet", "m.json"};
        std::string exe = CORVAN_EXE;
        if (row.moment == SignalMoment::asProcessOne) {
            args = corvantest::asProcessOne(args);
            exe = "/usr/bin/unshare";
            if (args.empty()) {
                skipped.push_back(std::string(row.what) + " (this test may not make a PID namespace)");
                continue;
            }
        }
        bool writing = false;
        mode_t temporaryMode = 0;
        const auto temporary = [&] {
            // The new file's temporary; not a second name ".old" the run may
            // give the earlier file for a moment, which is that file itself.
            for (const auto& e : fs::directory_iterator(dir))
                if (const std::string n = e.path().filename().string(); n.rfind(".out.txt.", 0) == 0 && n.ends_with(".tmp")) {
                    temporaryMode = static_cast<mode_t>(e.symlink_status().permissions());
                    return true;
                }
            return false;
        };
        const auto signalWhenWriting = [&](pid_t pid) {
            if (row.moment == SignalMoment::asProcessOne) pid = corvantest::onlyChildOf(pid);
            for (int wait = 0; wait < 6000 && !(writing = temporary()); ++wait) ::usleep(10000);
            ::kill(pid, row.signal);
        };
        std::optional<corvantest::SyscallStop> stop;
        if (renaming) stop = corvantest::SyscallStop{corvantest::renameCalls(), 2, [&](pid_t pid) { ::kill(pid, row.signal); }};
        const corvantest::ProgramRun r =
            corvantest::program(exe, args, dir.string(), std::nullopt,
                                row.moment == SignalMoment::brokenPipe || renaming ? std::function<void(pid_t)>{} : signalWhenWriting,
                                row.moment == SignalMoment::brokenPipe ? corvantest::Stdout::brokenPipe : corvantest::Stdout::captured,
                                stop);
        if (r.exitCode == 123) {
            skipped.push_back(std::string(row.what) + " (this test may not trace a program)");
            continue;
        }
        if (row.moment == SignalMoment::asProcessOne) {
            EXPECT_EQ(r.exitCode, 128 + row.signal) << row.what << ": signal " << r.signal << "\n" << r.err;
        } else {
            EXPECT_EQ(r.signal, row.signal) << row.what << ": exit " << r.exitCode << "\n" << r.err;
        }
        if (row.moment == SignalMoment::whileWriting || row.moment == SignalMoment::asProcessOne) {
            EXPECT_TRUE(writing) << row.what << ": no temporary seen";
            EXPECT_EQ(temporaryMode & ~(mode_t{0600} & row.outMode), 0u) << row.what << ": the temporary's mode " << std::oct << temporaryMode;
        }
        fs::permissions(dir / "out.txt", fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), renaming ? "1\n2\n" : "earlier\n") << row.what;
        if (renaming) {
            EXPECT_EQ(corvantest::readAll((dir / "a.txt").string()), "1\n2\n") << row.what;
            EXPECT_EQ(corvantest::readAll((dir / "b.txt").string()), "1\n2\n") << row.what;
        }
        EXPECT_EQ(temporariesBelow(dir), std::vector<std::string>{}) << row.what;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(rows) << " rows skipped: " << names;
    }
}

// corvan emit runs no step: it opens, creates and empties no sink's file,
// also where a sink's folder does not exist.
TEST_F(CorvanFaults, EmitLeavesTheSinksFilesAlone) {
    std::string k3 = decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]");
    k3.replace(k3.find(R"({"name": "decoded", "sink": {}})"), 31,
               R"({"name": "decoded", "sink": {"file": "results.txt"}}, {"name": "fresh", "sink": {"file": "fresh.txt"}},
                  {"name": "lost", "sink": {"file": "nodir/lost.txt"}})");
    k3.replace(k3.rfind("]}"), 2, R"(, {"from": "decoder", "to": "fresh"}, {"from": "decoder", "to": "lost"}]})");
    const Case c{"", {{"m.json", k3}, {"results.txt", "earlier results\n"}}, {"emit", "m.json", "out"}, 0, ""};
    const corvantest::ProgramRun r = run(c, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "out/decoder.c\n");
    const fs::path dir = root_ / "0";
    EXPECT_EQ(corvantest::readAll((dir / "results.txt").string()), "earlier results\n");
    EXPECT_FALSE(fs::exists(dir / "fresh.txt"));
    EXPECT_FALSE(fs::exists(dir / "nodir"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // m.json, results.txt, out
}

TEST_F(CorvanFaults, ASinkNobodyReadsKeepsNothing) {
    // Neither printed nor written; written to a file only.
    const char* const sinks[] = {R"({"print": false})", R"({"file": "out.txt"})"};
    for (std::size_t i = 0; i < std::size(sinks); ++i) {
        const std::string quiet = R"({"steps": 1, "blocks": [
          {"name": "src", "source": {"values": "[1 2]", "cyclic": true}},
          {"name": "out", "sink": )" + std::string(sinks[i]) + R"(}],
          "connections": [{"from": "src", "to": "out"}]})";
        const Case shortRun{"", {{"m.json", quiet}}, {"run", "m.json", "--steps", "10000", "--quiet"}, 0, ""};
        const Case longRun{"", {{"m.json", quiet}}, {"run", "m.json", "--steps", "1000000", "--quiet"}, 0, ""};
        const corvantest::ProgramRun a = run(shortRun, 2 * i);
        const corvantest::ProgramRun b = run(longRun, 2 * i + 1);
        ASSERT_EQ(b.exitCode, 0) << b.err;
        // Keeping the samples, their steps and sizes would take 20 MB more.
        EXPECT_LT(b.peakKiB - a.peakKiB, 4096) << sinks[i] << ": " << a.peakKiB << " KiB, then " << b.peakKiB << " KiB";
    }
    EXPECT_EQ(fs::file_size(root_ / "3" / "out.txt"), 2000000u);  // the long run's 1000000 lines ("1" or "2"), whole
}

// A user other than root to run corvan as, where the test runs as root.
std::optional<corvantest::RunAs> nobody() {
    const struct passwd* pw = ::getpwnam("nobody");
    if (::geteuid() != 0 || !pw) return std::nullopt;
    return corvantest::RunAs{pw->pw_uid, pw->pw_gid};
}

// Three sinks, a on s1/a.txt, b on s2/b.txt and c on s1/c.txt (or the
// given file), take their names together at the end of the run.
std::string threeSinks(const std::string& cFile = "s1/c.txt") {
    return R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
      {"name": "a", "sink": {"file": "s1/a.txt", "print": false}}, {"name": "b", "sink": {"file": "s2/b.txt", "print": false}},
      {"name": "c", "sink": {"file": ")" + cFile + R"(", "print": false}}],
      "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}, {"from": "src", "to": "c"}]})";
}

// The end of a run that fails part way changes no file, all or nothing: a
// change to a folder or a file during the run (here at the first change of
// a temporary's mode, as the files are finished) is found before any file
// takes its name; a failure at the second rename (a change at that moment)
// puts the first file back and removes the new file the third would have
// been. Where putting back fails too, the message says which file is new
// and where its earlier text is. A folder moved, replaced or mounted over
// at the last rename is found once the files have their names, and every
// file is put back in it. Nothing hidden stays, but in a folder that may no
// longer be changed.
TEST_F(CorvanFaults, ACommitThatFailsPartWayChangesNoFile) {
    enum class At { duringTheRun, secondRename, lastRename };
    // "lnk", a symbolic link to the second file's folder, and the change that makes it lead to the first's.
    const auto linkToS2 = [](const fs::path& d) { fs::create_directory_symlink("s2", d / "lnk"); };
    const auto linkToS1 = [](const fs::path& d) {
        fs::remove(d / "lnk");
        fs::create_directory_symlink("s1", d / "lnk");
        return true;
    };
    const struct Row {
        const char* what;
        At at;
        std::function<bool(const fs::path& dir)> change;  // false: the machine does not let the test make it
        bool byNobody = false;
        std::string model = threeSinks();
        std::map<std::string, std::string> after = {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}};
        std::string fragment;                // with "{dir}" for the case's folder, "{pid}" for the run's process id
        std::vector<std::string> hiddenLeft = {};  // hidden names that stay, by their start
        int signal = 0;  // sent at the change: it takes effect once every file is as it was
        std::function<void(const fs::path& dir)> undo = {};  // once the run has ended
        std::function<void(const fs::path& dir)> prepare = {};  // before the run
    } rows[] = {
        {"the second file made immutable at its rename", At::secondRename,
         [](const fs::path& d) { return testsupport::setInodeFlag((d / "s2/b.txt").string(), FS_IMMUTABLE_FL, true); }, false,
         threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': Operation not permitted; every file is as it "
         "was.\n",
         {"s2/.b.txt."}},  // a second name of an immutable file cannot be removed
        {"the second file made immutable at its rename, and an interrupt then", At::secondRename,
         [](const fs::path& d) { return testsupport::setInodeFlag((d / "s2/b.txt").string(), FS_IMMUTABLE_FL, true); }, false,
         threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}}, "", {"s2/.b.txt."}, SIGINT},
        {"the first file's folder made immutable at the second rename", At::secondRename,
         [](const fs::path& d) { return testsupport::setInodeFlag((d / "s1").string(), FS_IMMUTABLE_FL, true); }, false,
         threeSinks(), {{"s1/a.txt", "1\n2\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'c' could not move its samples into 's1/c.txt': Operation not permitted; putting the files back "
         "failed too: 's1/a.txt' is new (its earlier file stays as '{dir}/s1/.a.txt.",
         {"s1/.a.txt.", "s1/.c.txt."}},
        {"the first file's folder made unsearchable and the second's read-only at the second rename", At::secondRename,
         [](const fs::path& d) {
             fs::permissions(d / "s1", fs::perms::none);
             fs::permissions(d / "s2", fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         true, threeSinks(), {{"s1/a.txt", "1\n2\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': Permission denied; putting the files back failed "
         "too: 's1/a.txt' is new (its earlier file stays as '{dir}/s1/.a.txt.{pid}.0.old': Permission denied), 's2/b.txt' "
         "is as it was, 's1/c.txt' is as it was.\n",
         {"s1/.a.txt.", "s1/.c.txt.", "s2/.b.txt.", "s2/.b.txt."}},
        {"the second file's folder removed", At::duringTheRun, [](const fs::path& d) { return fs::remove_all(d / "s2") > 0; },
         false, threeSinks(), {{"s1/a.txt", "earlier a\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': No such file or directory (the folder '{dir}/s2' "
         "was moved or removed while the file was written); every file is as it was.\n"},
        {"the second file's folder renamed", At::duringTheRun,
         [](const fs::path& d) {
             fs::rename(d / "s2", d / "moved");
             return true;
         },
         false, threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"moved/b.txt", "earlier b\n"}},
         "the folder '{dir}/s2' was moved or removed while the file was written; it is now '{dir}/moved'); every file is "
         "as it was.\n"},
        {"the second file's folder moved at the last rename", At::lastRename,
         [](const fs::path& d) {
             fs::rename(d / "s2", d / "s2.moved");
             return true;
         },
         false, threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2.moved/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': No such file or directory (the folder '{dir}/s2' "
         "was moved or removed while the files took their names; it is now '{dir}/s2.moved'); every file is as it was.\n"},
        {"the second file's folder replaced by a copy at the last rename", At::lastRename,
         [](const fs::path& d) {
             fs::rename(d / "s2", d / "s2.earlier");
             fs::create_directory(d / "s2");
             std::ofstream(d / "s2/b.txt") << "a copy of b\n";
             return true;
         },
         false, threeSinks(),
         {{"s1/a.txt", "earlier a\n"}, {"s2.earlier/b.txt", "earlier b\n"}, {"s2/b.txt", "a copy of b\n"}},
         "(the folder '{dir}/s2' was moved or removed while the files took their names; it is now '{dir}/s2.earlier'); "
         "every file is as it was.\n"},
        {"a file system mounted on the second file's folder at the last rename", At::lastRename,
         [](const fs::path& d) { return ::mount("none", (d / "s2").c_str(), "tmpfs", 0, nullptr) == 0; }, false,
         threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "(the folder '{dir}/s2' was moved or removed while the files took their names; it is hidden by what was mounted "
         "on its path); every file is as it was.\n",
         {}, 0, [](const fs::path& d) { ::umount((d / "s2").c_str()); }},
        {"the folder the sinks' paths start from made unsearchable at the last rename", At::lastRename,
         [](const fs::path& d) {
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_write);
             return true;
         },
         true, threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'a' could not move its samples into 's1/a.txt': Permission denied (the folder '{dir}/s1' can no "
         "longer be reached by its path 's1': '{dir}' on its path was made unsearchable while the files took their names); "
         "every file is as it was.\n",
         {}, 0, [](const fs::path& d) { fs::permissions(d, fs::perms::owner_all); }},
        {"a folder on the path that the third file's link leads along made unsearchable at the last rename", At::lastRename,
         [](const fs::path& d) {
             fs::permissions(d / "far", fs::perms::owner_read | fs::perms::owner_write);
             return true;
         },
         true, threeSinks("lnk/c.txt"), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'c' could not move its samples into 'lnk/c.txt': Permission denied (the folder '{dir}/far/s3' can no "
         "longer be reached by its path 'lnk': 'far', on the path that the symbolic link 'lnk' leads along, was made "
         "unsearchable while the files took their names); every file is as it was.\n",
         {}, 0, [](const fs::path& d) { fs::permissions(d / "far", fs::perms::owner_all); },
         [](const fs::path& d) {
             fs::create_directories(d / "far/s3");
             fs::create_directory_symlink("far/s3", d / "lnk");
         }},
        {"the third file's folder reached through a link made to lead elsewhere at the last rename", At::lastRename,
         linkToS1,
         false, threeSinks("lnk/c.txt"), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'c' could not move its samples into 'lnk/c.txt': the symbolic link 'lnk' on its path was changed "
         "while the files took their names: 'lnk' now leads to '{dir}/s1', not to the folder '{dir}/s2'; every file is as "
         "it was.\n",
         {}, 0, {}, linkToS2},
        {"the third file's folder reached through a link made to lead elsewhere during the run", At::duringTheRun,
         linkToS1,
         false, threeSinks("lnk/c.txt"), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'c' could not move its samples into 'lnk/c.txt': the symbolic link 'lnk' on its path was changed "
         "while the file was written: 'lnk' now leads to '{dir}/s1', not to the folder '{dir}/s2'; every file is as it "
         "was.\n",
         {}, 0, {}, linkToS2},
        {"the second file's folder made immutable", At::duringTheRun,
         [](const fs::path& d) { return testsupport::setInodeFlag((d / "s2").string(), FS_IMMUTABLE_FL, true); }, false,
         threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': Operation not permitted (the folder '{dir}/s2' is "
         "immutable: no file in it can be renamed or removed); every file is as it was.\n",
         {"s2/.b.txt."}},
        {"the second file made immutable", At::duringTheRun,
         [](const fs::path& d) { return testsupport::setInodeFlag((d / "s2/b.txt").string(), FS_IMMUTABLE_FL, true); }, false,
         threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "Operation not permitted (the file is immutable: it cannot be replaced); every file is as it was.\n"},
        {"the second file made read-only", At::duringTheRun,
         [](const fs::path& d) {
             fs::permissions(d / "s2/b.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return true;
         },
         true, threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': Permission denied; every file is as it was.\n"},
        {"the second file's folder made read-only", At::duringTheRun,
         [](const fs::path& d) {
             fs::permissions(d / "s2", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return true;
         },
         true, threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': Permission denied (the folder '{dir}/s2' may no "
         "longer be written); every file is as it was.\n",
         {"s2/.b.txt."}},
        {"another user's file made at a new file's name in a sticky folder", At::duringTheRun,
         [](const fs::path& d) {
             std::ofstream(d / "pub/c.txt") << "root's\n";
             fs::permissions(d / "pub/c.txt", static_cast<fs::perms>(0666));
             return true;
         },
         true, threeSinks("pub/c.txt"), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}, {"pub/c.txt", "root's\n"}},
         "message: Sink 'c' could not move its samples into 'pub/c.txt': Operation not permitted (the folder '{dir}/pub' is "
         "sticky and the file belongs to another user: only its owner may replace it); every file is as it was.\n"},
        {"a temporary replaced", At::duringTheRun,
         [](const fs::path& d) {
             for (const auto& e : fs::directory_iterator(d / "s2"))
                 if (e.path().filename().string().ends_with(".tmp")) {
                     std::ofstream(d / "impostor") << "not the run's\n";
                     fs::rename(d / "impostor", e.path());
                     return true;
                 }
             return false;
         },
         false, threeSinks(), {{"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         "message: Sink 'b' could not move its samples into 's2/b.txt': its temporary '{dir}/s2/.b.txt.",
         {"s2/.b.txt."}},
    };
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = root_ / std::to_string(i);
        const std::optional<corvantest::RunAs> as = row.byNobody ? nobody() : std::nullopt;
        if (row.byNobody && !as) {
            skipped.push_back(std::string(row.what) + " (needs root, to run as 'nobody')");
            continue;
        }
        fs::create_directories(dir / "s1");
        fs::create_directories(dir / "s2");
        fs::create_directories(dir / "pub");
        fs::permissions(dir / "pub", fs::perms::all | fs::perms::sticky_bit);
        std::ofstream(dir / "m.json") << row.model;
        std::ofstream(dir / "s1/a.txt") << "earlier a\n";
        std::ofstream(dir / "s2/b.txt") << "earlier b\n";
        if (row.prepare) row.prepare(dir);
        if (as)
            for (const auto& e : fs::recursive_directory_iterator(dir))
                if (e.path().filename() != "pub") ::chown(e.path().c_str(), as->uid, as->gid);
        if (as) ::chown(dir.c_str(), as->uid, as->gid);
        const fs::path canonical = fs::canonical(dir);
        bool changed = false;
        const bool renaming = row.at != At::duringTheRun;
        const corvantest::SyscallStop stop{renaming ? corvantest::renameCalls() : corvantest::modeCalls(),
                                           row.at == At::lastRename ? 3 : row.at == At::secondRename ? 2 : 1,
                                           [&](pid_t pid) {
                                               changed = row.change(canonical);
                                               if (row.signal != 0) ::kill(pid, row.signal);
                                           }};
        const corvantest::ProgramRun r = corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), as, {},
                                                            corvantest::Stdout::captured, stop);
        if (changed && row.undo) row.undo(canonical);
        for (const char* flagged : {"s1", "s2", "s2/b.txt"}) {
            testsupport::setInodeFlag((dir / flagged).string(), FS_IMMUTABLE_FL, false);
            std::error_code ec;
            fs::permissions(dir / flagged, fs::perms::owner_all, fs::perm_options::add, ec);
        }
        if (r.exitCode == 123) {
            skipped.push_back(std::string(row.what) + " (needs the right to trace a program)");
            continue;
        }
        if (!changed) {
            skipped.push_back(std::string(row.what) + " (needs the capability to set a file's inode flags, or to mount one)");
            continue;
        }
        std::string fragment = row.fragment;
        for (auto at = fragment.find("{dir}"); at != std::string::npos; at = fragment.find("{dir}"))
            fragment.replace(at, 5, canonical.string());
        if (row.signal != 0) {
            EXPECT_EQ(r.signal, row.signal) << row.what << "\n" << r.err;
        } else {
            EXPECT_EQ(r.exitCode, 1) << row.what << "\n" << r.err;
        }
        EXPECT_TRUE(corvantest::holdsFragment(r.err, fragment)) << row.what << "\n" << r.err;
        for (const auto& [file, text] : row.after)
            EXPECT_EQ(corvantest::readAll((dir / file).string()), text) << row.what << ": " << file;
        for (const char* file : {"s1/c.txt", "s2/c.txt", "pub/c.txt"})
            if (!row.after.count(file)) {
                EXPECT_FALSE(fs::exists(dir / file)) << row.what << ": " << file;
            }
        // What stays hidden: the earlier a.txt where it could not be put back,
        // and what a folder that may not be changed holds.
        std::map<std::string, std::string> hidden = hiddenNamesBelow(dir);
        for (const std::string& start : row.hiddenLeft) {
            const auto it = std::find_if(hidden.begin(), hidden.end(), [&](const auto& h) { return h.first.rfind(start, 0) == 0; });
            if (it == hidden.end()) {
                ADD_FAILURE() << row.what << ": no " << start << "*";
                continue;
            }
            // a kept file holds the earlier text of its file
            const std::string file = fs::path(it->first).filename().string().substr(1, 1);
            if (it->first.ends_with(".old")) {
                EXPECT_EQ(it->second, "earlier " + file + "\n") << row.what << ": " << it->first;
            }
            hidden.erase(it);
        }
        EXPECT_EQ(hidden, (std::map<std::string, std::string>{})) << row.what;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(rows) << " rows skipped: " << names;
    }
}

// Sinks a on s1/a.txt and b on s2/b.txt, given the values.
std::string sinksInTwoFolders(const std::string& values) {
    return R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": ")" + values + R"("}},
      {"name": "a", "sink": {"file": "s1/a.txt", "print": false}}, {"name": "b", "sink": {"file": "s2/b.txt", "print": false}}],
      "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}]})";
}

// The folder of case `index` below `root`, with the folders s1 and s2, and
// m.json and other.json whose sinks write s1/a.txt and s2/b.txt ([1 2] and
// [3 4]).
fs::path twoFolderCase(const fs::path& root, std::size_t index) {
    const fs::path dir = root / std::to_string(index);
    fs::create_directories(dir / "s1");
    fs::create_directories(dir / "s2");
    std::ofstream(dir / "m.json") << sinksInTwoFolders("[1 2]");
    std::ofstream(dir / "other.json") << sinksInTwoFolders("[3 4]");
    return dir;
}

// Another program (not a run, which waits for this commit to end) replaces
// the files of the sinks as a run would: a file written whole under a name
// of its own and renamed over each.
void replaceAsAnotherProgram(const fs::path& dir, const std::vector<std::string>& files, const std::string& text) {
    for (const std::string& f : files) {
        std::ofstream(dir / "another.txt") << text;
        fs::rename(dir / "another.txt", dir / f);
    }
}

// A commit that fails puts back only what is still its own. Here the run's
// second rename is made to fail, and at that call another program replaces
// the same files: the other program's files stay, and the message says
// so and names where this run's earlier text is kept. The same where the
// file system can neither exchange names nor refuse a taken name (those
// calls made to fail as such a file system fails them). Where the kept copy
// itself was replaced meanwhile, the new file stays, and the message says so.
TEST_F(CorvanFaults, APutBackLeavesWhatAnotherProgramWroteMeanwhile) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const std::string anotherProgramsA = "another process's file, which took its name meanwhile and stays";
    const struct Row {
        const char* what;
        bool aExists;
        unsigned refused;  // renameat2's flags the file system refuses (EINVAL), from the failing rename on
        bool otherProgram;  // another program replaces the files at the failing rename; else the kept copy is replaced there
        std::string message;  // "{kept}" for the hidden name left in s1
        std::string a, b;     // s1/a.txt and s2/b.txt after
        std::string kept;     // what the hidden name left in s1 holds ("": none stays)
    } rows[] = {
        {"a.txt kept by a second name", true, 0, true,
         "Operation not permitted; putting the files back failed too: 's1/a.txt' is " + anotherProgramsA +
             " (its earlier file stays as '{kept}'), 's2/b.txt' is as it was.",
         "3\n4\n", "3\n4\n", "earlier a\n"},
        {"a.txt new", false, 0, true,
         "Operation not permitted; putting the files back failed too: 's1/a.txt' is " + anotherProgramsA +
             ", 's2/b.txt' is as it was.",
         "3\n4\n", "3\n4\n", ""},
        {"a.txt kept, on a file system that exchanges no names", true, RENAME_EXCHANGE, true,
         "Invalid argument; putting the files back failed too: 's1/a.txt' is " + anotherProgramsA +
             " (its earlier file stays as '{kept}'), 's2/b.txt' is as it was.",
         "3\n4\n", "3\n4\n", "earlier a\n"},
        {"a.txt new, on a file system whose rename refuses no taken name", false, RENAME_NOREPLACE, true,
         "Invalid argument; putting the files back failed too: 's1/a.txt' is " + anotherProgramsA +
             ", 's2/b.txt' is as it was.",
         "3\n4\n", "3\n4\n", ""},
        {"a.txt's kept copy replaced", true, 0, false,
         "Operation not permitted; putting the files back failed too: 's1/a.txt' is new (its earlier file was kept as "
         "'{kept}', which another process replaced or removed), 's2/b.txt' is as it was.",
         "1\n2\n", "earlier b\n", "not the run's\n"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = twoFolderCase(root_, i);
        if (row.aExists) std::ofstream(dir / "s1/a.txt") << "earlier a\n";
        std::ofstream(dir / "s2/b.txt") << "earlier b\n";
        const fs::path canonical = fs::canonical(dir);
        const auto atFailingRename = [&](pid_t) {
            if (row.otherProgram) {
                replaceAsAnotherProgram(dir, {"s1/a.txt", "s2/b.txt"}, "3\n4\n");
                return;
            }
            for (const auto& e : fs::directory_iterator(dir / "s1"))
                if (e.path().filename().string().ends_with(".old")) {
                    std::ofstream(dir / "impostor") << "not the run's\n";
                    fs::rename(dir / "impostor", e.path());
                }
        };
        // The second rename without flags, and from there on every one with a refused flag.
        auto plainRenames = std::make_shared<int>(0);
        const auto counted = [plainRenames, refused = row.refused](pid_t, const struct __ptrace_syscall_info& info) {
            const unsigned long long flags = static_cast<long>(info.entry.nr) == SYS_renameat2 ? info.entry.args[4] : 0;
            return flags == 0 ? ++*plainRenames == 2 : (flags & refused) != 0;
        };
        const corvantest::SyscallStop stop{corvantest::renameCalls(), 1, atFailingRename, counted, false,
                                           row.refused != 0 ? EINVAL : EPERM, row.refused != 0};
        const corvantest::ProgramRun r = corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {},
                                                            corvantest::Stdout::captured, stop);
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_EQ(r.exitCode, 1) << row.what << "\n" << r.err;
        EXPECT_EQ(corvantest::readAll((dir / "s1/a.txt").string()), row.a) << row.what;
        EXPECT_EQ(corvantest::readAll((dir / "s2/b.txt").string()), row.b) << row.what;
        std::map<std::string, std::string> hidden = hiddenNamesBelow(dir);
        std::string kept = "(none)";
        if (!row.kept.empty()) {
            ASSERT_EQ(hidden.size(), 1u) << row.what;
            EXPECT_EQ(hidden.begin()->second, row.kept) << row.what;
            kept = (canonical / hidden.begin()->first).string();
            hidden.clear();
        }
        EXPECT_EQ(hidden, (std::map<std::string, std::string>{})) << row.what;
        std::string message = "  message: Sink 'b' could not move its samples into 's2/b.txt': " + row.message + "\n";
        if (const auto at = message.find("{kept}"); at != std::string::npos) message.replace(at, 6, kept);
        EXPECT_NE(r.err.find(message), std::string::npos) << row.what << "\n" << r.err << "\nexpected:\n" << message;
    }
}

// The folders s1 and s2 of a case's folder.
std::vector<std::string> bothFolders(const fs::path& dir) { return {(dir / "s1").string(), (dir / "s2").string()}; }

// The hidden names below a folder, each as its folder and kind ("s1 old",
// "s2 tmp"), with what it holds.
std::map<std::string, std::string> hiddenNamesByKind(const fs::path& dir) {
    std::map<std::string, std::string> kinds;
    for (const auto& [hidden, text] : hiddenNamesBelow(dir))
        kinds[fs::path(hidden).parent_path().string() + " " + hidden.substr(hidden.size() - 3)] = text;
    return kinds;
}

// Another run that commits into the same folders while a run's commit lasts
// waits until that commit has ended, its put-back included, so a put-back
// never meets a file the other run committed. Here the other run starts as
// this run makes its first rename (every file kept, none renamed yet), and
// this run goes on once the other waits for a folder's lock; then this
// run's last rename fails: it puts every file back and says so, and then
// the other run commits, exit 0, and its files stay. The same where this
// run keeps the files by an exchange of names (it may make no second
// name), where the names were new, and where an interrupt comes at the
// failing rename (the put-back runs, then the signal ends the run); and
// where this run is killed there: the lock goes with the process, whose
// hidden names stay, as the page says.
TEST_F(CorvanFaults, AnotherRunCommitsOnlyOnceAFailingCommitHasPutItsFilesBack) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const struct Row {
        const char* what;
        bool exist;       // s1/a.txt and s2/b.txt stand before the runs
        bool byExchange;  // no second name can be made: the run keeps the files by an exchange of names
        int signal;       // sent to the run at its last rename (SIGKILL: that rename does not fail)
    } rows[] = {
        {"kept by second names", true, false, 0},
        {"kept by an exchange of names", true, true, 0},
        {"new names", false, false, 0},
        {"an interrupt at the failing rename", true, false, SIGINT},
        {"the run killed at its last rename", true, false, SIGKILL},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = twoFolderCase(root_, i);
        if (row.exist) {
            std::ofstream(dir / "s1/a.txt") << "earlier a\n";
            std::ofstream(dir / "s2/b.txt") << "earlier b\n";
        }
        std::optional<corvantest::ProgramAlongside> other;
        bool otherWaited = false;
        // Renames to the files' own names: the first starts the other run;
        // the second, the last, fails. Every second name fails where the
        // files are kept by an exchange.
        auto renames = std::make_shared<int>(0);
        const auto counted = [&, renames](pid_t pid, const struct __ptrace_syscall_info& info) {
            if (static_cast<long>(info.entry.nr) == SYS_linkat) return true;
            const std::string to = corvantest::renamedTo(pid, info);
            if (to.empty() || to[0] == '.') return false;  // the run's own hidden names
            if (++*renames == 1) {
                other.emplace([&] { return corvantest::corvan({"run", "--quiet", "other.json"}, dir.string()); });
                otherWaited = other->waitsForALockOn(bothFolders(dir));
            }
            return *renames == 2;
        };
        std::vector<long> calls = corvantest::renameCalls();
        if (row.byExchange) calls.push_back(SYS_linkat);
        const corvantest::SyscallStop stop{calls,
                                           1,
                                           [&](pid_t pid) {
                                               if (row.signal != 0) ::kill(pid, row.signal);
                                           },
                                           counted,
                                           false,
                                           row.signal == SIGKILL ? 0 : EPERM,
                                           row.byExchange};
        const corvantest::ProgramRun r = corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {},
                                                            corvantest::Stdout::captured, stop);
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        ASSERT_TRUE(other.has_value()) << row.what;
        const corvantest::ProgramRun& otherRun = other->result();
        EXPECT_TRUE(otherWaited) << row.what << ": the other run did not wait for this run's commit";
        EXPECT_EQ(otherRun.exitCode, 0) << row.what << "\n" << otherRun.err;
        if (row.signal != 0) {
            EXPECT_EQ(r.signal, row.signal) << row.what << "\n" << r.err;
        } else {
            EXPECT_EQ(r.exitCode, 1) << row.what << "\n" << r.err;
            EXPECT_NE(r.err.find("  message: Sink 'b' could not move its samples into 's2/b.txt': Operation not permitted; "
                                 "every file is as it was.\n"),
                      std::string::npos)
                << row.what << "\n" << r.err;
        }
        EXPECT_EQ(corvantest::readAll((dir / "s1/a.txt").string()), "3\n4\n") << row.what;
        EXPECT_EQ(corvantest::readAll((dir / "s2/b.txt").string()), "3\n4\n") << row.what;
        // A killed run leaves the earlier texts it kept and its own new b.txt hidden.
        const std::map<std::string, std::string> left =
            row.signal == SIGKILL
                ? std::map<std::string, std::string>{{"s1 old", "earlier a\n"}, {"s2 old", "earlier b\n"}, {"s2 tmp", "1\n2\n"}}
                : std::map<std::string, std::string>{};
        EXPECT_EQ(hiddenNamesByKind(dir), left) << row.what;
    }
}

// A run that waits for another's commit ends at once on an ending signal,
// its temporaries removed and every file as it was: here it waits while
// the first run is stopped at its first rename, an interrupt ends it there,
// and then the first run commits.
TEST_F(CorvanFaults, ARunThatWaitsForAnotherCommitEndsAtOnceOnASignal) {
    const fs::path dir = twoFolderCase(root_, 0);
    std::ofstream(dir / "s1/a.txt") << "earlier a\n";
    std::ofstream(dir / "s2/b.txt") << "earlier b\n";
    std::optional<corvantest::ProgramRun> otherRun;
    std::vector<pid_t> waiting;
    const corvantest::ProgramRun r = corvantest::corvan(
        {"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
        corvantest::SyscallStop{corvantest::renameCalls(), 1, [&](pid_t) {
                                    corvantest::ProgramAlongside other(
                                        [&] { return corvantest::corvan({"run", "--quiet", "other.json"}, dir.string()); });
                                    if (!other.waitsForALockOn(bothFolders(dir))) return;
                                    waiting = corvantest::waitingForLocks(bothFolders(dir));
                                    for (const pid_t pid : waiting) ::kill(pid, SIGINT);
                                    otherRun = other.result();  // while this run is stopped
                                }});
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    EXPECT_EQ(waiting.size(), 1u);
    ASSERT_TRUE(otherRun.has_value());
    EXPECT_EQ(otherRun->signal, SIGINT) << otherRun->exitCode << "\n" << otherRun->err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(corvantest::readAll((dir / "s1/a.txt").string()), "1\n2\n");
    EXPECT_EQ(corvantest::readAll((dir / "s2/b.txt").string()), "1\n2\n");
    EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{}));
}

// Sinks f0, f1, ... that write the files, given the values.
std::string sinksWriting(const std::vector<std::string>& files, const std::string& values) {
    std::string blocks = R"({"name": "src", "source": {"values": ")" + values + R"("}})", connections;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string name = "f" + std::to_string(k);
        blocks += R"(, {"name": ")" + name + R"(", "sink": {"file": ")" + files[k] + R"(", "print": false}})";
        connections += std::string(k == 0 ? "" : ", ") + R"({"from": "src", "to": ")" + name + R"("})";
    }
    return R"({"steps": 2, "blocks": [)" + blocks + R"(], "connections": [)" + connections + "]}";
}

// The soft limit of open files raised for the test's programs, and put back.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t atLeast) {
        if (::getrlimit(RLIMIT_NOFILE, &was_) != 0) return;
        struct rlimit enough = was_;
        enough.rlim_cur = std::max(was_.rlim_cur, atLeast);
        raised_ = enough.rlim_cur <= was_.rlim_max && ::setrlimit(RLIMIT_NOFILE, &enough) == 0;
    }
    ~OpenFileLimit() {
        if (raised_) ::setrlimit(RLIMIT_NOFILE, &was_);
    }
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    bool raised() const { return raised_; }

private:
    struct rlimit was_ {};
    bool raised_ = false;
};

// The same with thousands of files, as the fault was first seen (there with
// 10,000 sinks, here 4,000, each run of which takes some 5 s of processor
// time under the sanitizers): a run of sinks in one folder whose last
// rename fails, and another run of the same sinks that starts as the first
// run renames its first file (every file kept). Without the lock the other
// run's files were lost; here the other run waits, and every one of its
// files stays. Only the renames stop the traced run (a filter), which
// makes some 90 other calls for each sink.
TEST_F(CorvanFaults, AnotherRunCommitsOnlyOnceAFailingCommitOfThousandsOfFilesHasPutThemBack) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    constexpr int kSinks = 4000;
    const OpenFileLimit limit(kSinks + 256);  // each sink holds its temporary open
    if (!limit.raised()) GTEST_SKIP() << "this process may not hold " << kSinks << " files open";
    const fs::path dir = root_ / "0";
    fs::create_directories(dir / "s");
    std::vector<std::string> files;
    for (int k = 0; k < kSinks; ++k) files.push_back("s/f" + std::to_string(k) + ".txt");
    std::ofstream(dir / "m.json") << sinksWriting(files, "[1 2]");
    std::ofstream(dir / "other.json") << sinksWriting(files, "[3 4]");
    for (const std::string& f : files) std::ofstream(dir / f) << "earlier\n";
    std::optional<corvantest::ProgramAlongside> other;
    bool otherWaited = false;
    auto renames = std::make_shared<int>(0);
    const auto lastRename = [&, renames](pid_t pid, const struct __ptrace_syscall_info& info) {
        const std::string to = corvantest::renamedTo(pid, info);
        if (to.empty() || to[0] == '.') return false;
        if (++*renames == 1) {
            other.emplace([&] { return corvantest::corvan({"run", "--quiet", "other.json"}, dir.string()); });
            otherWaited = other->waitsForALockOn({(dir / "s").string()});
        }
        return *renames == kSinks;
    };
    const corvantest::ProgramRun r =
        corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
                           corvantest::SyscallStop{corvantest::renameCalls(), 1, {}, lastRename, false, EPERM, false, true});
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    ASSERT_TRUE(other.has_value());
    const corvantest::ProgramRun& otherRun = other->result();
    EXPECT_TRUE(otherWaited) << "the other run did not wait for this run's commit";
    EXPECT_EQ(otherRun.exitCode, 0) << otherRun.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string last = "f" + std::to_string(kSinks - 1);
    EXPECT_NE(r.err.find("  message: Sink '" + last + "' could not move its samples into 's/" + last +
                         ".txt': Operation not permitted; every file is as it was.\n"),
              std::string::npos)
        << r.err;
    int others = 0;
    for (const std::string& f : files) others += corvantest::readAll((dir / f).string()) == "3\n4\n";
    EXPECT_EQ(others, kSinks);
    EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{}));
}

// Two runs whose folders overlap, named in opposite orders, both commit:
// each run locks its folders in one order (by device and inode), whatever
// the model's, so neither holds a folder that the other waits for while it
// waits itself. Here the first run, whose model names the folders in that
// order, stops as it locks its second folder, holding the first, and goes
// on once the second run, whose model names them the other way, waits for
// a lock. Were the folders locked in the models' orders, the second run
// would hold the second folder and each would wait for the other for ever:
// the test then ends both and fails. The second run commits last.
TEST_F(CorvanFaults, TwoRunsWhoseFoldersOverlapInOppositeOrdersBothCommit) {
    const fs::path dir = root_ / "0";
    fs::create_directories(dir / "s1");
    fs::create_directories(dir / "s2");
    // The folder locked first, and the other.
    struct stat s1 {}, s2 {};
    ASSERT_EQ(::stat((dir / "s1").c_str(), &s1), 0);
    ASSERT_EQ(::stat((dir / "s2").c_str(), &s2), 0);
    const bool s1First = std::pair(s1.st_dev, s1.st_ino) < std::pair(s2.st_dev, s2.st_ino);
    const std::string first = s1First ? "s1/a.txt" : "s2/b.txt", second = s1First ? "s2/b.txt" : "s1/a.txt";
    std::ofstream(dir / "m.json") << sinksWriting({first, second}, "[1 2]");
    std::ofstream(dir / "other.json") << sinksWriting({second, first}, "[3 4]");
    std::atomic<bool> ended{false}, deadlocked{false};
    std::thread watch([&] {
        while (!ended.load()) {
            const std::vector<pid_t> waiting = corvantest::waitingForLocks(bothFolders(dir));
            if (waiting.size() >= 2) {
                deadlocked.store(true);
                for (const pid_t pid : waiting) ::kill(pid, SIGKILL);
            }
            ::usleep(1000);
        }
    });
    std::optional<corvantest::ProgramAlongside> other;
    bool otherWaited = false;
    const corvantest::ProgramRun r = corvantest::corvan(
        {"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
        corvantest::SyscallStop{{SYS_flock}, 2, [&](pid_t) {
                                    other.emplace([&] { return corvantest::corvan({"run", "--quiet", "other.json"}, dir.string()); });
                                    otherWaited = other->waitsForALockOn(bothFolders(dir));
                                }});
    const corvantest::ProgramRun otherRun = other ? other->result() : corvantest::ProgramRun{};
    ended.store(true);
    watch.join();
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    ASSERT_TRUE(other.has_value()) << "the run locked fewer than two folders\n" << r.err;
    EXPECT_FALSE(deadlocked.load()) << "the two runs waited for each other";
    EXPECT_TRUE(otherWaited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(otherRun.exitCode, 0) << otherRun.err;
    EXPECT_EQ(corvantest::readAll((dir / first).string()), "3\n4\n");
    EXPECT_EQ(corvantest::readAll((dir / second).string()), "3\n4\n");
    EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{}));
}

// A folder that cannot be locked is committed into without the lock, as
// before there was one: the lock's own calls (the folder opened for it,
// flock) failing once and from there on, for each reason the system gives
// (an interrupted flock only once: it is made again, as for a signal), and
// a folder its user may write but not read. Every file is new and nothing
// hidden stays, for a run and for an emit.
TEST_F(CorvanFaults, AFolderThatCannotBeLockedIsCommittedIntoWithoutTheLock) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const auto folderOpenedToLock = [](pid_t pid, const struct __ptrace_syscall_info& info) {
        return corvantest::openedPath(pid, info) == "." && (info.entry.args[2] & O_DIRECTORY) != 0;
    };
    const struct Row {
        const char* what;
        bool opening;  // the folder's opening for its lock fails; else flock
        int error;
        bool fromThereOn;
    } rows[] = {
        {"flock: no lock record to be had, once", false, ENOLCK, false},
        {"flock: no lock record to be had, from there on", false, ENOLCK, true},
        {"flock: interrupted, once", false, EINTR, false},
        {"flock: a file system that locks no folder, from there on", false, EINVAL, true},
        {"flock: a descriptor it does not take, once", false, EBADF, false},
        {"the folder opened for its lock: permission denied, once", true, EACCES, false},
        {"the folder opened for its lock: too many open files, from there on", true, EMFILE, true},
        {"the folder opened for its lock: no memory, once", true, ENOMEM, false},
    };
    const std::string decoder = decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]");
    std::size_t index = 0;
    for (const Row& row : rows)
        for (const bool emitting : {false, true}) {
            const std::string what = std::string(row.what) + (emitting ? ", emit" : ", run");
            const fs::path dir = root_ / std::to_string(index++);
            fs::create_directories(dir / "s1");
            fs::create_directories(dir / "s2");
            fs::create_directories(dir / "out");
            std::ofstream(dir / "m.json") << (emitting ? decoder : threeSinks());
            std::ofstream(dir / "s1/a.txt") << "earlier a\n";
            std::ofstream(dir / "s2/b.txt") << "earlier b\n";
            std::ofstream(dir / "out/decoder.c") << "earlier\n";
            bool reached = false;
            const corvantest::SyscallStop stop{row.opening ? corvantest::openCalls() : std::vector<long>{SYS_flock},
                                               1,
                                               [&](pid_t) { reached = true; },
                                               row.opening ? std::function<bool(pid_t, const struct __ptrace_syscall_info&)>(
                                                                 folderOpenedToLock)
                                                           : nullptr,
                                               false,
                                               row.error,
                                               row.fromThereOn};
            const corvantest::ProgramRun r =
                corvantest::corvan(emitting ? std::vector<std::string>{"emit", "m.json", "out"}
                                            : std::vector<std::string>{"run", "--quiet", "m.json"},
                                   dir.string(), std::nullopt, {}, corvantest::Stdout::captured, stop);
            if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
            EXPECT_TRUE(reached) << what;
            EXPECT_EQ(r.exitCode, 0) << what << "\n" << r.err;
            if (emitting) {
                EXPECT_EQ(corvantest::readAll((dir / "out/decoder.c").string()).rfind("/*", 0), 0u) << what;
            } else {
                for (const char* file : {"s1/a.txt", "s2/b.txt", "s1/c.txt"})
                    EXPECT_EQ(corvantest::readAll((dir / file).string()), "1\n2\n") << what << ": " << file;
            }
            EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{})) << what;
        }
    // A folder its user may write but not read: no descriptor of it takes a lock.
    const fs::path dir = root_ / std::to_string(index);
    fs::create_directories(dir / "s1");
    fs::create_directories(dir / "s2");
    std::ofstream(dir / "m.json") << threeSinks();
    std::ofstream(dir / "s2/b.txt") << "earlier b\n";
    const std::optional<corvantest::RunAs> as = nobody();
    if (as) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) ASSERT_EQ(::chown(e.path().c_str(), as->uid, as->gid), 0);
        ASSERT_EQ(::chown(dir.c_str(), as->uid, as->gid), 0);
    }
    fs::permissions(dir / "s2", fs::perms::owner_write | fs::perms::owner_exec);
    const corvantest::ProgramRun r = corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), as);
    fs::permissions(dir / "s2", fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* file : {"s1/a.txt", "s2/b.txt", "s1/c.txt"}) EXPECT_EQ(corvantest::readAll((dir / file).string()), "1\n2\n") << file;
    EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{}));
}

// SIGKILL, which no program can answer, at the second rename of three: the
// first file is new, the others as they were, and what stays is hidden
// under the names the page gives: the earlier files under ".NAME.PID.K.old"
// and the new texts under ".NAME.PID.K.tmp".
TEST_F(CorvanFaults, AKillDuringTheCommitLeavesOnlyTheHiddenNamesThePageGives) {
    const fs::path dir = root_ / "0";
    fs::create_directories(dir / "s1");
    fs::create_directories(dir / "s2");
    std::ofstream(dir / "m.json") << threeSinks();
    std::ofstream(dir / "s1/a.txt") << "earlier a\n";
    std::ofstream(dir / "s2/b.txt") << "earlier b\n";
    const corvantest::ProgramRun r =
        corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
                           corvantest::SyscallStop{corvantest::renameCalls(), 2, [](pid_t pid) { ::kill(pid, SIGKILL); }});
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(corvantest::readAll((dir / "s1/a.txt").string()), "1\n2\n");
    EXPECT_EQ(corvantest::readAll((dir / "s2/b.txt").string()), "earlier b\n");
    EXPECT_FALSE(fs::exists(dir / "s1/c.txt"));
    std::map<std::string, std::string> seen;  // by the file each belongs to and its kind
    std::set<std::string> processIds;
    const std::regex pattern(R"(^\.([abc]\.txt)\.([0-9]+)\.[0-9]+\.(tmp|old)$)");
    for (const auto& [hidden, text] : hiddenNamesBelow(dir)) {
        std::smatch m;
        const std::string name = fs::path(hidden).filename().string();
        ASSERT_TRUE(std::regex_match(name, m, pattern)) << hidden;
        const std::string file = (fs::path(hidden).parent_path() / m[1].str()).string();
        processIds.insert(m[2].str());
        seen[file + " " + m[3].str()] = text;
    }
    EXPECT_EQ(processIds.size(), 1u);
    // a.txt and b.txt kept, b.txt's and c.txt's temporaries not yet renamed.
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"s1/a.txt old", "earlier a\n"},
                                                        {"s2/b.txt old", "earlier b\n"},
                                                        {"s2/b.txt tmp", "1\n2\n"},
                                                        {"s1/c.txt tmp", "1\n2\n"}}));
}

// What the process may not do is left out, or refused before the first
// step, never found at the end: root without CAP_FOWNER (a container's
// default) or CAP_CHOWN replaces another user's file, keeping its owner and
// group where it may give them and its mode (less a set-user-ID bit whose
// owner it could not keep); a file it may not link (another user's file it
// may not both read and write, or a set-user-ID one) is kept by an exchange
// of names instead; a rename a sticky folder would refuse is refused at the
// start.
TEST_F(CorvanFaults, WhatTheProcessMayNotDoIsLeftOutOrRefusedAtTheStart) {
    const struct passwd* pw = ::getpwnam("nobody");
    if (::geteuid() != 0 || !pw) GTEST_SKIP() << "every row needs root (to drop its capabilities, or to run as 'nobody')";
    const uid_t nobodyUid = pw->pw_uid;
    const gid_t nobodyGid = pw->pw_gid;
    const std::string decoder = decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]");
    const std::string sinkOnA = R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
        {"name": "a", "sink": {"file": "out/a.txt", "print": false}}], "connections": [{"from": "src", "to": "a"}]})";
    enum class Owner { nobody, root, third };
    const struct Row {
        const char* what;
        bool withoutChown, withoutFowner, byNobody;
        bool emit;          // `corvan emit m.json out` (out/decoder.c), else a run (out/a.txt)
        Owner folderOwner;  // of out, 0777 (sticky where the row says)
        bool sticky;
        Owner fileOwner;
        mode_t fileMode;
        int exitCode;
        const char* fragment;  // in stderr
        Owner ownerAfter;      // of the file, when the command wrote it
        mode_t modeAfter;
    } rows[] = {
        {"root without CAP_FOWNER over another user's file", false, true, false, false, Owner::root, false, Owner::nobody, 0640,
         0, "", Owner::nobody, 0640},
        {"root without CAP_CHOWN over another user's file", true, false, false, false, Owner::root, false, Owner::nobody, 0640,
         0, "", Owner::root, 0640},
        {"root without either over another user's file", true, true, false, false, Owner::root, false, Owner::nobody, 0640, 0,
         "", Owner::root, 0640},
        {"root without CAP_FOWNER over another user's set-user-ID file", false, true, false, false, Owner::root, false,
         Owner::nobody, 04755, 0, "", Owner::nobody, 0755},
        {"root without CAP_CHOWN over another user's set-user-ID file", true, false, false, false, Owner::root, false,
         Owner::nobody, 04755, 0, "", Owner::root, 0755},
        {"root without CAP_FOWNER over a third user's file in another user's sticky folder", false, true, false, false,
         Owner::nobody, true, Owner::third, 0666, 1,
         "message: Sink 'a' cannot write its file 'out/a.txt': Operation not permitted (the folder '{dir}/out' is sticky and "
         "the file belongs to another user: only its owner may replace it).\n",
         Owner::third, 0666},
        {"another user's run over a file it may write, not read", false, false, true, false, Owner::root, false, Owner::root,
         0622, 0, "", Owner::nobody, 0622},
        {"root's emit without CAP_FOWNER over another user's decoder.c", false, true, false, true, Owner::root, false,
         Owner::nobody, 0640, 0, "", Owner::nobody, 0640},
        {"root's emit without CAP_CHOWN over another user's decoder.c", true, false, false, true, Owner::root, false,
         Owner::nobody, 0640, 0, "", Owner::root, 0640},
    };
    const auto uidOf = [&](Owner o) { return o == Owner::nobody ? nobodyUid : o == Owner::root ? 0 : 4242; };
    const auto gidOf = [&](Owner o) { return o == Owner::nobody ? nobodyGid : o == Owner::root ? 0 : 4242; };
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = root_ / std::to_string(i);
        const std::string file = row.emit ? "out/decoder.c" : "out/a.txt";
        std::vector<std::string> args{row.emit ? "emit" : "run", "m.json"};
        if (row.emit) args.push_back("out");
        std::string exe = CORVAN_EXE;
        std::optional<corvantest::RunAs> as;
        if (row.withoutChown || row.withoutFowner) {
            args = corvantest::withoutCapabilities(row.withoutChown, row.withoutFowner, args);
            exe = "/usr/bin/setpriv";
            if (args.empty()) {
                skipped.push_back(std::string(row.what) + " (setpriv cannot drop the capability here)");
                continue;
            }
        }
        if (row.byNobody) as = corvantest::RunAs{nobodyUid, nobodyGid};
        fs::create_directories(dir / "out");
        std::ofstream(dir / "m.json") << (row.emit ? decoder : sinkOnA);
        std::ofstream(dir / file) << "earlier\n";
        ASSERT_EQ(::chown((dir / "out").c_str(), uidOf(row.folderOwner), gidOf(row.folderOwner)), 0);
        fs::permissions(dir / "out", fs::perms::all | (row.sticky ? fs::perms::sticky_bit : fs::perms::none));
        ASSERT_EQ(::chown((dir / file).c_str(), uidOf(row.fileOwner), gidOf(row.fileOwner)), 0);
        ASSERT_EQ(::chmod((dir / file).c_str(), row.fileMode), 0);
        const corvantest::ProgramRun r = corvantest::program(exe, args, dir.string(), as);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.what << "\n" << r.err;
        std::string fragment = row.fragment;
        if (const auto at = fragment.find("{dir}"); at != std::string::npos) fragment.replace(at, 5, fs::canonical(dir).string());
        EXPECT_NE(r.err.find(fragment), std::string::npos) << row.what << "\n" << r.err;
        const std::string text = corvantest::readAll((dir / file).string());
        if (row.exitCode != 0) {
            EXPECT_EQ(text, "earlier\n") << row.what;
        } else if (row.emit) {
            EXPECT_EQ(text.rfind("/*", 0), 0u) << row.what << ": " << text.substr(0, 80);
        } else {
            EXPECT_EQ(text, "1\n2\n") << row.what;
        }
        struct stat st {};
        ASSERT_EQ(::stat((dir / file).c_str(), &st), 0) << row.what;
        EXPECT_EQ(st.st_uid, uidOf(row.ownerAfter)) << row.what;
        EXPECT_EQ(st.st_gid, gidOf(row.ownerAfter)) << row.what;
        EXPECT_EQ(st.st_mode & 07777, row.modeAfter) << row.what << ": " << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{})) << row.what;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(rows) << " rows skipped: " << names;
    }
}


// The file at `dir/folder` whose name begins and ends so, given the text
// `text` instead (another process's file at the run's hidden name).
bool replaceHidden(const fs::path& dir, const std::string& folder, const std::string& begins, const std::string& ends,
                   const std::string& text) {
    for (const auto& e : fs::directory_iterator(dir / folder)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with(begins) || !name.ends_with(ends)) continue;
        std::ofstream(dir / "impostor") << text;
        fs::rename(dir / "impostor", e.path());
        return true;
    }
    return false;
}

// A look at what the run made or opened (its temporary, as it is made and
// at the commit; a kept copy as it is made; a device as it is opened; a
// folder's path once the files have their names) that the system fails for
// a reason of its own (an input/output error, memory that runs out;
// injected at that call) is told as that, not as a file removed, replaced
// or changed; nothing the run made stays, and every file is as it was.
TEST_F(CorvanFaults, AFailedLookAtWhatTheRunMadeIsToldApart) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const std::string atCommit = "message: Sink 'b' could not move its samples into 's2/b.txt': ";
    const struct Row {
        const char* what;
        std::vector<long> calls;
        std::function<bool(pid_t, const struct __ptrace_syscall_info&)> only;
        int nth;
        int error;
        std::string fragment;  // "{dir}" for the case's folder, "{pid}" for the run's process id
        std::string model = sinksInTwoFolders("[1 2]");
    } rows[] = {
        {"b's temporary, as it is made: an input/output error", corvantest::lookCalls(),
         corvantest::lookingAt(".b.txt.", ".tmp"), 1, EIO,
         "Sink 'b' cannot write its file 's2/b.txt': Input/output error (its temporary '{dir}/s2/.b.txt.{pid}.0.tmp' "
         "could not be examined as it was made, and was removed)."},
        {"b's temporary, as it is made: memory that runs out", corvantest::lookCalls(),
         corvantest::lookingAt(".b.txt.", ".tmp"), 1, ENOMEM,
         "Sink 'b' cannot write its file 's2/b.txt': Cannot allocate memory (its temporary '{dir}/s2/.b.txt.{pid}.0.tmp' "
         "could not be examined as it was made, and was removed)."},
        {"b's temporary, as the names are checked before the renames", corvantest::lookCalls(),
         corvantest::lookingAt(".b.txt.", ".tmp"), 2, EIO,
         atCommit + "Input/output error (its temporary '{dir}/s2/.b.txt.{pid}.0.tmp' could not be examined); every file "
                    "is as it was."},
        {"b's temporary, at its rename (a.txt renamed and put back)", corvantest::lookCalls(),
         corvantest::lookingAt(".b.txt.", ".tmp"), 3, EIO,
         atCommit + "Input/output error (its temporary '{dir}/s2/.b.txt.{pid}.0.tmp' could not be examined); every file "
                    "is as it was."},
        {"b.txt's kept copy, as it is made", corvantest::lookCalls(), corvantest::lookingAt(".b.txt.", ".old"), 1, EIO,
         atCommit + "Input/output error (its second name '{dir}/s2/.b.txt.{pid}.0.old' could not be examined as it was "
                    "made, and was removed); every file is as it was."},
        {"a's folder's path, once the files have their names", corvantest::lookAndRenameCalls(),
         corvantest::lookingAtAPathAfterRenames(2), 1, EIO,
         "message: Sink 'a' could not move its samples into 's1/a.txt': Input/output error (the folder '{dir}/s1' could "
         "not be looked up by its path 's1' while the files took their names); every file is as it was."},
        {"a third sink's device, as it is opened", corvantest::lookCalls(), corvantest::lookingAt("null", ""), 1, EIO,
         "Sink 'n' cannot write its file '/dev/null': Input/output error (the file could not be examined as it was "
         "opened).",
         R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
           {"name": "a", "sink": {"file": "s1/a.txt", "print": false}}, {"name": "b", "sink": {"file": "s2/b.txt", "print": false}},
           {"name": "n", "sink": {"file": "/dev/null", "print": false}}],
           "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}, {"from": "src", "to": "n"}]})"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = root_ / std::to_string(i);
        fs::create_directories(dir / "s1");
        fs::create_directories(dir / "s2");
        std::ofstream(dir / "m.json") << row.model;
        std::ofstream(dir / "s1/a.txt") << "earlier a\n";
        std::ofstream(dir / "s2/b.txt") << "earlier b\n";
        const std::string canonical = fs::canonical(dir).string();
        const corvantest::ProgramRun r =
            corvantest::corvan({"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
                               corvantest::SyscallStop{row.calls, row.nth, {}, row.only, false, row.error});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_EQ(r.exitCode, 1) << row.what << "\n" << r.err;
        std::string fragment = row.fragment;
        if (const auto d = fragment.find("{dir}"); d != std::string::npos) fragment.replace(d, 5, canonical);
        EXPECT_TRUE(corvantest::holdsFragment(r.err, fragment)) << row.what << ": no\n" << fragment << "\nin\n" << r.err;
        EXPECT_EQ(corvantest::readAll((dir / "s1/a.txt").string()), "earlier a\n") << row.what;
        EXPECT_EQ(corvantest::readAll((dir / "s2/b.txt").string()), "earlier b\n") << row.what;
        EXPECT_EQ(hiddenNamesBelow(dir), (std::map<std::string, std::string>{})) << row.what;
    }
}

// Cleaning up, a run removes only what it made, by device and inode: a
// file that another process put at one of the run's hidden names (here at
// a kept copy's, at a fixed call of the commit) stays, whether the run ends
// well or its commit fails.
TEST_F(CorvanFaults, ACleanUpRemovesOnlyWhatTheRunMade) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const struct Row {
        const char* what;
        std::vector<long> calls;
        int nth;
        int error;           // the call fails so (0: it is made)
        const char* folder;  // where the kept copy replaced is, and its file's name
        const char* file;
        int exitCode;
        std::string a, b;  // s1/a.txt and s2/b.txt after
        const char* fragment;
    } rows[] = {
        {"a.txt's kept copy replaced at the last rename, which is made", corvantest::renameCalls(), 2, 0, "s1", "a.txt", 0,
         "1\n2\n", "1\n2\n", ""},
        {"b.txt's kept copy replaced at its rename, which fails", corvantest::renameCalls(), 2, EPERM, "s2", "b.txt", 1,
         "earlier a\n", "earlier b\n",
         "Sink 'b' could not move its samples into 's2/b.txt': Operation not permitted; every file is as it was."},
        // the first two second names are those tried at the start, the next a.txt's kept copy
        {"a.txt's kept copy replaced as b.txt's cannot be made", {SYS_linkat}, 4, EIO, "s1", "a.txt", 1, "earlier a\n",
         "earlier b\n",
         "Sink 'b' could not move its samples into 's2/b.txt': Input/output error (the file could not be given a second "
         "name beside it); every file is as it was."},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = root_ / std::to_string(i);
        fs::create_directories(dir / "s1");
        fs::create_directories(dir / "s2");
        std::ofstream(dir / "m.json") << sinksInTwoFolders("[1 2]");
        std::ofstream(dir / "s1/a.txt") << "earlier a\n";
        std::ofstream(dir / "s2/b.txt") << "earlier b\n";
        bool replaced = false;
        const corvantest::ProgramRun r = corvantest::corvan(
            {"run", "--quiet", "m.json"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{row.calls, row.nth,
                                    [&](pid_t) {
                                        replaced = replaceHidden(dir, row.folder, "." + std::string(row.file) + ".", ".old",
                                                                 "not the run's\n");
                                    },
                                    {}, false, row.error});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_TRUE(replaced) << row.what << ": no kept copy at the stop";
        EXPECT_EQ(r.exitCode, row.exitCode) << row.what << "\n" << r.err;
        EXPECT_NE(r.err.find(row.fragment), std::string::npos) << row.what << "\n" << r.err;
        EXPECT_EQ(corvantest::readAll((dir / "s1/a.txt").string()), row.a) << row.what;
        EXPECT_EQ(corvantest::readAll((dir / "s2/b.txt").string()), row.b) << row.what;
        const std::map<std::string, std::string> hidden = hiddenNamesBelow(dir);
        ASSERT_EQ(hidden.size(), 1u) << row.what;
        EXPECT_TRUE(hidden.begin()->first.starts_with(std::string(row.folder) + "/." + row.file + ".")) << row.what;
        EXPECT_EQ(hidden.begin()->second, "not the run's\n") << row.what;
    }
}

}  // namespace
