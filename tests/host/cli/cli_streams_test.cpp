// corvan's own streams as the process that started it left them: closed, a
// pipe left non-blocking with a slow reader, a terminal, a FIFO; a signal
// that comes while a sink writes a line to one of them; process 1 of a PID
// namespace before any file is opened. Every moment is a fixed place in the
// program's work (a system call it makes, a pipe that is full), never a time.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

// A model whose sink "f" writes `path`, and whose sink "shown" prints, or
// writes "out.txt" (a file that exists before the run: "earlier\n").
std::string sinkModel(const std::string& path, long long steps, bool printed, const std::string& values = "[123456 2]") {
    return R"({"steps": )" + std::to_string(steps) + R"(, "blocks": [
      {"name": "src", "source": {"values": ")" + values + R"(", "cyclic": true}},
      {"name": "f", "sink": {"file": ")" + path + R"(", "print": false}},
      {"name": "shown", "sink": )" + (printed ? std::string("{}") : std::string(R"({"file": "out.txt", "print": false})")) + R"(}],
      "connections": [{"from": "src", "to": "f"}, {"from": "src", "to": "shown"}]})";
}

// n lines alternating "123456" and "2", as the sinks of sinkModel write them.
std::string lines(long long n) {
    std::string text;
    for (long long i = 0; i < n; ++i) text += i % 2 == 0 ? "123456\n" : "2\n";
    return text;
}

// The hidden temporaries in a folder.
std::vector<std::string> temporariesIn(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name[0] == '.' && name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
}

// A pipe, its write end non-blocking where asked (as the process that
// starts corvan may leave it: the flag is shared by every descriptor of
// the pipe), and full where asked (corvan's first write then finds no room).
struct TestPipe {
    int read = -1, write = -1;
    std::size_t filled = 0;  // bytes put in first
    TestPipe(bool nonBlocking, bool full) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        read = fds[0];
        write = fds[1];
        ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) | O_NONBLOCK);
        const std::string block(4096, '#');
        for (ssize_t n = 0; full && (n = ::write(write, block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(n);
        if (!nonBlocking) ::fcntl(write, F_SETFL, ::fcntl(write, F_GETFL) & ~O_NONBLOCK);
    }
    ~TestPipe() {
        for (int fd : {read, write})
            if (fd >= 0) ::close(fd);
    }
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;
};

// What came through a descriptor the test reads (a pipe, a terminal's
// master side) in a thread of its own until the other side is closed.
class Drain {
public:
    explicit Drain(int fd) : fd_(fd) {}
    ~Drain() { finish(); }
    Drain(const Drain&) = delete;
    Drain& operator=(const Drain&) = delete;
    // What the descriptor holds now, without waiting (before start()).
    std::string held() {
        const int flags = ::fcntl(fd_, F_GETFL);
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        std::string now;
        char buf[65536];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) now.append(buf, static_cast<std::size_t>(n));
        ::fcntl(fd_, F_SETFL, flags);
        text_ += now;
        return now;
    }
    void start() {
        if (!reader_.joinable())
            reader_ = std::thread([this] {
                char buf[65536];
                for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
                    if (n > 0) text_.append(buf, static_cast<std::size_t>(n));
            });
    }
    // Everything, once the other side is closed.
    const std::string& finish() {
        start();
        reader_.join();
        return text_;
    }

private:
    int fd_;
    std::string text_;
    std::thread reader_;
};

struct StreamRun {
    int exitCode = -1;
    int signal = 0;
};

