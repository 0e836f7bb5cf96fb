// A commit that waits for a lock that another program holds on its folder
// (any process may take one, as flock(1) does): the wait says what it waits
// for once it lasts, the run's summary counts it, and an ending signal ends
// a waiting run or emit at once, every file as it was and no hidden name
// left. Here the test itself holds the lock, as such another program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commit_files.h"
#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

// An exclusive flock on a folder, held from its making until released.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    }
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

// A run whose sink replaces out/a.txt, or an emit whose file replaces
// out/decoder.c; each file holds "earlier\n" before.
enum class Command { run, emit };

const char* const runModel = R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
  {"name": "a", "sink": {"file": "out/a.txt", "print": false}}], "connections": [{"from": "src", "to": "a"}]})";

const char* nameOf(Command c) { return c == Command::run ? "run" : "emit"; }

// The folder `out` of a case, with its earlier file, below `dir`.
fs::path prepare(const fs::path& dir, Command c) {
    fs::create_directories(dir / "out");
    std::ofstream(dir / "m.json") << (c == Command::run ? std::string(runModel) : corvantest::decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]"));
    std::ofstream(dir / "out" / (c == Command::run ? "a.txt" : "decoder.c")) << "earlier\n";
    return dir / "out";
}

std::vector<std::string> argsOf(Command c, bool quiet = true) {
    if (c == Command::emit) return {"emit", "m.json", "out"};
    if (quiet) return {"run", "--quiet", "m.json"};
    return {"run", "m.json"};
}

// Every file below `out`, by name, with what it holds (hidden names too).
std::map<std::string, std::string> filesIn(const fs::path& out) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(out)) files[e.path().filename().string()] = corvantest::readAll(e.path().string());
    return files;
}

// The line that says what a wait is for; `who` the command's name.
std::string waitingLine(const char* who, const fs::path& folder, pid_t holder) {
    std::string comm;
    std::getline(std::ifstream("/proc/" + std::to_string(holder) + "/comm"), comm);
    return std::string("corvan ") + who + ": waiting for the lock on the folder '" + fs::canonical(folder).string() +
           "', which process " + std::to_string(holder) + " (" + comm +
           ") holds: the files take their names once it lets the folder go; an ending signal (Ctrl-C) leaves every file "
           "as it was\n";
}

class CorvanCommitWaits : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_commit_waits_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
};

