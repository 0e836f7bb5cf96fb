// Memory that runs out at any one allocation of a command, C or C++, once or
// from there on: every command either does exactly what it does with
// memory enough (its output, its files, its exit code), or ends with
// "memory ran out", exit code 1, every file as it was and no hidden name
// left; never a signal, a cut file, another message or a value silently
// other.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_corvan.h"

namespace fs = std::filesystem;

namespace memory_sweep {

// A run with variables (one copied by several), a function's trellis, a
// source file, a decoder, an error rate written to the workspace, two
// sinks that write files in two folders (one printed too) and a printed
// sink.
const char* const runModel = R"j({"steps": 2,
  "variables": {"v": "[1 0 1 1 0 0 1 0 1 1 0 1 0 0 1 0]", "w0": "v", "w1": "v", "w2": "w1",
                "t": "fngentostates(3, [7 5])", "ns": "t.nextStates",
                "wideValues": "[9007199254740993 -9.223372036854775808e+18]"},
  "blocks": [
    {"name": "tx", "source": {"values": "w2", "frameSize": 4, "frameBased": true}},
    {"name": "rx", "source": {"file": "in.txt", "frameSize": 4, "frameBased": true}},
    {"name": "ber", "block": "blkbitcount", "parameters": ["1", "0", "1", "[]", "1", "'ber'", "0", "0", "100", "1000"]},
    {"name": "channel", "source": {"values": "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]",
                                   "frameSize": 28, "frameBased": true, "cyclic": true}},
    {"name": "decoder", "block": "blkconvdecoder", "parameters": ["1", "2", "t.numStates", "t.outputs", "ns",
      "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
    {"name": "wide", "source": {"values": "wideValues", "frameSize": 2, "cyclic": true,
                                "dataType": {"wordLength": 64, "fractionLength": 0}}},
    {"name": "a", "sink": {"file": "s1/a.txt", "print": true}},
    {"name": "b", "sink": {"file": "s2/b.txt", "print": false}},
    {"name": "decoded", "sink": {}},
    {"name": "exact", "sink": {}}],
  "connections": [{"from": "tx", "to": "ber:0"}, {"from": "rx", "to": "ber:1"}, {"from": "rx", "to": "a"},
                  {"from": "channel", "to": "decoder"}, {"from": "decoder", "to": "b"},
                  {"from": "decoder", "to": "decoded"}, {"from": "wide", "to": "exact"}]})j";

// The decoder alone, for emit.
const char* const emitModel = R"j({"steps": 1, "variables": {"t": "fngentostates(3, [7 5])"}, "blocks": [
  {"name": "channel", "source": {"values": "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]", "frameSize": 28,
                                 "frameBased": true}},
  {"name": "decoder", "block": "blkconvdecoder", "parameters": ["1", "2", "t.numStates", "t.outputs", "t.nextStates",
    "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
  {"name": "decoded", "sink": {}}],
  "connections": [{"from": "channel", "to": "decoder"}, {"from": "decoder", "to": "decoded"}]})j";

// A fixed-point demodulator (approximate ratios in 16- and 32-bit formats):
// its start builds fixed-point values and scratch buffers through the
// host's services, and its end merges their logs.
const char* const fixedPointModel = R"j({"steps": 1, "blocks": [
  {"name": "channel", "source": {"values": "[0.875+0.125i -0.25+0.75i]", "frameSize": 2, "frameBased": true,
                                 "dataType": {"signed": true, "wordLength": 16, "fractionLength": 12}}},
  {"name": "qam", "block": "blkconstelrx", "parameters": ["[1 0 -1 0]", "[0 1 0 -1]", "1", "3", "1", "0.5", "1", "1",
    "1", "1", "1", "16", "1", "32", "30", "1", "16", "15", "1", "32", "30", "1", "32", "30", "1", "32", "30", "1", "16",
    "15", "1", "16", "15", "1", "16", "15"]},
  {"name": "llr", "sink": {"print": true}}],
  "connections": [{"from": "channel", "to": "qam"}, {"from": "qam", "to": "llr"}]})j";

// The files of the folder, by their paths below it, and its folders (a
// path ending in "/", holding nothing).
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string below = fs::relative(e.path(), dir).string();
        if (e.is_regular_file()) files[below] = corvantest::readAll(e.path().string());
        else if (e.is_directory()) files[below + "/"] = "";
    }
    return files;
}