// Runs corvan with the arguments in `dir`, its descriptors 0 to 2 the given
// ones (-1: closed), traced up to `stop` where given; `drains` start
// reading at the stop (or at once without one). `meanwhile`, where given,
// is called with the program's id while it runs untraced. Exit code 123:
// the program could not be traced.
StreamRun streamCorvan(const std::vector<std::string>& args, const fs::path& dir, const std::array<int, 3>& fds,
                       const std::vector<Drain*>& drains, std::optional<corvantest::SyscallStop> stop = std::nullopt,
                       const std::function<void(pid_t)>& meanwhile = {}) {
    std::vector<char*> argv = corvantest::argvOf(CORVAN_EXE, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        // Above 2 first, so that no descriptor given is replaced before it is used.
        int moved[3];
        for (int k = 0; k < 3; ++k) moved[k] = fds[k] >= 0 ? ::fcntl(fds[k], F_DUPFD_CLOEXEC, 3) : -1;
        for (int k = 0; k < 3; ++k) {
            if (moved[k] >= 0) ::dup2(moved[k], k);
            else ::close(k);
        }
        if (stop && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(123);
        ::execv(CORVAN_EXE, argv.data());
        ::_exit(127);
    }
    std::optional<int> ended;
    if (stop) {
        corvantest::SyscallStop readingAfter = *stop;
        readingAfter.atStop = [&](pid_t p) {
            stop->atStop(p);
            for (Drain* d : drains) d->start();
        };
        struct rusage usage {};
        ended = corvantest::followToStop(pid, readingAfter, usage);
    }
    for (Drain* d : drains) d->start();
    if (meanwhile && !ended) meanwhile(pid);
    int status = 0;
    if (ended) status = *ended;
    else ::waitpid(pid, &status, 0);
    StreamRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

// Every write one descriptor of corvan's received, in order: a socket of
// packets stands for the stream, each write one packet.
class Writes {
public:
    Writes() {
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_) != 0) return;
        reader_ = std::thread([this] {
            std::string packet(1 << 20, '\0');
            for (ssize_t n; (n = ::recv(fds_[0], packet.data(), packet.size(), 0)) > 0 || (n < 0 && errno == EINTR);)
                if (n > 0) packets_.emplace_back(packet.data(), static_cast<std::size_t>(n));
        });
    }
    ~Writes() {
        closeEnd();
        if (reader_.joinable()) reader_.join();
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    Writes(const Writes&) = delete;
    Writes& operator=(const Writes&) = delete;
    int end() const { return fds_[1]; }  // the program's
    // Every write, once the program has ended.
    const std::vector<std::string>& finish() {
        closeEnd();
        if (reader_.joinable()) reader_.join();
        return packets_;
    }

private:
    void closeEnd() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }
    int fds_[2] = {-1, -1};
    std::thread reader_;
    std::vector<std::string> packets_;
};

// The writes joined.
std::string joined(const std::vector<std::string>& writes) {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
}

class CorvanStreams : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_streams_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A fresh folder with the files.
    fs::path folder(const std::string& name, const std::map<std::string, std::string>& files) {
        const fs::path dir = root_ / name;
        fs::create_directories(dir);
        for (const auto& [file, text] : files) std::ofstream(dir / file) << text;
        return dir;
    }

    fs::path root_;
};

