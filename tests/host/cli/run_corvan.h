// Runs the built `corvan` program (or another program) and collects what it
// prints and returns.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/user.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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
// 64 KiB only (a write beyond fails with "File too large", as on a full disk);
// appended to log.txt in the program's folder (created where missing); a
// pipe that nobody reads any more (a write there raises SIGPIPE). Or
// captured, with every file the program writes limited to 1 KiB and the
// file-size signal SIGXFSZ at its default action (`ulimit -f 1`).
enum class Stdout { captured, full, closed, limitedTo64KiB, appendedToLog, brokenPipe, fileSizeLimited };

// Stops the program, traced, when it enters the n-th (from 1) of the system
// calls `calls` it makes, calls `atStop` with its process id, and lets it go
// on untraced: a signal or a look at its files at one exact moment of its
// work. The program exits with 123 where it cannot be traced. With `only`,
// only the calls it accepts count (opening, onDescriptor); with
// `children`, also the calls of the processes the program starts (the
// program that `unshare --fork` runs), atStop then getting the id of the
// process that made the call. With `failWith`, the call is not made: it
// fails with that errno, as the system would fail it (once; with
// `fromThereOn`, that call and every later one that counts, the program
// then staying traced to its end, without the leak check of a sanitizer
// build, which cannot trace a traced program). atStop may be empty. With
// `filtered`, only the calls `calls` stop the program (a seccomp filter
// traps them), which then stays traced to its end, as with fromThereOn: for
// a program that makes many other calls, which no longer stop it twice each.
struct SyscallStop {
    std::vector<long> calls;
    int nth = 1;
    std::function<void(pid_t)> atStop;
    std::function<bool(pid_t, const struct __ptrace_syscall_info&)> only = {};
    bool children = false;
    int failWith = 0;
    bool fromThereOn = false;
    bool filtered = false;
};

// Whether this machine lets a test fail a system call of a traced program.
inline bool canFailSystemCalls() {
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

// The system calls that rename a file, and those that set a file's owner or mode.
inline std::vector<long> renameCalls() {
    return {
#ifdef SYS_rename
        SYS_rename,
#endif
        SYS_renameat, SYS_renameat2};
}
inline std::vector<long> modeCalls() { return {SYS_fchown, SYS_fchmod, SYS_fchmodat, SYS_fchownat}; }
// Those that wait for a descriptor, that write, and that open a file.
inline std::vector<long> pollCalls() {
    return {
#ifdef SYS_poll
        SYS_poll,
#endif
        SYS_ppoll};
}
inline std::vector<long> writeCalls() { return {SYS_write}; }
inline std::vector<long> openCalls() {
    return {
#ifdef SYS_open
        SYS_open,
#endif
        SYS_openat};
}

// Those that ask whether a file may be used.
inline std::vector<long> accessCalls() {
    return {
#ifdef SYS_access
        SYS_access,
#endif
        SYS_faccessat, SYS_faccessat2};
}

// The path a stopped call of a traced process opens (or asks about, as
// accessCalls do); "" for another call.
inline std::string openedPath(pid_t pid, const struct __ptrace_syscall_info& info);

// Calls that open a path ending so (open, openat; access and faccessat too).
inline std::function<bool(pid_t, const struct __ptrace_syscall_info&)> opening(const std::string& ending) {
    return [ending](pid_t pid, const struct __ptrace_syscall_info& info) { return openedPath(pid, info).ends_with(ending); };
}

// Calls on a descriptor (their first argument): the number, or where it is
// -1, whatever descriptor is open on the file `path` then.
inline std::function<bool(pid_t, const struct __ptrace_syscall_info&)> onDescriptor(int fd, const std::string& path = "") {
    return [fd, path](pid_t pid, const struct __ptrace_syscall_info& info) {
        if (fd >= 0) return info.entry.args[0] == static_cast<unsigned long long>(fd);
        char target[4096] = {};
        const std::string entry = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]);
        return ::readlink(entry.c_str(), target, sizeof target - 1) > 0 && path == target;
    };
}

// The text at an address of a stopped traced process (a path a call takes).
inline std::string textAt(pid_t pid, unsigned long long at) {
    std::string text;
    for (; at != 0 && text.size() < 4096; at += sizeof(long)) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(at), nullptr);
        if (errno != 0) break;
        const char* bytes = reinterpret_cast<const char*>(&word);
        for (std::size_t k = 0; k < sizeof word; ++k) {
            if (bytes[k] == '\0') return text;
            text += bytes[k];
        }
    }
    return text;
}

