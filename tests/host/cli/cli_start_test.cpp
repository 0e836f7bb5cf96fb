// Memory that runs out, from the start of corvan on: every command ends by
// itself, with a message and its exit code, never by a signal (an abort,
// exit code 134); a run leaves its sink's file as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

using Ended = corvantest::ProgramRun;

// Runs `exe` with the arguments in `dir`, under an address-space limit of
// `limitKiB` (0: none) and with CORVAN_FAIL_ALLOCATION=failAt (0: unset);
// standard output goes nowhere.
Ended runLimited(const char* exe, const std::vector<std::string>& args, const fs::path& dir, long limitKiB, long failAt) {
    std::vector<std::pair<std::string, std::string>> env;
    if (failAt > 0) env.emplace_back("CORVAN_FAIL_ALLOCATION", std::to_string(failAt));
    return corvantest::limitedProgram(exe, args, dir.string(), env, limitKiB, "", (dir / "err.txt").string());
}

const char* const startModel = R"j({"steps": 1, "variables": {"t": "fngentostates(3, [7 5])"}, "blocks": [
  {"name": "channel", "source": {"values": "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]", "frameSize": 28,
                                 "frameBased": true}},
  {"name": "decoder", "block": "blkconvdecoder", "parameters": ["1", "2", "t.numStates", "t.outputs", "t.nextStates",
    "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
  {"name": "decoded", "sink": {"file": "out.txt"}}],
  "connections": [{"from": "channel", "to": "decoder"}, {"from": "decoder", "to": "decoded"}]})j";

// Every command, on a model with a function call, a plug-in and a sink file.
const std::vector<std::vector<std::string>> everyCommand = {
    {"run", "--quiet", "m.json"}, {"emit", "m.json", "generated"}, {"call", "fngentostates", "3", "[7 5]"},
    {"list"}, {"help", "run"}, {"--version"}, {},
};

class CorvanStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("corvan_start_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "m.json") << startModel;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A command that did not succeed ended by itself with a message (and
    // left the sink's file and the emitted folder as they were).
    void expectEndedByItself(const Ended& e, const std::string& what) {
        EXPECT_EQ(e.signal, 0) << what << "\n" << e.err;
        if (e.signal != 0 || e.exitCode == 0) return;
        EXPECT_TRUE(e.exitCode == 1 || e.exitCode == 2) << what << ": exit " << e.exitCode << "\n" << e.err;
        EXPECT_EQ(e.err.rfind("corvan", 0) == 0 || e.err.rfind("Error in ", 0) == 0, true) << what << "\n" << e.err;
        EXPECT_EQ(corvantest::readAll((dir_ / "out.txt").string()), "earlier\n") << what;
        EXPECT_FALSE(fs::exists(dir_ / "generated")) << what;
    }
    void resetFiles() {
        std::ofstream(dir_ / "out.txt") << "earlier\n";
        fs::remove_all(dir_ / "generated");
    }

    fs::path dir_;
};

std::string named(const std::vector<std::string>& args, long at) {
    std::string text = "corvan";
    for (const auto& a : args) text += " " + a;
    return text + " at " + std::to_string(at);
}

// Under a real address-space limit: from the lowest limit at which the
// command succeeds down to the highest at which the program cannot even be
// loaded (the dynamic loader's exit code 127), at every page.
TEST_F(CorvanStart, EveryCommandEndsByItselfUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at the start, which an address-space limit "
                    "refuses: this test runs in a build without it (the release build)";
#endif
    for (const auto& args : everyCommand) {
        // The lowest limit (KiB, whole pages) at which it succeeds.
        long fails = 1024, works = 1 << 22;
        ASSERT_EQ(runLimited(CORVAN_EXE, args, dir_, works, 0).exitCode, args.empty() ? 2 : 0) << named(args, works);
        const int success = args.empty() ? 2 : 0;  // corvan alone prints its usage, exit 2
        while (works - fails > 4) {
            const long mid = (fails + works) / 8 * 4;
            resetFiles();
            (runLimited(CORVAN_EXE, args, dir_, mid, 0).exitCode == success ? works : fails) = mid;
        }
        int limits = 0;
        for (long kib = works - 4; kib > 0; kib -= 4, ++limits) {
            resetFiles();
            const Ended e = runLimited(CORVAN_EXE, args, dir_, kib, 0);
            if (e.exitCode == 127) break;  // not loaded
            expectEndedByItself(e, named(args, kib) + " KiB");
            if (e.signal != 0) break;
        }
        EXPECT_GT(limits, 0) << named(args, works) << ": no limit between loading and success";
    }
}

// The same where operator new fails from its n-th call after main has
// begun on (a program built for the test, whose memory runs out there), n
// a power of two up to success; also under the sanitizers. A command that
// succeeds with the first call failing makes none.
TEST_F(CorvanStart, EveryCommandEndsByItselfWhereAnAllocationFails) {
    for (const auto& args : everyCommand) {
        bool ranOut = false, allocates = true;
        for (long n = 1;; n *= 2) {
            resetFiles();
            const Ended e = runLimited(CORVAN_FAILING_ALLOCATION_EXE, args, dir_, 0, n);
            expectEndedByItself(e, named(args, n) + "th allocation");
            const bool said = e.err.find(": memory ran out") != std::string::npos;
            ranOut = ranOut || said;
            if (e.signal != 0 || (e.exitCode == (args.empty() ? 2 : 0) && !said)) {
                allocates = n > 1;
                break;
            }
            if (n > (1 << 24)) {
                ADD_FAILURE() << named(args, n) << "th allocation: no success\n" << e.err;
                break;
            }
        }
        EXPECT_TRUE(ranOut || !allocates) << named(args, 0) << ": no failure said that memory ran out";
    }
}

}  // namespace