// A sink on a standard stream that was closed when corvan started is
// refused at the start, however its path names the descriptor: corvan
// opens /dev/null on a closed one, so that no file takes its number, and
// the sink would write there. Exit code 1; every other sink's file as it
// was; no temporary. A path that names /dev/null itself is no stream.
TEST_F(CorvanStreams, ASinkOnAClosedStandardStreamIsRefusedAtTheStart) {
    const struct {
        const char* what;
        std::string path;   // the sink's file
        int closed;         // the standard descriptor closed at the start
        const char* name;   // as the message names it
    } rows[] = {
        {"/dev/stdout", "/dev/stdout", 1, "standard output"},
        {"/dev/fd/1", "/dev/fd/1", 1, "standard output"},
        {"/proc/self/fd/1", "/proc/self/fd/1", 1, "standard output"},
        {"/proc/thread-self/fd/1", "/proc/thread-self/fd/1", 1, "standard output"},
        {"the process's root, then /dev/stdout", "/proc/self/root/dev/stdout", 1, "standard output"},
        {"a way round through /proc", "/proc/self/fd/../fd/./1", 1, "standard output"},
        {"a link to /dev/stdout", "link", 1, "standard output"},
        {"/dev/stderr", "/dev/stderr", 2, "standard error"},
        {"/dev/fd/2", "/dev/fd/2", 2, "standard error"},
        {"/dev/stdin", "/dev/stdin", 0, "standard input"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const fs::path dir = folder(std::to_string(i), {{"m.json", sinkModel(row.path, 2, false)}, {"out.txt", "earlier\n"}});
        fs::create_symlink("/dev/stdout", dir / "link");
        TestPipe out(false, false), err(false, false);
        Drain outText(out.read), errText(err.read);
        std::array<int, 3> fds{::open("/dev/null", O_RDONLY | O_CLOEXEC), out.write, err.write};
        const int nullIn = fds[0];
        fds[static_cast<std::size_t>(row.closed)] = -1;
        const StreamRun r = streamCorvan({"run", "--quiet", "m.json"}, dir, fds, {&outText, &errText});
        ::close(nullIn);
        ::close(out.write);
        ::close(err.write);
        out.write = err.write = -1;
        const std::string said = outText.finish() + errText.finish();
        EXPECT_EQ(r.exitCode, 1) << row.what << ": signal " << r.signal << "\n" << said;
        if (row.closed != 2) {
            EXPECT_NE(said.find("message: Sink 'f' cannot write its file '" + row.path + "': Bad file descriptor (" +
                                row.name + " is not open)."),
                      std::string::npos)
                << row.what << "\n" << said;
        }
        EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), "earlier\n") << row.what;
        EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{}) << row.what;
    }
    // /dev/null in the place of a closed standard output is no stream of corvan's.
    const fs::path dir = folder("null", {{"m.json", sinkModel("/dev/null", 2, false)}, {"out.txt", "earlier\n"}});
    TestPipe err(false, false);
    Drain errText(err.read);
    const StreamRun r = streamCorvan({"run", "--quiet", "m.json"}, dir, {-1, -1, err.write}, {&errText});
    ::close(err.write);
    err.write = -1;
    EXPECT_EQ(r.exitCode, 0) << errText.finish();
    EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), lines(2));
}

// A standard output or error that the process that started corvan left
// non-blocking, and a reader that reads only once corvan waits for it
// (stopped at its first poll): every command writes all it has to write,
// with the exit code of a run on a file. Both pipes are full before corvan
// starts, so that its first write finds no room.
TEST_F(CorvanStreams, EveryCommandWaitsForASlowReaderOfANonBlockingStream) {
    const std::string k3 = R"({"steps": 1, "blocks": [
      {"name": "channel", "source": {"values": "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]", "frameSize": 28,
                                     "frameBased": true}},
      {"name": "decoder", "block": "blkconvdecoder", "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]",
        "[0 2; 0 2; 1 3; 1 3]", "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
      {"name": "decoded", "sink": {}}], "connections": [{"from": "channel", "to": "decoder"}, {"from": "decoder", "to": "decoded"}]})";
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> args;
        int exitCode;
        // All of standard output and the start of standard error; where not
        // given, as a run of the same command on files prints them.
        std::optional<std::string> out = std::nullopt;
        std::optional<std::string> err = std::nullopt;
    } rows[] = {
        {"300,000 lines of a sink on /dev/stdout, then 300,000 printed", {{"m.json", sinkModel("/dev/stdout", 300000, true)}},
         {"run", "--quiet", "m.json"}, 0, lines(300000) + "shown:\n" + lines(300000), ""},
        {"300,000 lines of a sink on /dev/stderr", {{"m.json", sinkModel("/dev/stderr", 300000, false)}},
         {"run", "--quiet", "m.json"}, 0, "", lines(300000)},
        {"emit's list of files", {{"m.json", k3}}, {"emit", "m.json", "out"}, 0, "out/decoder.c\n", ""},
        {"call's results", {}, {"call", "fngentostates", "3", "[7 5]"}, 0},
        {"list", {}, {"list"}, 0},
        {"help", {}, {"help", "run"}, 0},
        {"the usage, on stderr", {}, {}, 2, ""},
        {"an error, on stderr", {}, {"run", "none.json"}, 2, "", "corvan run: none.json: no such file\n"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        corvantest::ProgramRun onFiles;
        onFiles.exitCode = row.exitCode;
        if (!row.out || !row.err) onFiles = corvantest::corvan(row.args, folder(std::to_string(i) + "f", row.files).string());
        const std::string out = row.out ? *row.out : onFiles.out;
        const std::string err = row.err ? *row.err : onFiles.err;
        const fs::path dir = folder(std::to_string(i), row.files);
        TestPipe outPipe(true, true), errPipe(true, true);
        Drain outText(outPipe.read), errText(errPipe.read);
        bool waited = false;
        const StreamRun r = streamCorvan(row.args, dir, {-1, outPipe.write, errPipe.write}, {&outText, &errText},
                                         corvantest::SyscallStop{corvantest::pollCalls(), 1, [&](pid_t) { waited = true; }});
        ::close(outPipe.write);
        ::close(errPipe.write);
        outPipe.write = errPipe.write = -1;
        const std::string gotOut = outText.finish().substr(outPipe.filled), gotErr = errText.finish().substr(errPipe.filled);
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program (" << row.what << ")";
        EXPECT_EQ(onFiles.exitCode, row.exitCode) << row.what << ": on files\n" << onFiles.err;
        EXPECT_EQ(r.exitCode, row.exitCode) << row.what << ": signal " << r.signal << "\n" << gotErr.substr(0, 2000);
        EXPECT_TRUE(waited) << row.what << ": corvan never waited for its reader";
        EXPECT_TRUE(gotOut == out) << row.what << ": " << gotOut.size() << " bytes on stdout, from '" << gotOut.substr(0, 80)
                                   << "', where " << out.size() << " were to come";
        EXPECT_EQ(gotErr.substr(0, err.size()), err) << row.what;
    }
}