// Each ending signal (those the pages list; the real-time ones by the first
// and the last) sent to a run once it waits for the lock, as /proc/locks
// shows: it ends by that signal, its file as it was, nothing hidden left and
// nothing printed but, where the wait lasted, its line (the other program
// lets the folder go just after the signal: the signal wins). The same for an
// emit, which waits in the same code with the ending signals held back
// around it, with the signals of each default action (an end, an end with a
// core file) and the last real-time one (an emit costs some 1 s of
// processor time under the sanitizers, a run 0.4 s). And an emit into a
// folder it made, locked by the other program before the emit's own lock:
// the folders it made are removed.
TEST_F(CorvanCommitWaits, AnEndingSignalEndsARunOrEmitThatWaitsForAnotherProgramsLockAtOnce) {
    const struct {
        const char* name;
        int number;
    } signals[] = {{"SIGHUP", SIGHUP},       {"SIGINT", SIGINT},     {"SIGQUIT", SIGQUIT},     {"SIGTERM", SIGTERM},
                   {"SIGPIPE", SIGPIPE},     {"SIGALRM", SIGALRM},   {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},
                   {"SIGXCPU", SIGXCPU},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},   {"SIGIO", SIGIO},
                   {"SIGPWR", SIGPWR},       {"SIGSTKFLT", SIGSTKFLT}, {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX}};
    // The commands of one kind start at once, each into a folder of its own.
    std::size_t index = 0;
    for (const Command command : {Command::run, Command::emit}) {
        struct Waiting {
            std::string what;
            int signal;
            fs::path dir, out;
            std::map<std::string, std::string> before;
            std::unique_ptr<corvantest::ProgramAlongside> program;
            std::unique_ptr<FolderLock> lock;  // let go before the program is waited for, should a check stop the test
        };
        std::vector<Waiting> cases;
        for (const auto& sig : signals) {
            const bool emitsSo = sig.number == SIGHUP || sig.number == SIGINT || sig.number == SIGQUIT || sig.number == SIGTERM ||
                                 sig.number == SIGPIPE || sig.number == SIGRTMAX;
            if (command == Command::emit && !emitsSo) continue;
            Waiting& w = cases.emplace_back();
            w.what = std::string(nameOf(command)) + ", " + sig.name;
            w.signal = sig.number;
            w.dir = root_ / std::to_string(index++);
            w.out = prepare(w.dir, command);
            w.before = filesIn(w.out);
            w.lock = std::make_unique<FolderLock>(w.out);
            ASSERT_TRUE(w.lock->held()) << w.what;
            w.program = std::make_unique<corvantest::ProgramAlongside>(
                [command, dir = w.dir] { return corvantest::corvan(argsOf(command), dir.string()); });
        }
        // The lock goes just after the signal: the signal wins.
        for (Waiting& w : cases) {
            const bool waits = w.program->waitsForALockOn({w.out.string()});
            for (const pid_t pid : corvantest::waitingForLocks({w.out.string()})) ::kill(pid, w.signal);
            w.lock->release();
            ASSERT_TRUE(waits) << w.what << ": no wait\n" << w.program->result().err;
        }
        for (Waiting& w : cases) {
            const corvantest::ProgramRun& r = w.program->result();
            EXPECT_EQ(r.signal, w.signal) << w.what << ": exit " << r.exitCode << "\n" << r.err;
            EXPECT_EQ(filesIn(w.out), w.before) << w.what;
            EXPECT_EQ(r.out, "") << w.what;
            EXPECT_TRUE(r.err.empty() || r.err == waitingLine(nameOf(command), w.out, ::getpid())) << w.what << "\n" << r.err;
        }
    }
    // The emit's folder, made by it; locked by the other program as the emit opens it for its own lock.
    const fs::path dir = root_ / std::to_string(index);
    prepare(dir, Command::emit);
    std::optional<FolderLock> lock;
    std::thread interrupt;
    const corvantest::ProgramRun r = corvantest::corvan(
        {"emit", "m.json", "made/deep"}, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
        corvantest::SyscallStop{corvantest::openCalls(), 1,
                                [&](pid_t pid) {
                                    lock.emplace(dir / "made/deep");
                                    interrupt = std::thread([&dir, &lock, pid] {
                                        for (int wait = 0; wait < 600000; ++wait) {
                                            if (!corvantest::waitingForLocks({(dir / "made/deep").string()}).empty()) break;
                                            ::usleep(1000);
                                        }
                                        ::kill(pid, SIGINT);
                                        lock->release();
                                    });
                                },
                                [](pid_t pid, const struct __ptrace_syscall_info& info) {
                                    return corvantest::openedPath(pid, info) == "." && (info.entry.args[2] & O_DIRECTORY) != 0;
                                }});
    if (interrupt.joinable()) interrupt.join();
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    ASSERT_TRUE(lock.has_value() && lock->held()) << "the emit did not open its folder for its lock\n" << r.err;
    EXPECT_EQ(r.signal, SIGINT) << r.exitCode << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "made")) << "the folders the emit made stay";
}

// A wait that lasts a second says, on standard error, the folder and the
// process that holds its lock; once that process lets the folder go, the
// files take their names, and the run's summary counts the time waited.
// The lock goes as the command writes that line (it stops there, traced).
TEST_F(CorvanCommitWaits, AWaitThatLastsSaysWhatItWaitsForAndTheSummaryCountsIt) {
    std::size_t index = 0;
    for (const Command command : {Command::run, Command::emit}) {
        const fs::path dir = root_ / std::to_string(index++);
        const fs::path out = prepare(dir, command);
        FolderLock lock(out);
        ASSERT_TRUE(lock.held());
        const corvantest::ProgramRun r = corvantest::corvan(
            argsOf(command, false), dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{corvantest::writeCalls(), 1, [&](pid_t) { lock.release(); }, corvantest::onDescriptor(2)});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_EQ(r.exitCode, 0) << nameOf(command) << "\n" << r.err;
        const std::string line = waitingLine(nameOf(command), out, ::getpid());
        EXPECT_EQ(r.err.substr(0, line.size()), line) << nameOf(command);
        if (command == Command::run) {
            const std::string summary = "corvan run: model: 2 steps, simulated time 2, wall time ";
            const std::size_t at = r.err.find(summary, line.size());
            ASSERT_NE(at, std::string::npos) << r.err;
            EXPECT_GE(std::strtod(r.err.c_str() + at + summary.size(), nullptr), 1.0) << r.err;
            EXPECT_EQ(corvantest::readAll((out / "a.txt").string()), "1\n2\n");
        } else {
            EXPECT_EQ(r.err, line);
            EXPECT_EQ(r.out, "out/decoder.c\n");
            EXPECT_EQ(corvantest::readAll((out / "decoder.c").string()).rfind("/*", 0), 0u);
        }
        EXPECT_EQ(corvantest::hiddenNamesBelow(out), (std::map<std::string, std::string>{})) << nameOf(command);
    }
}

