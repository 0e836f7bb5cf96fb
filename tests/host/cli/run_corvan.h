// Runs the built `corvan` program (or another program) and collects what it
// prints and returns.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace corvantest {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    long peakKiB = 0;  // the program's peak resident memory
    int signal = 0;    // the signal that ended the program (exitCode is then -1)
};

inline std::string readAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Another user to run a program as (the caller must be root).
struct RunAs {
    uid_t uid;
    gid_t gid;
};

// A pipe whose buffer is already full: a program that writes to it (or
// flushes its buffered output at exit) waits there until a signal ends it.
struct FullPipe {
    int fds[2] = {-1, -1};
    FullPipe() {
        if (::pipe(fds) != 0) return;
        const int flags = ::fcntl(fds[1], F_GETFL);
        ::fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
        const char block[4096] = {};
        while (::write(fds[1], block, sizeof block) > 0) {
        }
        ::fcntl(fds[1], F_SETFL, flags);
    }
    ~FullPipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
};

// Where the program's standard output goes: a file the run collects, the
// device that is always full, nowhere (closed), or a file that may grow to
// 64 KiB only (a write beyond fails with "File too large", as on a full disk).
enum class Stdout { captured, full, closed, limitedTo64KiB };

// Runs the program `exe` with the arguments (in the folder `cwd` when given,
// as the user `as` when given; exit code 125 where that user cannot be taken).
// `meanwhile`, when given, is called with the program's process id while it
// runs; the program's standard output is then a full pipe, so that it cannot
// end before `meanwhile` has sent it a signal, once it prints (what it
// printed is not kept). `stdoutTo` other than captured: what the program
// printed is not kept either.
inline ProgramRun program(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd = "",
                          const std::optional<RunAs>& as = std::nullopt,
                          const std::function<void(pid_t)>& meanwhile = {}, Stdout stdoutTo = Stdout::captured) {
    char outPath[] = "/tmp/corvan_cli_out_XXXXXX";
    char errPath[] = "/tmp/corvan_cli_err_XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    ProgramRun r;
    if (outFd < 0 || errFd < 0) return r;
    std::optional<FullPipe> stalled;
    if (meanwhile) stalled.emplace();
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (as && (setgroups(0, nullptr) != 0 || setgid(as->gid) != 0 || setuid(as->uid) != 0)) _exit(125);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        dup2(stalled ? stalled->fds[1] : outFd, 1);
        if (stdoutTo == Stdout::full) {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0) _exit(124);
            dup2(full, 1);
        }
        if (stdoutTo == Stdout::closed) close(1);
        if (stdoutTo == Stdout::limitedTo64KiB) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit {65536, 65536};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        dup2(errFd, 2);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    if (pid > 0 && meanwhile) meanwhile(pid);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    r.peakKiB = usage.ru_maxrss;
    close(outFd);
    close(errFd);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    unlink(outPath);
    unlink(errPath);
    return r;
}

// Runs CORVAN_EXE with the arguments (in the folder `cwd` when given, as
// the user `as` when given, `meanwhile` and `stdoutTo` as for program).
inline ProgramRun corvan(const std::vector<std::string>& args, const std::string& cwd = "",
                         const std::optional<RunAs>& as = std::nullopt,
                         const std::function<void(pid_t)>& meanwhile = {}, Stdout stdoutTo = Stdout::captured) {
    return program(CORVAN_EXE, args, cwd, as, meanwhile, stdoutTo);
}

}  // namespace corvantest