// A sink on one of corvan's own streams, on a FIFO or on a terminal writes
// each line as it ends, whole, in one write: stopped as it writes its
// second line, the reader has the first line and nothing more. An ending
// signal sent there ends corvan once that line is whole, leaving whole lines
// only; the other sink's file stays as it was, and no temporary is left.
TEST_F(CorvanStreams, ASinkOnAStreamWritesEachLineWholeAsItEnds) {
    enum class Where { standardOutput, standardError, fifo, terminal };
    const struct {
        const char* what;
        Where where;
        int signal;
        int nth;  // the write at which it comes (the nth line)
    } rows[] = {
        {"standard output, a termination", Where::standardOutput, SIGTERM, 2},
        {"standard output, a hang-up", Where::standardOutput, SIGHUP, 3},
        {"standard output, a broken pipe sent", Where::standardOutput, SIGPIPE, 2},
        {"standard output, a user signal", Where::standardOutput, SIGUSR1, 5},
        {"standard error, an interrupt", Where::standardError, SIGINT, 2},
        {"a FIFO, a termination", Where::fifo, SIGTERM, 3},
        {"a terminal, a termination", Where::terminal, SIGTERM, 2},
    };
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const char* path = row.where == Where::standardOutput ? "/dev/stdout"
                           : row.where == Where::standardError ? "/dev/stderr"
                           : row.where == Where::fifo           ? "fifo"
                                                                : "/dev/stdout";
        const fs::path dir = folder(std::to_string(i), {{"m.json", sinkModel(path, 100000, false)}, {"out.txt", "earlier\n"}});
        int stream = -1, written = -1;  // the test's end, and corvan's
        int terminal = -1;
        if (row.where == Where::fifo) {
            ::mkfifo((dir / "fifo").c_str(), 0600);
            stream = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ::fcntl(stream, F_SETFL, 0);
        } else if (row.where == Where::terminal) {
            if (::openpty(&stream, &terminal, nullptr, nullptr, nullptr) != 0) {
                skipped.push_back(std::string(row.what) + " (no terminal to be had)");
                continue;
            }
            struct termios raw {};
            ::tcgetattr(terminal, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(terminal, TCSANOW, &raw);
            written = terminal;
        } else {
            int fds[2];
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
            stream = fds[0];
            written = fds[1];
        }
        const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::array<int, 3> fds{-1, nullFd, nullFd};
        if (row.where == Where::standardOutput || row.where == Where::terminal) fds[1] = written;
        if (row.where == Where::standardError) fds[2] = written;
        Drain text(stream);
        std::string atStop;
        const StreamRun r = streamCorvan({"run", "--quiet", "m.json"}, dir, fds, {&text},
                                         corvantest::SyscallStop{corvantest::writeCalls(), row.nth,
                                                                 [&](pid_t pid) {
                                                                     atStop = text.held();
                                                                     ::kill(pid, row.signal);
                                                                 },
                                                                 corvantest::onDescriptor(
                                                                     row.where == Where::standardError ? 2
                                                                     : row.where == Where::fifo        ? -1
                                                                                                       : 1,
                                                                     fs::canonical(dir).string() + "/fifo")});
        ::close(nullFd);
        if (written >= 0) ::close(written);
        std::string all = text.finish();
        ::close(stream);
        if (r.exitCode == 123) {
            skipped.push_back(std::string(row.what) + " (this test may not trace a program)");
            continue;
        }
        EXPECT_EQ(r.signal, row.signal) << row.what << ": exit " << r.exitCode;
        EXPECT_EQ(atStop, lines(row.nth - 1)) << row.what << ": what the reader had as line " << row.nth << " was written";
        // A pipe takes the line being written; a terminal refuses a write
        // that a signal is pending for, and the line is then not begun.
        EXPECT_TRUE(all == lines(row.nth) || (row.where == Where::terminal && all == lines(row.nth - 1)))
            << row.what << ": " << all.size() << " bytes, from '" << all.substr(0, 40) << "'";
        EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), "earlier\n") << row.what;
        EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{}) << row.what;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(rows) << " rows skipped: " << names;
    }
}