inline std::string openedPath(pid_t pid, const struct __ptrace_syscall_info& info) {
    unsigned long long at = 0;
#ifdef SYS_open
    if (static_cast<long>(info.entry.nr) == SYS_open) at = info.entry.args[0];
#endif
#ifdef SYS_access
    if (static_cast<long>(info.entry.nr) == SYS_access) at = info.entry.args[0];
#endif
    const long nr = static_cast<long>(info.entry.nr);
    if (nr == SYS_openat || nr == SYS_faccessat || nr == SYS_faccessat2) at = info.entry.args[1];
    return textAt(pid, at);
}

// The name a stopped call of a traced process renames to (rename, renameat,
// renameat2; the second name of an exchange); "" for another call.
inline std::string renamedTo(pid_t pid, const struct __ptrace_syscall_info& info) {
    const long nr = static_cast<long>(info.entry.nr);
    unsigned long long at = 0;
#ifdef SYS_rename
    if (nr == SYS_rename) at = info.entry.args[1];
#endif
    if (nr == SYS_renameat || nr == SYS_renameat2) at = info.entry.args[3];
    return textAt(pid, at);
}

// At the entry of a traced process's system call (`trapped`: at a stop
// that a seccomp filter made there): the call is skipped and returns
// -error, as a failure of the system would.
inline void failCurrentCall(pid_t pid, int error, bool trapped = false) {
#if defined(__x86_64__)
    ptrace(PTRACE_POKEUSER, pid, reinterpret_cast<void*>(offsetof(struct user, regs.orig_rax)), reinterpret_cast<void*>(-1L));
    if (!trapped) {  // the result is given at the call's exit
        int status = 0;
        ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
        if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) return;
    }
    ptrace(PTRACE_POKEUSER, pid, reinterpret_cast<void*>(offsetof(struct user, regs.rax)),
           reinterpret_cast<void*>(static_cast<long>(-error)));
#else
    (void)pid;
    (void)error;
    (void)trapped;
#endif
}

// A seccomp filter that hands the calls to the tracer and lets every other
// call through (made before a fork, installed in the child).
inline std::vector<struct sock_filter> tracingOnly(const std::vector<long>& calls) {
    std::vector<struct sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr))};
    for (std::size_t i = 0; i < calls.size(); ++i)
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(calls[i]), static_cast<__u8>(calls.size() - i), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    return filter;
}

// Follows a traced child (just stopped after its exec), and with
// stop.children the processes it starts, up to the stop asked for; then
// lets each go at its next stop. The child's status where it ended before.
inline std::optional<int> followToStop(pid_t pid, const SyscallStop& stop, struct rusage& usage) {
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFSTOPPED(status)) return status;
    long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL;
    if (stop.children) options |= PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE;
    if (stop.filtered) options |= PTRACE_O_TRACESECCOMP;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(options));
    std::vector<pid_t> traced{pid};
    const auto isTraced = [&](pid_t p) { return std::find(traced.begin(), traced.end(), p) != traced.end(); };
    const auto forget = [&](pid_t p) { traced.erase(std::remove(traced.begin(), traced.end(), p), traced.end()); };
    int seen = 0, deliver = 0;
    bool stopped = false;  // the stop has come: each process goes untraced at its next stop
    for (pid_t who = pid;;) {
        // (A filtered process stays traced: its filter fails the calls it traps where no tracer is.)
        if (who != 0 && stopped && !stop.filtered) {
            ptrace(PTRACE_DETACH, who, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
            forget(who);
            if (traced.empty()) return std::nullopt;
        } else if (who != 0) {
            ptrace(stop.filtered ? PTRACE_CONT : PTRACE_SYSCALL, who, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
        }
        deliver = 0;
        struct rusage its {};
        who = wait4(stop.children ? -1 : pid, &status, __WALL, &its);
        if (who < 0) return status;
        if (who == pid) usage = its;
        if (!WIFSTOPPED(status)) {
            if (who == pid) return status;
            forget(who);
            if (stopped && traced.empty()) return std::nullopt;
            who = 0;  // none to let go on
            continue;
        }
        if (!isTraced(who)) {  // a new child, at its first stop
            traced.push_back(who);
            continue;
        }
        const bool trapped = (status >> 8) == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8));
        if ((status >> 16) != 0 && !trapped) continue;  // a fork or clone: its child comes with a stop of its own
        if (!trapped && WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status) == SIGTRAP || WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        if (stopped) continue;
        struct __ptrace_syscall_info info {};
        // (The entry's number and arguments stand where a trapped call's do.)
        if (ptrace(PTRACE_GET_SYSCALL_INFO, who, reinterpret_cast<void*>(sizeof info), &info) <= 0 ||
            info.op != (trapped ? PTRACE_SYSCALL_INFO_SECCOMP : PTRACE_SYSCALL_INFO_ENTRY))
            continue;
        bool counted = false;
        for (const long call : stop.calls) counted = counted || static_cast<long>(info.entry.nr) == call;
        if (counted && stop.only) counted = stop.only(who, info);
        if (counted && (++seen == stop.nth || (stop.fromThereOn && seen > stop.nth))) {
            if (stop.atStop && seen == stop.nth) stop.atStop(who);
            if (stop.failWith != 0) failCurrentCall(who, stop.failWith, trapped);
            stopped = !(stop.failWith != 0 && stop.fromThereOn);
        }
    }
}