enum class Failing { none, once, fromThereOn };

struct Ran : corvantest::ProgramRun {
    long allocations = 0;  // made by the whole command (counted where asked)
};

// Runs corvan built with failing allocations in `dir`, the n-th allocation
// failing as asked, under an address-space limit of `limitKiB` (0: none).
Ran runFailing(const std::vector<std::string>& args, const fs::path& dir, const fs::path& scratch, Failing failing, long n,
               long limitKiB = 0) {
    const std::string countPath = (scratch / "count.txt").string();
    std::vector<std::pair<std::string, std::string>> env;
    if (failing == Failing::none) env.emplace_back("CORVAN_COUNT_ALLOCATIONS", countPath);
    if (failing != Failing::none) env.emplace_back("CORVAN_FAIL_ALLOCATION", std::to_string(n));
    if (failing == Failing::once) env.emplace_back("CORVAN_FAIL_ALLOCATION_ONCE", "1");
    Ran r;
    static_cast<corvantest::ProgramRun&>(r) = corvantest::limitedProgram(
        CORVAN_FAILING_ALLOCATION_EXE, args, dir.string(), env, limitKiB, (scratch / "out.txt").string(), (scratch / "err.txt").string());
    if (failing == Failing::none) r.allocations = std::atol(corvantest::readAll(countPath).c_str());
    return r;
}

struct Command {
    const char* what;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // the folder before the command
    long lastWindow;  // every allocation among the last ones (files formed and committed, output written, blocks ended)
    int sampled;      // and so many drawn from the rest
    bool printsWhole;  // what it prints is made whole before anything is written
};

const Command commands[] = {
    {"run",
     {"run", "--quiet", "m.json"},
     {{"m.json", runModel}, {"in.txt", "0 1 0 1\n1 1 0 1\n"}, {"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
     30, 30, true},
    {"emit", {"emit", "m.json", "gen"}, {{"m.json", emitModel}, {"gen/decoder.c", "earlier\n"}}, 20, 20, true},
    // every allocation from the making of the folders on
    {"emit into new nested folders", {"emit", "m.json", "nf/deep"}, {{"m.json", emitModel}}, 80, 4, true},
    {"call", {"call", "--literal", "fngentostates", "3", "[7 5]"}, {}, 10, 15, true},
    {"call of six results, a struct among them",
     {"call", "--nargout", "6", "fnsparseprep", "sparse([true false true; true false false])"}, {}, 20, 10, true},
    {"list", {"list"}, {}, 5, 10, true},
    {"run of a fixed-point block", {"run", "--quiet", "m.json"}, {{"m.json", fixedPointModel}}, 80, 10, true},
};

// The allocations to fail: the last `window` (every one), and `sampled`
// drawn from the rest with the seed.
std::vector<long> allocationsToFail(long total, long window, int sampled, unsigned seed) {
    std::set<long> chosen;
    for (long n = std::max(1L, total - window + 1); n <= total; ++n) chosen.insert(n);
    std::mt19937 draw(seed);
    std::uniform_int_distribution<long> any(1, std::max(1L, total));
    for (int i = 0; i < sampled; ++i) chosen.insert(any(draw));
    chosen.insert(total + 1);  // one past the last: none fails
    return {chosen.begin(), chosen.end()};
}

// Memory that ran out, as the command or a block says it.
bool saysMemoryRanOut(const std::string& err) {
    return err.find(": memory ran out") != std::string::npos ||
           err.find("identifier: dspshared:system:memoryAllocationFailed") != std::string::npos ||
           err.find("identifier: host:system:rtpNoMemory") != std::string::npos;
}

class CorvanMemory : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_memory_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "scratch");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The command's folder made anew, as before the command.
    fs::path freshFolder(const Command& c) {
        const fs::path dir = root_ / "dir";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, text] : c.files) {
            fs::create_directories((dir / name).parent_path());
            std::ofstream(dir / name) << text;
        }
        return dir;
    }

    fs::path root_;
};