// Runs corvan with its standard output on the pipe `out` (standard error
// nowhere) and, once the pipe is full, sends it SIGTERM and only then reads
// the pipe: how the run ended and all it wrote there.
std::pair<StreamRun, std::string> terminatedOnceThePipeIsFull(const std::vector<std::string>& args, const fs::path& dir,
                                                               TestPipe& out) {
    const int capacity = ::fcntl(out.read, F_GETPIPE_SZ);
    Drain text(out.read);
    const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const StreamRun r = streamCorvan(args, dir, {-1, out.write, nullFd}, {}, std::nullopt, [&](pid_t pid) {
        for (int n = 0; ::ioctl(out.read, FIONREAD, &n) == 0 && n < capacity;) ::usleep(1000);
        ::kill(pid, SIGTERM);
        text.start();
    });
    ::close(nullFd);
    ::close(out.write);
    out.write = -1;
    return {r, text.finish()};
}

// A line longer than a pipe holds, on a pipe nobody reads for now: the
// write stops part way, and a termination sent then takes effect once the
// reader has taken the rest of the line, which comes whole; no further line
// comes. The same where the pipe was left non-blocking (corvan then waits
// in poll with the line part written).
TEST_F(CorvanStreams, ALineCutShortOnAFullPipeIsWholeBeforeASignalEndsTheRun) {
    // Frames of 20,000 samples: lines of 140,000 bytes, more than a pipe's 64 KiB.
    std::string values;
    for (int k = 0; k < 20000; ++k) values += k ? " 123456" : "123456";
    const std::string oneLine = values + "\n";
    const std::string model = R"({"steps": 1000, "blocks": [
      {"name": "src", "source": {"values": "[)" + values + R"(]", "frameSize": 20000, "cyclic": true}},
      {"name": "f", "sink": {"file": "/dev/stdout", "print": false}},
      {"name": "kept", "sink": {"file": "out.txt", "print": false}}],
      "connections": [{"from": "src", "to": "f"}, {"from": "src", "to": "kept"}]})";
    for (const bool nonBlocking : {false, true}) {
        const char* what = nonBlocking ? "non-blocking" : "blocking";
        const fs::path dir = folder(what, {{"m.json", model}, {"out.txt", "earlier\n"}});
        TestPipe out(nonBlocking, false);
        const auto [r, all] = terminatedOnceThePipeIsFull({"run", "--quiet", "m.json"}, dir, out);
        EXPECT_EQ(r.signal, SIGTERM) << what << ": exit " << r.exitCode;
        EXPECT_TRUE(all == oneLine) << what << ": " << all.size() << " bytes, where the line has " << oneLine.size();
        EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), "earlier\n") << what;
        EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{}) << what;
    }
}

