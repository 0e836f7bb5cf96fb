// `corvan run` as a program: the example model prints its samples; broken
// model files give clear errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int status;
    std::string out;
};

// Runs the program through the shell, with stderr merged into `out`, so error texts can be checked
// there too. A status of -1 means that popen failed or the program did not exit normally.
Result run(const std::string& args) {
    const std::string cmd = std::string(CORVAN_EXE) + " run " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, ""};
    if (!p) return r;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    // Called after reading to end of file; it waits for the child and returns a wait status, which
    // needs decoding.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(CorvanRun, PrintsTheSinkSamplesOfTheExample) {
    const Result r = run(std::string(EXAMPLES_DIR) + "/scale_ramp.json");
    EXPECT_EQ(r.status, 0) << r.out;
    // The exact match also shows that nothing went to stderr.
    EXPECT_EQ(r.out, "out:\n2.5 5\n7.5 10\n12.5 15\n");
    const Result two = run("--steps 1 " + std::string(EXAMPLES_DIR) + "/scale_ramp.json");
    EXPECT_EQ(two.out, "out:\n2.5 5\n");
}

TEST(CorvanRun, BrokenModelFilesGiveClearErrors) {
    const std::string dir = MODELS_DIR;
    // The first two texts end before the reason, leaving its wording free; the third pins the
    // range too.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"unknown_block.json", "unknown_block.json: block 'gain', field 'block': "},
        {"bad_parameter.json", "bad_parameter.json: block 'gain', field 'parameters[0]': "},
        {"bad_data_type.json", "bad_data_type.json: block 'ramp', field 'source.dataType.wordLength': must be an integer from 1 to 128"},
    };
    for (const auto& c : cases) {
        const Result r = run(dir + "/" + c.file);
        EXPECT_EQ(r.status, 2) << r.out;
        // A substring search lets the directory precede the file name.
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    }
    EXPECT_EQ(run("").status, 2);
}
