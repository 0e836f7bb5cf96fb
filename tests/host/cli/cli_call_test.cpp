// Runs the built `corvan` program and checks what it prints and returns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

ProgramRun corvan(const std::vector<std::string>& args) {
    char outPath[] = "/tmp/corvan_cli_out_XXXXXX";
    char errPath[] = "/tmp/corvan_cli_err_XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    ProgramRun r;
    if (outFd < 0 || errFd < 0) return r;
    std::vector<char*> argv{const_cast<char*>(CORVAN_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        execv(CORVAN_EXE, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(outFd);
    close(errFd);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    unlink(outPath);
    unlink(errPath);
    return r;
}

TEST(CorvanCall, PrintsTheTrellisStruct) {
    const ProgramRun r = corvan({"call", "fngentostates", "7", "[171 133]"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("ans = 1x1 struct with fields:\n"
                          "    numInputSymbols = 2\n"
                          "    numOutputSymbols = 4\n"
                          "    numStates = 64\n"
                          "    nextStates = 64x2 double\n"
                          "         0  32\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("    outputs = 64x2 double\n        0  3\n        3  0\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(CorvanCall, ErrorIdentifierAndTextOnStandardError) {
    const ProgramRun r = corvan({"call", "fngentostates", "3", "[7 5]", "17"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("comm:fngenstates:InvalidFeedbackElements"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("An element of the feedback vector is too large for specified constraint length."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty());
}

TEST(CorvanCall, SeveralResults) {
    const ProgramRun r = corvan({"call", "--nargout", "6", "fnsparseprep", "sparse([true false true; true false false])"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("out1 = 3x1 uint16\n    2\n    0\n    1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("out6 = 3x1 uint32\n    0\n    2\n    1\n"), std::string::npos) << r.out;
}

TEST(CorvanCall, UsageErrorsExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"call", "fntobase8", "[1 2"}, "argument 1"},
        {{"call", "nosuchfunction", "1"}, "nosuchfunction"},
        {{"call", "../fntobase8", "1"}, "not a function name"},
        {{"call"}, "missing FUNCTION"},
        {{"call", "--nargout", "x", "fntobase8", "1"}, "--nargout"},
        {{"call", "--bogus", "fntobase8"}, "unknown option"},
        {{"nosuchcommand"}, "unknown subcommand"},
        {{}, "usage"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = corvan(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CorvanCall, HelpListsTheCallSubcommand) {
    const ProgramRun r = corvan({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("call [--nargout N] FUNCTION ARG..."), std::string::npos) << r.out;
}
}  // namespace