// What corvan prints goes out by whole lines: every write to standard
// output ends at a line's end (a printed section of 20,000 lines, in writes
// of at most 64 KiB); and each message on standard error is one write (a
// warning, the summary, a block's error with its identifier, text and
// values, a model-file error with its hints), so that another process
// sharing the stream never comes between its lines.
TEST_F(CorvanStreams, CorvanWritesWholeLinesAndEachMessageInOneWrite) {
    const std::string printedLines = R"({"steps": 20000, "blocks": [
      {"name": "src", "source": {"values": "[123456.5 3.125]", "cyclic": true}},
      {"name": "short", "source": {"values": "[1 2]"}},
      {"name": "shown", "sink": {}}, {"name": "counted", "sink": {"print": false}}],
      "connections": [{"from": "src", "to": "shown"}, {"from": "short", "to": "counted"}]})";
    std::string section = "shown:\n";
    for (int k = 0; k < 20000; ++k) section += k % 2 == 0 ? "123456.5\n" : "3.125\n";
    const std::string refused = R"({"steps": 1, "blocks": [
      {"name": "tx", "source": {"values": "[1 0 1 1]", "frameSize": 4, "frameBased": true}},
      {"name": "ber", "block": "blkbitcount", "parameters": ["1", "0", "1", "[]", "3", "'ber'", "0", "0", "100", "1000"]}],
      "connections": [{"from": "tx", "to": "ber:0"}, {"from": "tx", "to": "ber:1"}]})";
    const std::string misspelt = R"({"steps": 1, "blocks": [{"name": "noise", "block": "blkbitcont"}]})";
    const struct {
        const char* what;
        std::string model;
        std::string out;  // all of standard output
        std::vector<std::vector<std::string>> messages;  // the pieces each message holds, in one write
    } rows[] = {
        {"a printed section, a warning and the summary", printedLines, section,
         {{"Warning in block 'short': host:system:sourceExhausted"}, {"corvan run: model: 20000 steps"}}},
        {"a block's error and the summary", refused, "",
         {{"Error in block 'ber' (mdlCheckParameters)\n", "  identifier: velshared:system:popupParamInvalid\n",
           "  message: Parameter 4 (", "  values: parameter 4 is 3\n"},
          {"corvan run: model: 0 steps"}}},
        {"a model-file error with its hints", misspelt, "",
         {{"corvan run: m.json: block 'noise', field 'block': no deliverable named 'blkbitcont'",
           "did you mean 'blkbitcount'?\n", "'corvan list' prints the blocks"}}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const fs::path dir = folder("whole" + std::to_string(i), {{"m.json", row.model}});
        Writes out, err;
        const StreamRun r = streamCorvan({"run", "m.json"}, dir, {-1, out.end(), err.end()}, {});
        const std::vector<std::string>& outWrites = out.finish();
        const std::vector<std::string>& errWrites = err.finish();
        EXPECT_EQ(r.signal, 0) << row.what;
        EXPECT_EQ(joined(outWrites), row.out) << row.what;
        for (const std::string& w : outWrites) {
            EXPECT_TRUE(!w.empty() && w.back() == '\n' && w.size() <= 65536)
                << row.what << ": a write of " << w.size() << " bytes ends '" << w.substr(w.size() - std::min<std::size_t>(w.size(), 20)) << "'";
        }
        for (const std::string& w : errWrites) EXPECT_TRUE(!w.empty() && w.back() == '\n') << row.what << ": '" << w << "'";
        for (const std::vector<std::string>& message : row.messages) {
            const auto holds = [&](const std::string& w) {
                for (const std::string& piece : message)
                    if (w.find(piece) == std::string::npos) return false;
                return true;
            };
            EXPECT_TRUE(std::any_of(errWrites.begin(), errWrites.end(), holds))
                << row.what << ": no one write holds '" << message.front() << "' whole; the writes:\n" << joined(errWrites);
        }
    }
}