// Every allocation of the last ones and a sample of the rest, failing once
// (memory that comes back: the command must then complete exactly, or say
// that memory ran out; never take another route to another result) and
// from there on. CORVAN_SWEEP_SEED draws another sample.
TEST_F(CorvanMemory, EveryCommandCompletesOrSaysMemoryRanOutWithEveryFileAsItWas) {
    const char* seedText = std::getenv("CORVAN_SWEEP_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::atol(seedText)) : 148u;
    for (const Command& c : commands) {
        const std::map<std::string, std::string> filesBefore = filesBelow(freshFolder(c));
        const Ran reference = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0);
        ASSERT_EQ(reference.exitCode, 0) << c.what << "\n" << reference.err;
        ASSERT_GT(reference.allocations, 0) << c.what;
        const std::map<std::string, std::string> filesAfter = filesBelow(root_ / "dir");
        int ranOut = 0, completed = 0;
        for (const long n : allocationsToFail(reference.allocations, c.lastWindow, c.sampled, seed)) {
            for (const Failing failing : {Failing::once, Failing::fromThereOn}) {
                const fs::path dir = freshFolder(c);
                const Ran r = runFailing(c.args, dir, root_ / "scratch", failing, n);
                const std::string where = std::string(c.what) + ", allocation " + std::to_string(n) + " of " +
                                          std::to_string(reference.allocations) +
                                          (failing == Failing::once ? " failing once" : " failing from there on") +
                                          " (seed " + std::to_string(seed) + ")";
                ASSERT_EQ(r.signal, 0) << where << "\n" << r.err;
                const std::map<std::string, std::string> files = filesBelow(dir);
                if (r.exitCode == reference.exitCode && !saysMemoryRanOut(r.err)) {
                    ++completed;
                    EXPECT_EQ(r.out, reference.out) << where << "\n" << r.err;
                    EXPECT_EQ(files, filesAfter) << where << "\n" << r.err;
                } else {
                    ++ranOut;
                    EXPECT_EQ(r.exitCode, 1) << where << "\n" << r.err;
                    EXPECT_TRUE(saysMemoryRanOut(r.err)) << where << "\n" << r.err;
                    EXPECT_EQ(files, filesBefore) << where << "\n" << r.err;
                    // What was printed: whole, or nothing; for a command that
                    // prints as it goes, whole lines of what it prints.
                    if (c.printsWhole) {
                        EXPECT_TRUE(r.out.empty() || r.out == reference.out) << where << "\n" << r.out;
                    } else {
                        EXPECT_EQ(reference.out.substr(0, r.out.size()), r.out) << where;
                        EXPECT_TRUE(r.out.empty() || r.out.back() == '\n') << where << "\n" << r.out;
                    }
                }
                if (::testing::Test::HasFailure()) return;
            }
        }
        EXPECT_GT(ranOut, 0) << c.what;
        EXPECT_GT(completed, 0) << c.what;
    }
}

// Where a run ran out of memory, as its message says it: as the model was
// set up, at a step, or as the run ended; -1 where the message is none of
// these. The step (or the steps done) and whether the advice on sinks that
// hold samples follows.
struct RanOutAt {
    int phase = -1;  // 0 setup, 1 a step, 2 the end
    long step = -1, of = -1;
    bool advice = false;
};

RanOutAt ranOutAt(const std::string& err) {
    static const std::regex message(
        "corvan run: memory ran out (as the model was set up, before its first step|at step ([0-9]+) of ([0-9]+)|as the run "
        "ended, after ([0-9]+) of ([0-9]+) steps)(: the sinks that print \\(or keep\\) hold every sample of the run in "
        "memory until it ends\\. Run fewer steps \\(--steps N, or the model's \"steps\"\\), or give such sinks a \"file\" "
        "and \"print\": false, which writes each hit to the file and keeps nothing in memory\\.)?\n");
    std::smatch m;
    RanOutAt at;
    if (!std::regex_search(err, m, message)) return at;
    at.phase = m[2].matched ? 1 : m[4].matched ? 2 : 0;
    if (at.phase == 1) at = {1, std::stol(m[2]), std::stol(m[3]), false};
    if (at.phase == 2) at = {2, std::stol(m[4]), std::stol(m[5]), false};
    at.advice = m[6].matched;
    return at;
}