// SIGKILL, which no program can answer, while the command waits: a run,
// whose sinks write their temporaries from its start, leaves its temporary,
// whole; an emit, which takes its turn in the folder before it makes any
// file, leaves nothing. Every file is as it was.
TEST_F(CorvanCommitWaits, AKillWhileWaitingLeavesOnlyARunsTemporaries) {
    std::size_t index = 0;
    for (const Command command : {Command::run, Command::emit}) {
        const fs::path dir = root_ / std::to_string(index++);
        const fs::path out = prepare(dir, command);
        FolderLock lock(out);
        ASSERT_TRUE(lock.held());
        corvantest::ProgramAlongside waiting([&] { return corvantest::corvan(argsOf(command), dir.string()); });
        const bool waits = waiting.waitsForALockOn({out.string()});
        for (const pid_t pid : corvantest::waitingForLocks({out.string()})) ::kill(pid, SIGKILL);
        lock.release();
        ASSERT_TRUE(waits) << nameOf(command) << ": no wait";
        EXPECT_EQ(waiting.result().signal, SIGKILL) << nameOf(command);
        std::map<std::string, std::string> left = filesIn(out);
        if (command == Command::run) {
            EXPECT_EQ(left.erase("a.txt"), 1u);
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(left.begin()->first.starts_with(".a.txt.") && left.begin()->first.ends_with(".0.tmp")) << left.begin()->first;
            EXPECT_EQ(left.begin()->second, "1\n2\n");
            EXPECT_EQ(corvantest::readAll((out / "a.txt").string()), "earlier\n");
        } else {
            EXPECT_EQ(left, (std::map<std::string, std::string>{{"decoder.c", "earlier\n"}}));
        }
    }
}

// Where the wait can have no thread of its own (the event it would tell its
// end by, or the thread, cannot be made), it looks at the lock from time to
// time: it still takes it once the other program lets the folder go, and an
// ending signal still ends it at once. The failure made at the call, the
// lock let go or a termination sent there.
TEST_F(CorvanCommitWaits, AWaitWithoutAThreadOfItsOwnStillTakesTheLockOrEndsOnASignal) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const struct Row {
        const char* what;
        std::vector<long> calls;
        int error;
        bool terminate;  // else the lock goes
    } rows[] = {
        {"no event: too many open files, the lock let go", {SYS_eventfd2}, EMFILE, false},
        {"no event: too many open files, a termination", {SYS_eventfd2}, EMFILE, true},
        {"no thread: a limit of processes, the lock let go", {SYS_clone, SYS_clone3}, EAGAIN, false},
        {"no thread: a limit of processes, a termination", {SYS_clone, SYS_clone3}, EAGAIN, true},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = root_ / std::to_string(i);
        const fs::path out = prepare(dir, Command::run);
        FolderLock lock(out);
        ASSERT_TRUE(lock.held());
        bool reached = false;
        const corvantest::ProgramRun r = corvantest::corvan(
            argsOf(Command::run), dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{row.calls, 1,
                                    [&](pid_t pid) {
                                        reached = true;
                                        if (row.terminate) ::kill(pid, SIGTERM);  // which wins over the lock let go
                                        lock.release();
                                    },
                                    {}, false, row.error});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_TRUE(reached) << row.what;
        if (row.terminate) {
            EXPECT_EQ(r.signal, SIGTERM) << row.what << ": exit " << r.exitCode << "\n" << r.err;
            EXPECT_EQ(filesIn(out), (std::map<std::string, std::string>{{"a.txt", "earlier\n"}})) << row.what;
        } else {
            EXPECT_EQ(r.exitCode, 0) << row.what << "\n" << r.err;
            EXPECT_EQ(filesIn(out), (std::map<std::string, std::string>{{"a.txt", "1\n2\n"}})) << row.what;
        }
    }
}

}  // namespace