// Warnings that fill standard error's 64 KiB block but for part of the
// error that follows them (four lines: the block and callback, the
// identifier, the text, the values): the error goes out whole in the
// write after the block's, wherever in it the block would end. The
// warnings (one per source that nothing reads, recorded at the setup) are
// lengthened by the name of one source, which each warning names three
// times.
TEST_F(CorvanStreams, AMessageThatDoesNotFitWhatIsLeftOfTheBlockGoesOutWholeAfterIt) {
    const auto model = [](std::size_t pad) {
        std::string blocks;
        for (int k = 0; k < 400; ++k) {
            char name[8];
            std::snprintf(name, sizeof name, "u%04d", k);
            blocks += R"({"name": ")" + std::string(name) + R"(", "source": {"values": "[1 2]"}},)";
        }
        return R"({"steps": 1, "blocks": [)" + blocks + R"({"name": "p)" + std::string(pad, 'x') +
               R"(", "source": {"values": "[1 2]"}},
          {"name": "tx", "source": {"values": "[1 0 1 1]", "frameSize": 4, "frameBased": true}},
          {"name": "rx", "source": {"values": "[1 0 1]", "frameSize": 3, "frameBased": true}},
          {"name": "ber", "block": "blkbitcount", "parameters": ["1", "0", "1", "[]", "2", "''", "0", "0", "100", "1000"]},
          {"name": "out", "sink": {}}],
          "connections": [{"from": "tx", "to": "ber:0"}, {"from": "rx", "to": "ber:1"}, {"from": "ber", "to": "out"}]})";
    };
    const std::string start = "Error in block 'ber' (mdlSetWorkWidths)\n";
    const std::string end = "Rx input 1 is [3x1]\n";
    // Where the error stands in all that standard error received, and its length.
    const auto errorAt = [&](const std::string& all) {
        const std::size_t at = all.find(start);
        const std::size_t stop = all.find(end, at);
        return std::make_pair(at, at == std::string::npos || stop == std::string::npos ? 0 : stop + end.size() - at);
    };
    const auto run = [&](std::size_t pad, const std::string& name) {
        const fs::path dir = folder(name, {{"m.json", model(pad)}});
        Writes err;
        const StreamRun r = streamCorvan({"run", "m.json"}, dir, {-1, -1, err.end()}, {});
        EXPECT_EQ(r.exitCode, 1) << name;
        return err.finish();
    };
    const auto [before, length] = errorAt(joined(run(1, "reference")));
    ASSERT_GT(length, 200u);
    ASSERT_LT(before + length, 65536u - 3 * 64) << "the warnings must leave room to move the error across the block's end";
    const std::size_t offsets[] = {1, 45, length / 3, length / 2, length - 60, length - 4};
    for (const std::size_t offset : offsets) {
        // The block would end `offset` bytes into the error.
        const std::size_t pad = 1 + (65536 - offset - before) / 3;
        const std::string what = "the block's end " + std::to_string(offset) + " bytes into the error";
        const std::vector<std::string> writes = run(pad, "offset" + std::to_string(offset));
        const auto [at, size] = errorAt(joined(writes));
        ASSERT_EQ(size, length) << what;
        ASSERT_TRUE(at < 65536 && at + size > 65536) << what << ": the error is at " << at;
        for (const std::string& w : writes) EXPECT_TRUE(!w.empty() && w.back() == '\n' && w.size() <= 65536) << what;
        EXPECT_TRUE(std::any_of(writes.begin(), writes.end(),
                                [&](const std::string& w) { return w.find(start) != std::string::npos && w.find(end) != std::string::npos; }))
            << what << ": no one write holds the error whole";
    }
}