// A run of 12 steps that runs out of memory from any one allocation on (every
// one of the command's in turn with a printed sink; every 4th, and each of
// the last 60, with the others) says where, from the command line taken on:
// as the model was set up (read, sized, started, the sinks' files made), at
// step N of 12, or as the run
// ended, in that order as the allocation that fails comes later, the step
// never going back. What to change (fewer steps, sinks that keep nothing)
// is said only where the model has a sink that prints or keeps its samples,
// and only once the steps have begun. The models hold no plug-in, whose
// loading would take most of the allocations.
TEST_F(CorvanMemory, ARunThatRunsOutSaysWhereAndAdvisesOnlyWhereItApplies) {
    const auto model = [](const char* sink) {
        return std::string(R"({"steps": 12, "blocks": [
          {"name": "tx", "source": {"values": "[1 0 1 1 0 0 1 0]", "frameSize": 4, "frameBased": true, "cyclic": true}},
          {"name": "rate", "sink": )") + sink + R"(}], "connections": [{"from": "tx", "to": "rate"}]})";
    };
    const struct {
        const char* what;
        std::string model;
        bool advised;
        long every;  // each allocation but the last 60: every so many
    } rows[] = {
        {"a sink that writes a file and keeps nothing", model(R"({"file": "rate.txt"})"), false, 4},
        {"a printed sink", model("{}"), true, 1},
        {"a sink that keeps without printing", model(R"({"print": false, "keep": true})"), true, 4},
    };
    for (const auto& row : rows) {
        const Command c{row.what, {"run", "--quiet", "m.json"}, {{"m.json", row.model}}, 0, 0, true};
        freshFolder(c);
        const Ran reference = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0);
        ASSERT_EQ(reference.exitCode, 0) << row.what << "\n" << reference.err;
        std::vector<long> chosen;
        for (long n = 1; n <= reference.allocations; ++n)
            if (n > reference.allocations - 60 || n % row.every == 0) chosen.push_back(n);
        RanOutAt last{0, -1, -1, false};
        std::set<int> phases;
        for (const long n : chosen) {
            const fs::path dir = freshFolder(c);
            const Ran r = runFailing(c.args, dir, root_ / "scratch", Failing::fromThereOn, n);
            const std::string where = std::string(row.what) + ", allocation " + std::to_string(n) + " of " +
                                      std::to_string(reference.allocations) + " failing from there on";
            ASSERT_EQ(r.signal, 0) << where << "\n" << r.err;
            if (r.exitCode == 0) continue;  // the allocations of the end that only an exit makes
            ASSERT_EQ(r.exitCode, 1) << where << "\n" << r.err;
            const RanOutAt at = ranOutAt(r.err);
            ASSERT_GE(at.phase, 0) << "a message that says no place: " << where << "\n" << r.err;
            phases.insert(at.phase);
            EXPECT_GE(at.phase, last.phase) << where << "\n" << r.err;
            if (at.phase == last.phase) {
                EXPECT_GE(at.step, last.step) << where << "\n" << r.err;
            }
            if (at.phase > 0) {
                EXPECT_EQ(at.of, 12) << where << "\n" << r.err;
                EXPECT_LT(at.step, at.phase == 1 ? 12 : 13) << where << "\n" << r.err;
            }
            EXPECT_EQ(at.advice, row.advised && at.phase > 0) << where << "\n" << r.err;
            last = at;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_EQ(phases, (std::set<int>{0, 1, 2})) << row.what;
    }
}

// corvan call and corvan list print their whole result or none of it:
// memory that runs out at any one allocation on (every one of a call's in
// turn, six results and a struct among them; for list, whose plug-ins'
// loading takes some 1,600, every one of the last 150 and every 32nd
// before) leaves standard output empty, or it holds what the command
// prints with memory enough.
TEST_F(CorvanMemory, CallAndListPrintTheirWholeResultOrNothing) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        long every;  // each allocation but the last 150: every so many
    } rows[] = {
        {"call", {"call", "--literal", "fngentostates", "3", "[7 5]"}, 1},
        {"call of six results, a struct among them",
         {"call", "--nargout", "6", "fnsparseprep", "sparse([true false true; true false false])"}, 1},
        {"list", {"list"}, 32},
    };
    for (const auto& row : rows) {
        const Command c{row.what, row.args, {}, 0, 0, true};
        freshFolder(c);
        const Ran reference = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0);
        ASSERT_EQ(reference.exitCode, 0) << row.what << "\n" << reference.err;
        ASSERT_FALSE(reference.out.empty()) << row.what;
        int empty = 0;
        for (long n = 1; n <= reference.allocations; ++n) {
            if (n <= reference.allocations - 150 && n % row.every != 0) continue;
            const Ran r = runFailing(c.args, freshFolder(c), root_ / "scratch", Failing::fromThereOn, n);
            const std::string where =
                std::string(row.what) + ", allocation " + std::to_string(n) + " of " + std::to_string(reference.allocations);
            ASSERT_EQ(r.signal, 0) << where << "\n" << r.err;
            if (r.out.empty()) {
                ++empty;
                EXPECT_EQ(r.exitCode, 1) << where << "\n" << r.err;
                EXPECT_TRUE(saysMemoryRanOut(r.err)) << where << "\n" << r.err;
            } else {
                EXPECT_EQ(r.out, reference.out) << where << "\n" << r.err;
            }
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(empty, 0) << row.what;
    }
}