// The processes that wait for a lock (flock, or a lock of fcntl) on one of
// the files or folders, as /proc/locks shows them, each once: the file is
// read in pieces while other programs take and drop locks, so a line may be
// read twice.
inline std::vector<pid_t> waitingForLocks(const std::vector<std::string>& paths) {
    std::vector<std::string> inodes;
    for (const std::string& p : paths) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) inodes.push_back(":" + std::to_string(st.st_ino));
    }
    std::vector<pid_t> waiting;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // "N: -> FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE START END" for one that waits
        std::istringstream fields(line);
        std::string number, arrow, kind, advice, access, device;
        long pid = 0;
        if (!(fields >> number >> arrow) || arrow != "->" || !(fields >> kind >> advice >> access >> pid >> device)) continue;
        for (const std::string& inode : inodes)
            if (device.ends_with(inode)) waiting.push_back(static_cast<pid_t>(pid));
    }
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    return waiting;
}

// A program that runs in a thread of its own while the test goes on (a
// second process beside a traced one); joined when the object goes.
class ProgramAlongside {
public:
    explicit ProgramAlongside(std::function<ProgramRun()> run)
        : thread_([this, run = std::move(run)] {
              result_ = run();
              ended_.store(true);
          }) {}
    ~ProgramAlongside() {
        if (thread_.joinable()) thread_.join();
    }
    ProgramAlongside(const ProgramAlongside&) = delete;
    ProgramAlongside& operator=(const ProgramAlongside&) = delete;