// The printed section on a pipe that takes a page at a time: the first
// write stops part way, and a termination sent then takes effect once the
// reader has taken the rest of that write, which ends at a line's end; no
// line comes cut short.
TEST_F(CorvanStreams, APrintedSectionCutShortOnAFullPipeEndsAtALineBeforeASignalEndsTheRun) {
    const std::string model = R"({"steps": 20000, "blocks": [
      {"name": "src", "source": {"values": "[123456.5 3.125]", "cyclic": true}}, {"name": "shown", "sink": {}}],
      "connections": [{"from": "src", "to": "shown"}]})";
    std::string section = "shown:\n";
    for (int k = 0; k < 20000; ++k) section += k % 2 == 0 ? "123456.5\n" : "3.125\n";
    const fs::path dir = folder("cut", {{"m.json", model}});
    TestPipe out(false, false);
    ::fcntl(out.write, F_SETPIPE_SZ, 4096);
    const int capacity = ::fcntl(out.read, F_GETPIPE_SZ);
    const auto [r, all] = terminatedOnceThePipeIsFull({"run", "--quiet", "m.json"}, dir, out);
    EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exitCode;
    EXPECT_GT(all.size(), static_cast<std::size_t>(capacity));
    EXPECT_EQ(section.substr(0, all.size()), all);
    EXPECT_TRUE(!all.empty() && all.back() == '\n') << all.size() << " bytes, ending '" << all.substr(all.size() - std::min<std::size_t>(all.size(), 20)) << "'";
}

// As process 1 of a PID namespace (a container's corvan), which an ending
// signal's default action does not end, every command ends with 128 + the
// signal's number from its start: a run stopped as it opens its model, an
// emit as it loads its block's plug-in, and a run with no sink file as it
// prints; nothing is written.
TEST_F(CorvanStreams, ProcessOneEndsOnASignalFromTheStartOfEveryCommand) {
    const std::string printed = R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
      {"name": "shown", "sink": {}}], "connections": [{"from": "src", "to": "shown"}]})";
    const std::string k3 = R"({"steps": 1, "blocks": [
      {"name": "channel", "source": {"values": "[1 1 1 1]", "frameSize": 4, "frameBased": true}},
      {"name": "decoder", "block": "blkconvdecoder", "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]",
        "[0 2; 0 2; 1 3; 1 3]", "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]},
      {"name": "decoded", "sink": {"file": "out.txt"}}],
      "connections": [{"from": "channel", "to": "decoder"}, {"from": "decoder", "to": "decoded"}]})";
    const struct {
        const char* what;
        std::string model;
        std::vector<std::string> args;
        std::vector<long> calls;
        std::function<bool(pid_t, const struct __ptrace_syscall_info&)> only;
    } rows[] = {
        {"a run reading its model", sinkModel("f.txt", 2, false), {"run", "--quiet", "m.json"}, corvantest::openCalls(),
         corvantest::opening("m.json")},
        {"an emit loading its block", k3, {"emit", "m.json", "generated"}, corvantest::openCalls(),
         corvantest::opening("blkconvdecoder.so")},
        {"a run with no sink file, printing", printed, {"run", "--quiet", "m.json"}, corvantest::writeCalls(),
         corvantest::onDescriptor(1)},
    };
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const fs::path dir = folder(std::to_string(i), {{"m.json", row.model}, {"out.txt", "earlier\n"}});
        const std::vector<std::string> args = corvantest::asProcessOne(row.args);
        if (args.empty()) {
            skipped.push_back(std::string(row.what) + " (this test may not make a PID namespace)");
            continue;
        }
        bool stopped = false;
        const corvantest::ProgramRun r = corvantest::program(
            "/usr/bin/unshare", args, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{row.calls, 1,
                                    [&](pid_t pid) {
                                        stopped = true;
                                        ::kill(pid, SIGTERM);
                                    },
                                    row.only, true});
        if (r.exitCode == 123) {
            skipped.push_back(std::string(row.what) + " (this test may not trace a program)");
            continue;
        }
        EXPECT_TRUE(stopped) << row.what;
        EXPECT_EQ(r.exitCode, 128 + SIGTERM) << row.what << ": signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(corvantest::readAll((dir / "out.txt").string()), "earlier\n") << row.what;
        EXPECT_FALSE(fs::exists(dir / "f.txt")) << row.what;
        EXPECT_FALSE(fs::exists(dir / "generated")) << row.what;
        EXPECT_EQ(temporariesIn(dir), std::vector<std::string>{}) << row.what;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(rows) << " rows skipped: " << names;
    }
}

}  // namespace