// A large model (32 sources and sinks, descriptions nested in the model and
// its blocks, a variable, sinks that write files) that runs out of memory
// at any allocation before its first step (every one of the first 10 and
// of the last 16, 24 drawn from the rest; once and from there on) ends as
// with memory enough, or with exit code 1 and the one message that memory
// ran out as the model was set up (or a block's buffer that could not be
// had, said as the host says it), every file as it was: never a message
// that says no place, nor a signal.
TEST_F(CorvanMemory, ALargeModelThatRunsOutBeforeItsFirstStepSaysSo) {
    std::string blocks, connections;
    for (int i = 0; i < 16; ++i) {
        const std::string k = std::to_string(i);
        blocks += std::string(i ? ", " : "") + R"({"name": "s)" + k + R"(", "description": {"notes": ["a", {"k": )" + k +
                  R"(, "v": [1, 2, {"w": "x"}]}]}, "source": {"values": )" + (i % 2 ? R"("v")" : R"("[1 0 1 1]")") +
                  R"(, "frameSize": 2, "frameBased": true}}, {"name": "k)" + k + R"(", "sink": )" +
                  (i % 10 ? R"({"print": false})" : R"({"file": "o)" + k + R"(.txt", "print": false})") + "}";
        connections += std::string(i ? ", " : "") + R"({"from": "s)" + k + R"(", "to": "k)" + k + R"("})";
    }
    std::string history;
    for (int r = 0; r < 40; ++r) history += std::string(r ? ", " : "") + R"({"rev": )" + std::to_string(r) + R"(, "tags": ["a", "b"]})";
    const Command c{"large model",
                    {"run", "--quiet", "m.json"},
                    {{"m.json", R"({"steps": 2, "description": {"history": [)" + history +
                                    R"(]}, "variables": {"v": "[1 1 0 0]"}, "blocks": [)" + blocks + R"(], "connections": [)" +
                                    connections + "]}"},
                     {"o0.txt", "earlier\n"},
                     {"o10.txt", "earlier\n"}},
                    0, 0, true};
    const std::map<std::string, std::string> filesBefore = filesBelow(freshFolder(c));
    const Ran reference = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::map<std::string, std::string> filesAfter = filesBelow(root_ / "dir");
    const std::string setUp = "corvan run: memory ran out as the model was set up, before its first step\n";
    const auto saysSetUp = [&](const std::string& err) {
        return err == setUp || (err.starts_with("Error in block '") &&
                                err.find("identifier: host:system:allocationFailed\n") != std::string::npos &&
                                err.find(": memory ran out for its ") != std::string::npos);
    };
    // The first allocation that, failing from there on, is no longer in the
    // set-up: the steps have begun.
    long setUpEnd = 1, after = reference.allocations + 1;
    while (after - setUpEnd > 1) {
        const long mid = (setUpEnd + after) / 2;
        const Ran r = runFailing(c.args, freshFolder(c), root_ / "scratch", Failing::fromThereOn, mid);
        (ranOutAt(r.err).phase == 0 ? setUpEnd : after) = mid;
    }
    ASSERT_GT(setUpEnd, 200) << "the set-up takes few allocations: " << setUpEnd;
    std::set<long> chosen;
    for (long n = 1; n <= 10; ++n) chosen.insert(n);
    for (long n = setUpEnd - 15; n <= setUpEnd; ++n) chosen.insert(n);
    std::mt19937 draw(34);
    std::uniform_int_distribution<long> any(1, setUpEnd);
    for (int k = 0; k < 24; ++k) chosen.insert(any(draw));
    int completed = 0;
    for (const long n : chosen) {
        for (const Failing failing : {Failing::once, Failing::fromThereOn}) {
            const fs::path dir = freshFolder(c);
            const Ran r = runFailing(c.args, dir, root_ / "scratch", failing, n);
            const std::string where = "allocation " + std::to_string(n) + " of " + std::to_string(reference.allocations) +
                                      " (the set-up ends at " + std::to_string(setUpEnd) + ")" +
                                      (failing == Failing::once ? " failing once" : " failing from there on");
            ASSERT_EQ(r.signal, 0) << where << "\n" << r.err;
            if (failing == Failing::once && r.exitCode == 0) {
                ++completed;
                EXPECT_EQ(r.out, reference.out) << where;
                EXPECT_EQ(r.err, reference.err) << where;
                EXPECT_EQ(filesBelow(dir), filesAfter) << where;
            } else {
                EXPECT_EQ(r.exitCode, 1) << where << "\n" << r.err;
                EXPECT_TRUE(saysSetUp(r.err)) << where << "\n" << r.err;
                EXPECT_EQ(r.out, "") << where;
                EXPECT_EQ(filesBelow(dir), filesBefore) << where;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(completed, 0);
}

// A block or function that is not on the plug-in search path (a run whose
// model names "blkconvdecodr", a call of "fngentostate"), memory running
// out at any one allocation (every one of the last 20, where the hint is
// made after every plug-in was loaded, those around the start of the
// error, and 8 drawn from the rest; once and from there on): one ending,
// never two. The error whole, exit code 2, as
// with memory enough or with the shorter hint (how to list and build the
// plug-ins, without the nearest names); or exit code 1 and the message that
// memory ran out, alone.
TEST_F(CorvanMemory, AMissingPlugInIsTheErrorWholeOrMemoryThatRanOutNeverBoth) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> files;
        const char* ranOut;
    } rows[] = {
        {"run",
         {"run", "--quiet", "m.json"},
         {{"m.json", R"({"steps": 2, "blocks": [{"name": "tx", "source": {"values": "[1 0 1 1]", "frameSize": 2}},
            {"name": "dec", "block": "blkconvdecodr", "parameters": ["1"]}, {"name": "out", "sink": {}}],
            "connections": [{"from": "tx", "to": "dec"}, {"from": "dec", "to": "out"}]})"}},
         "corvan run: memory ran out as the model was set up, before its first step\n"},
        {"call", {"call", "fngentostate", "3", "[7 5]"}, {}, "corvan call: memory ran out\n"},
    };
    for (const auto& row : rows) {
        const Command c{row.what, row.args, row.files, 0, 0, true};
        freshFolder(c);
        const Ran reference = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0);
        ASSERT_EQ(reference.exitCode, 2) << row.what << "\n" << reference.err;
        ASSERT_NE(reference.err.find("did you mean"), std::string::npos) << row.what << "\n" << reference.err;
        // The error's first line, then how to list and build them.
        const std::size_t listed = reference.err.find("'corvan list' prints");
        ASSERT_NE(listed, std::string::npos) << reference.err;
        const std::string shorter = reference.err.substr(0, reference.err.find('\n') + 1) + reference.err.substr(listed);
        // Where the error begins to be made: the first allocation whose
        // failure from there on no longer ends the command before it (by
        // bisection); the three on either side are tried too.
        long before = 1, made = reference.allocations + 1;
        while (made - before > 1) {
            const long mid = before + (made - before) / 2;
            (runFailing(c.args, freshFolder(c), root_ / "scratch", Failing::fromThereOn, mid).exitCode == 2 ? made : before) = mid;
        }
        std::vector<long> chosen = allocationsToFail(reference.allocations, 20, 8, 34);
        for (long n = std::max(1L, before - 2); n <= std::min(reference.allocations, made + 2); ++n) chosen.push_back(n);
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        int whole = 0, short_ = 0, ranOut = 0;
        for (const long n : chosen) {
            for (const Failing failing : {Failing::once, Failing::fromThereOn}) {
                const Ran r = runFailing(c.args, freshFolder(c), root_ / "scratch", failing, n);
                const std::string where = std::string(row.what) + ", allocation " + std::to_string(n) + " of " +
                                          std::to_string(reference.allocations) +
                                          (failing == Failing::once ? " failing once" : " failing from there on");
                ASSERT_EQ(r.signal, 0) << where << "\n" << r.err;
                EXPECT_EQ(r.out, "") << where;
                if (r.exitCode == 2) {
                    (r.err == reference.err ? whole : short_)++;
                    EXPECT_TRUE(r.err == reference.err || r.err == shorter) << where << "\n" << r.err;
                } else {
                    ++ranOut;
                    EXPECT_EQ(r.exitCode, 1) << where << "\n" << r.err;
                    EXPECT_EQ(r.err, row.ranOut) << where;
                }
                if (::testing::Test::HasFailure()) return;
            }
        }
        EXPECT_GT(whole, 0) << row.what;
        EXPECT_GT(short_, 0) << row.what;
        EXPECT_GT(ranOut, 0) << row.what;
    }
}