    // Returns once a process waits for a lock on one of the folders (true;
    // the program's, where nothing else locks them) or the program has ended
    // (false); false too after ten minutes of neither.
    bool waitsForALockOn(const std::vector<std::string>& folders) {
        for (int wait = 0; wait < 600000 && !ended_.load(); ++wait) {
            if (!waitingForLocks(folders).empty()) return true;
            usleep(1000);
        }
        return false;
    }
    // What the program did, once it has ended.
    const ProgramRun& result() {
        if (thread_.joinable()) thread_.join();
        return result_;
    }

private:
    ProgramRun result_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// The argument vector of execv: the program, the arguments, null. The
// strings stay those of `args`.
inline std::vector<char*> argvOf(const char* exe, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Runs `exe` with the arguments in `dir`, with the environment variables
// `env` set, under an address-space limit of `limitKiB` (0: none) and with no
// core file; its standard output goes to `outPath` (empty: nowhere), its
// standard error to `errPath`.
inline ProgramRun limitedProgram(const char* exe, const std::vector<std::string>& args, const std::string& dir,
                                 const std::vector<std::pair<std::string, std::string>>& env, long limitKiB,
                                 const std::string& outPath, const std::string& errPath) {
    std::vector<char*> argv = argvOf(exe, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int out = ::open(outPath.empty() ? "/dev/null" : outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        const struct rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (limitKiB > 0) {
            const auto bytes = static_cast<rlim_t>(limitKiB) * 1024;
            const struct rlimit limit {bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(exe, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProgramRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (!outPath.empty()) r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
}

// Runs the program `exe` with the arguments (in the folder `cwd` when given,
// as the user `as` when given; exit code 125 where that user cannot be taken).
// `meanwhile`, when given, is called with the program's process id while it
// runs; the program's standard output is then a full pipe, so that it cannot
// end before `meanwhile` has sent it a signal, once it prints (what it
// printed is not kept). `stdoutTo` other than captured and fileSizeLimited:
// what the program printed is not kept either. `stop`, when given: the
// program is traced up to that stop, and runs on untraced.
inline ProgramRun program(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd = "",
                          const std::optional<RunAs>& as = std::nullopt,
                          const std::function<void(pid_t)>& meanwhile = {}, Stdout stdoutTo = Stdout::captured,
                          const std::optional<SyscallStop>& stop = std::nullopt) {
    char outPath[] = "/tmp/corvan_cli_out_XXXXXX";
    char errPath[] = "/tmp/corvan_cli_err_XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    ProgramRun r;
    if (outFd < 0 || errFd < 0) return r;
    std::optional<FullPipe> stalled;
    if (meanwhile) stalled.emplace();
    std::vector<char*> argv = argvOf(exe.c_str(), args);
    int broken[2] = {-1, -1};
    if (stdoutTo == Stdout::brokenPipe && pipe(broken) == 0) close(broken[0]);
    // A program traced to its end cannot look for leaks as it ends (the
    // leak checker must trace it itself).
    std::vector<std::string> environment;
    const bool tracedToTheEnd = stop && (stop->fromThereOn || stop->filtered);
    for (char** e = environ; *e; ++e)
        if (!(tracedToTheEnd && std::string(*e).rfind("ASAN_OPTIONS=", 0) == 0)) environment.emplace_back(*e);
    if (tracedToTheEnd) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<struct sock_filter> filter;
    if (stop && stop->filtered) filter = tracingOnly(stop->calls);
    const struct sock_fprog filterProgram {static_cast<unsigned short>(filter.size()), filter.data()};
    const pid_t pid = fork();
    if (pid == 0) {
        if (as && (setgroups(0, nullptr) != 0 || setgid(as->gid) != 0 || setuid(as->uid) != 0)) _exit(125);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // A signal that dumps core (a quit) leaves no core file behind.
        const struct rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(stalled ? stalled->fds[1] : outFd, 1);
        if (stdoutTo == Stdout::appendedToLog) {
            const int log = open("log.txt", O_WRONLY | O_APPEND | O_CREAT, 0644);
            if (log < 0) _exit(124);
            dup2(log, 1);
        }
        if (stdoutTo == Stdout::brokenPipe) dup2(broken[1], 1);
        if (stdoutTo == Stdout::fileSizeLimited) {
            signal(SIGXFSZ, SIG_DFL);
            const struct rlimit limit {1024, 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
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
        if (stop && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(123);
        if (!filter.empty() && (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filterProgram) != 0))
            _exit(123);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (broken[1] >= 0) close(broken[1]);
    int status = 0;
    struct rusage usage {};
    std::optional<int> ended;
    if (pid > 0 && stop) ended = followToStop(pid, *stop, usage);
    if (pid > 0 && meanwhile) meanwhile(pid);
    if (ended) status = *ended;
    else wait4(pid, &status, 0, &usage);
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
                         const std::function<void(pid_t)>& meanwhile = {}, Stdout stdoutTo = Stdout::captured,
                         const std::optional<SyscallStop>& stop = std::nullopt) {
    return program(CORVAN_EXE, args, cwd, as, meanwhile, stdoutTo, stop);
}

// `corvan` as process 1 of a PID namespace of its own (as in a container):
// the arguments that run it so, where the system lets this test make one
// (root, or user namespaces); empty otherwise.
inline std::vector<std::string> asProcessOne(const std::vector<std::string>& args) {
    static const bool possible = program("/usr/bin/unshare", {"--pid", "--fork", "--mount-proc", "/bin/true"}).exitCode == 0;
    if (!possible) return {};
    std::vector<std::string> all{"--pid", "--fork", "--mount-proc", CORVAN_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// `corvan` run as root without CAP_CHOWN and/or CAP_FOWNER, as in a
// container that drops them: the arguments that run it so through
// /usr/bin/setpriv, where this test runs as root and the program then lacks
// them (as /proc reports); empty otherwise.
inline std::vector<std::string> withoutCapabilities(bool chown, bool fowner, const std::vector<std::string>& args) {
    if (::geteuid() != 0 || (!chown && !fowner)) return {};
    const std::string dropped = std::string(chown ? "-chown" : "") + (chown && fowner ? "," : "") + (fowner ? "-fowner" : "");
    std::vector<std::string> all{"--bounding-set=" + dropped, "--inh-caps=" + dropped};
    std::vector<std::string> probe = all;
    probe.insert(probe.end(), {"/bin/grep", "^CapEff:", "/proc/self/status"});
    const ProgramRun seen = program("/usr/bin/setpriv", probe);
    const std::size_t at = seen.out.find_first_of("0123456789abcdef", 7);
    if (seen.exitCode != 0 || at == std::string::npos) return {};
    const unsigned long long effective = std::stoull(seen.out.substr(at), nullptr, 16);
    const unsigned long long gone = (chown ? 1ull << 0 : 0) | (fowner ? 1ull << 3 : 0);  // CAP_CHOWN, CAP_FOWNER
    if ((effective & gone) != 0) return {};
    all.push_back(CORVAN_EXE);
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The one child of a process (the program that `unshare --fork` runs), once
// it has one; -1 where none came within a minute.
inline pid_t onlyChildOf(pid_t pid) {
    const std::string children = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    for (int wait = 0; wait < 6000; ++wait) {
        long child = 0;
        if (std::ifstream(children) >> child) return static_cast<pid_t>(child);
        usleep(10000);
    }
    return -1;
}

// Calls that look at a file (fstatat and the fstat made with it): those on
// a descriptor (their first argument) open on a file whose path ends so, or
// on a name (their second) that begins and ends so, read from the stopped
// process's memory.
inline std::function<bool(pid_t, const struct __ptrace_syscall_info&)> lookingAt(const std::string& begins,
                                                                              const std::string& ends) {
    return [begins, ends](pid_t pid, const struct __ptrace_syscall_info& info) {
        std::string looked;
        if (static_cast<long>(info.entry.nr) == SYS_newfstatat) looked = textAt(pid, info.entry.args[1]);
        if (looked.empty()) {  // a descriptor's own file
            char name[4096] = {};
            const std::string entry = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]);
            const ssize_t k = ::readlink(entry.c_str(), name, sizeof name - 1);
            looked = k > 0 ? std::string(name, static_cast<std::size_t>(k)) : "";
            const std::size_t slash = looked.rfind('/');
            if (slash != std::string::npos) looked = looked.substr(slash + 1);
        }
        return looked.size() >= begins.size() + ends.size() && looked.starts_with(begins) && looked.ends_with(ends);
    };
}

// The system calls that look at a file by a descriptor or a name.
inline std::vector<long> lookCalls() {
    return {
#ifdef SYS_fstat
        SYS_fstat,
#endif
        SYS_newfstatat};
}

// The looks (lookCalls) at a path from the working folder once the program
// has made `renames` renames (renameCalls), counted with both kinds of call.
inline std::function<bool(pid_t, const struct __ptrace_syscall_info&)> lookingAtAPathAfterRenames(int renames) {
    auto made = std::make_shared<int>(0);
    return [made, renames](pid_t, const struct __ptrace_syscall_info& info) {
        const std::vector<long> renaming = renameCalls();
        if (std::find(renaming.begin(), renaming.end(), static_cast<long>(info.entry.nr)) != renaming.end()) {
            ++*made;
            return false;
        }
        return *made == renames && static_cast<int>(info.entry.args[0]) == AT_FDCWD;
    };
}

// The text holds the fragment, where "{pid}" in the fragment stands for a
// process id (the digits of a hidden name the program makes).
inline bool holdsFragment(const std::string& text, const std::string& fragment) {
    std::vector<std::string> parts{""};
    for (std::size_t at = 0; at < fragment.size();) {
        if (fragment.compare(at, 5, "{pid}") == 0) {
            parts.emplace_back();
            at += 5;
        } else {
            parts.back() += fragment[at++];
        }
    }
    for (std::size_t from = text.find(parts[0]); from != std::string::npos; from = text.find(parts[0], from + 1)) {
        std::size_t at = from + parts[0].size();
        bool whole = true;
        for (std::size_t k = 1; k < parts.size() && whole; ++k) {
            const std::size_t digits = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
            whole = at > digits && text.compare(at, parts[k].size(), parts[k]) == 0;
            at += parts[k].size();
        }
        if (whole) return true;
    }
    return false;
}

// The calls lookingAtAPathAfterRenames counts.
inline std::vector<long> lookAndRenameCalls() {
    std::vector<long> calls = lookCalls();
    for (const long call : renameCalls()) calls.push_back(call);
    return calls;
}

}  // namespace corvantest