// Variables that copy a large array (one named by twenty others), under a
// real address-space limit: from the lowest limit at which the run succeeds
// down to where the program cannot even be loaded, every 64 KiB, the run
// ends by itself, as it would without the limit or saying that memory ran
// out, its sink's file as it was.
TEST_F(CorvanMemory, CopiesOfALargeVariableEndByThemselvesUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at the start, which an address-space limit "
                    "refuses: this test runs in a build without it (the release build)";
#endif
    std::string values = "[";
    for (int k = 0; k < 200000; ++k) values += k ? " 0.5" : "0.5";
    std::string variables = "\"v\": \"" + values + "]\"";
    for (int k = 0; k < 20; ++k) variables += ", \"w" + std::to_string(k) + "\": \"v\"";
    const Command c{"run",
                    {"run", "--quiet", "m.json"},
                    {{"m.json", R"({"steps": 1, "variables": {)" + variables + R"(}, "blocks": [
                       {"name": "src", "source": {"values": "w19", "frameSize": 4}},
                       {"name": "out", "sink": {"file": "out.txt"}}], "connections": [{"from": "src", "to": "out"}]})"},
                     {"out.txt", "earlier\n"}},
                    0, 0, true};
    const std::map<std::string, std::string> filesBefore = filesBelow(freshFolder(c));
    const Ran reference = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::map<std::string, std::string> filesAfter = filesBelow(root_ / "dir");
    long fails = 1024, works = 1 << 22;  // KiB
    while (works - fails > 64) {
        const long mid = (fails + works) / 128 * 64;
        freshFolder(c);
        (runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0, mid).exitCode == 0 ? works : fails) = mid;
    }
    int limits = 0;
    for (long kib = works - 64; kib > 0; kib -= 64, ++limits) {
        freshFolder(c);
        const Ran r = runFailing(c.args, root_ / "dir", root_ / "scratch", Failing::none, 0, kib);
        if (r.exitCode == 127) break;  // not loaded
        const std::string where = "under " + std::to_string(kib) + " KiB";
        ASSERT_EQ(r.signal, 0) << where << "\n" << r.err;
        const std::map<std::string, std::string> files = filesBelow(root_ / "dir");
        if (r.exitCode == 0) {
            EXPECT_EQ(files, filesAfter) << where;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << where << "\n" << r.err;
        EXPECT_TRUE(saysMemoryRanOut(r.err)) << where << "\n" << r.err;
        EXPECT_EQ(files, filesBefore) << where;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(limits, 0) << "no limit between loading and success";
}

// A plug-in whose file cannot be mapped for want of memory (every mapping
// of it fails as under an address-space limit, ENOMEM): memory ran out, for
// a run as for `corvan list`, which leaves no block out silently.
TEST_F(CorvanMemory, APlugInThatCannotBeMappedIsMemoryThatRanOut) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine's system calls cannot be made to fail here";
    const auto mapsPlugin = [](pid_t pid, const struct __ptrace_syscall_info& info) {
        char target[4096] = {};
        const std::string entry = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(static_cast<int>(info.entry.args[4]));
        return ::readlink(entry.c_str(), target, sizeof target - 1) > 0 && std::string(target).ends_with("/blkbitcount.so");
    };
    const Command& run = commands[0];
    for (const std::vector<std::string>& args : {run.args, std::vector<std::string>{"list"}}) {
        const std::map<std::string, std::string> filesBefore = filesBelow(freshFolder(run));
        const corvantest::ProgramRun r = corvantest::corvan(
            args, (root_ / "dir").string(), std::nullopt, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{{SYS_mmap}, 1, {}, mapsPlugin, false, ENOMEM, true});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_EQ(r.exitCode, 1) << args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find("corvan " + args[0] + ": memory ran out"), std::string::npos) << r.err;
        EXPECT_EQ(filesBelow(root_ / "dir"), filesBefore) << args[0];
    }
}

}  // namespace memory_sweep
