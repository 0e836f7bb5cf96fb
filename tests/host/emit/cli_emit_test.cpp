// corvan emit MODEL FOLDER writes one compilable C file per generating block.
#include <emit/c_emitter.h>
#include <emit/parity.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "inode_flags.h"
#include "program_using_units.h"
#include "run_corvan.h"

namespace fs = std::filesystem;

TEST(CliEmit, WritesTheGeneratedCodeOfEachBlock)
{
    const fs::path dir = fs::temp_directory_path() / ("corvan_cli_emit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string cmd = std::string(CORVAN_EXE) + " emit " + MODELS_DIR + "/acc.json " + dir.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(dir / "acc.c");
    ASSERT_TRUE(f.good());
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string c = ss.str();
    EXPECT_NE(c.find("void acc_output(acc_ctx* ctx, const int* taskHits)"), std::string::npos);
    EXPECT_NE(c.find("/* tests/host/emit/cgacc:"), std::string::npos);
    EXPECT_NO_THROW(emit::CompiledBlock(c, "acc"));
    fs::remove_all(dir);
}

TEST(CliEmit, RefusesAMissingModel)
{
    const std::string cmd = std::string(CORVAN_EXE) + " emit > /dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

// A failed emit leaves the file system as it found it: every file and folder
// that was there keeps its content, mode and owner, nothing is removed, and
// no partial or temporary file remains. An emit that writes, even one ended
// by a signal while it writes, replaces exactly its own files, and each
// keeps the mode (and, where root emits, the owner) of the file it replaces.
// The emits run as an unprivileged user, so that mode bits matter.
namespace {

// A model with one cgacc block per name, each with the given gain.
std::string accBlocksModel(const std::vector<std::string>& names, const std::string& gain) {
    std::string blocks = R"({"name": "src", "source": {"values": "[1 2 3 4]", "frameSize": 2}})";
    std::string connections;
    for (const std::string& n : names) {
        blocks += R"(, {"name": ")" + n + R"(", "block": "cgacc", "parameters": [")" + gain + R"(", "0", "0"]})";
        blocks += R"(, {"name": "out_)" + n + R"(", "sink": {"print": false}})";
        connections += std::string(connections.empty() ? "" : ", ") + R"({"from": "src", "to": ")" + n + R"("}, {"from": ")" + n +
                       R"(", "to": "out_)" + n + R"("})";
    }
    return R"({"steps": 1, "blocks": [)" + blocks + R"(], "connections": [)" + connections + "]}";
}

// Every entry below a folder: its type, mode, owner and content (a link's
// target).
std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const fs::file_status st = e.symlink_status();
        struct stat owner {};
        ::lstat(e.path().c_str(), &owner);
        std::string what = std::to_string(static_cast<int>(st.type())) + " " + std::to_string(static_cast<int>(st.permissions())) +
                           " " + std::to_string(owner.st_uid) + ":" + std::to_string(owner.st_gid) + " ";
        if (fs::is_symlink(st)) what += fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(st)) what += corvantest::readAll(e.path().string());
        tree[e.path().lexically_relative(root).string()] = what;  // a link's own name, not its target's
    }
    return tree;
}

// The user the emits run as: "nobody" where the test runs as root (its
// folders made writable for it), the test's own user otherwise.
struct EmitUser {
    std::optional<corvantest::RunAs> as;
    bool available = true;
};

EmitUser unprivilegedUser() {
    if (::geteuid() != 0) return {};
    const struct passwd* pw = ::getpwnam("nobody");
    if (!pw) return {std::nullopt, false};
    return {corvantest::RunAs{pw->pw_uid, pw->pw_gid}, true};
}

void writeText(const fs::path& path, const std::string& text, fs::perms mode) {
    std::ofstream(path) << text;
    fs::permissions(path, mode);
}

// The folder "out" in d, which every user may write.
void outFolderForAll(const fs::path& d) {
    fs::create_directory(d / "out");
    fs::permissions(d / "out", fs::perms::all);
}

constexpr fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

constexpr fs::perms readWriteForAll = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

// The user of the case's emit where it is not the fixture's: root over
// another user's files, or the test's own user (root or not).
enum class EmitBy { fixtureUser, rootOverAnotherUsersFiles, testsOwnUser };

// When the case's signal comes, or the moment the case looks at the folder.
enum class EmitMoment {
    firstTemporary,   // once the emit's first temporary is in the folder
    secondRename,     // as the emit renames its second file
    thirdRename,      // as the emit renames its third file
    firstModeChange,  // the temporaries are looked at as the first takes its lasting mode
};

struct EmitFilesCase {
    const char* what;
    std::vector<std::string> blocks;
    void (*prepare)(const fs::path& dir);  // the user's files, made in the case's folder
    const char* folder;
    const char* message;  // of a failed emit ("{dir}" for the case's folder); nullptr where the emit writes its files
    int signal = 0;       // sent to the emit at `moment`
    EmitBy by = EmitBy::fixtureUser;
    EmitMoment moment = EmitMoment::firstTemporary;
    bool processOne = false;  // the emit is process 1 of a PID namespace of its own
    corvantest::Stdout stdoutTo = corvantest::Stdout::captured;
    // Why the case cannot be made here (what it needs), or nullptr.
    const char* (*unavailable)() = nullptr;
    // A change to the case's folder at `moment` (a second rename, or a first
    // mode change: during the run), and what undoes it once the emit ended,
    // so that the folder then holds what it held before, where the emit
    // changed nothing.
    void (*change)(const fs::path& dir) = nullptr;
    void (*undo)(const fs::path& dir) = nullptr;
};

// Files of the test's user, given to the user the emits run as (where that
// is another user: "nobody").
void giveToEmitUser(const std::vector<fs::path>& files) {
    const EmitUser user = unprivilegedUser();
    if (!user.as) return;
    for (const fs::path& f : files) ASSERT_EQ(::chown(f.c_str(), user.as->uid, user.as->gid), 0) << f;
}

const char* unlessRoot() { return ::geteuid() == 0 ? nullptr : "root, to make a file another user's"; }

const char* unlessAppendOnlyFolders() {
    const fs::path probe = fs::temp_directory_path() / ("corvan_emit_flag_" + std::to_string(::getpid()));
    fs::create_directories(probe);
    const bool may = testsupport::setInodeFlag(probe.string(), FS_APPEND_FL, true) &&
                     testsupport::setInodeFlag(probe.string(), FS_APPEND_FL, false);
    fs::remove(probe);
    return may ? nullptr : "the capability to make a folder append-only";
}

const char* unlessImmutableFiles() {
    const fs::path probe = fs::temp_directory_path() / ("corvan_emit_flag_" + std::to_string(::getpid()));
    std::ofstream(probe) << "probe\n";
    const bool may = testsupport::setInodeFlag(probe.string(), FS_IMMUTABLE_FL, true) &&
                     testsupport::setInodeFlag(probe.string(), FS_IMMUTABLE_FL, false);
    fs::remove(probe);
    return may ? nullptr : "the capability to make a file immutable";
}

const char* unlessDevices() {
    const fs::path probe = fs::temp_directory_path() / ("corvan_emit_device_" + std::to_string(::getpid()));
    const bool may = ::mknod(probe.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    fs::remove(probe);
    return may ? nullptr : "the capability to make a device";
}

const char* unlessProcessOne() {
    return corvantest::asProcessOne({}).empty() ? "the right to make a PID namespace" : nullptr;
}

// Waits until a hidden temporary is made in the folder that `watch` watches,
// or the process `pid` has ended.
bool awaitEmitTemporary(int watch, pid_t pid) {
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool seen = false;
    for (;;) {
        pollfd fds[] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
        if (::poll(fds, 2, 60000) <= 0 || (fds[1].revents & POLLIN)) break;
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n && !seen;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            const std::string name = e->len > 0 ? e->name : "";
            seen = name.size() > 4 && name.front() == '.' && name.ends_with(".tmp");
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        if (seen || n <= 0) break;
    }
    if (ended >= 0) ::close(ended);
    return seen;
}

// The blocks' files as an emit of the model into a new folder writes them.
std::map<std::string, std::string> filesOfAnEmit(const fs::path& scratch, const std::string& model) {
    fs::create_directories(scratch);
    std::ofstream(scratch / "m.json") << model;
    const corvantest::ProgramRun r = corvantest::corvan({"emit", "m.json", "out"}, scratch.string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(scratch / "out")) files[e.path().filename()] = corvantest::readAll(e.path());
    return files;
}

// What stat (following a symbolic link) or lstat gives for a path, where it exists.
struct EmitTargetStat {
    bool exists = false;
    struct stat st {};
};
EmitTargetStat emitTargetStat(const fs::path& path, bool followLinks) {
    EmitTargetStat s;
    s.exists = (followLinks ? ::stat(path.c_str(), &s.st) : ::lstat(path.c_str(), &s.st)) == 0;
    return s;
}

class CliEmitFiles : public ::testing::Test {
protected:
    void SetUp() override {
        user_ = unprivilegedUser();
        if (!user_.available) GTEST_SKIP() << "running as root without a user 'nobody' to drop privileges to";
        if (user_.as && corvantest::program("/bin/true", {}, "", user_.as).exitCode == 125)
            GTEST_SKIP() << "running as root where privileges cannot be dropped to 'nobody'";
        root_ = fs::temp_directory_path() / ("corvan_emit_files_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root_, ec))
            if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    // A folder for one case, writable by the emitting user, holding m.json.
    fs::path caseFolder(std::size_t index, const std::string& model) {
        const fs::path dir = root_ / std::to_string(index);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);
        std::ofstream(dir / "m.json") << model;
        return dir;
    }
    corvantest::ProgramRun emit(const fs::path& dir, const std::string& folder) {
        return corvantest::corvan({"emit", "m.json", folder}, dir.string(), user_.as);
    }
    // The case's emit, as its user, sent its signal at its moment.
    corvantest::ProgramRun emit(const fs::path& dir, const EmitFilesCase& c) {
        const std::optional<corvantest::RunAs> as = c.by == EmitBy::fixtureUser ? user_.as : std::nullopt;
        std::vector<std::string> args{"emit", "m.json", c.folder};
        std::string exe = CORVAN_EXE;
        if (c.processOne) {
            args = corvantest::asProcessOne(args);
            exe = "/usr/bin/unshare";
        }
        if (c.moment == EmitMoment::secondRename || c.moment == EmitMoment::thirdRename)
            return corvantest::program(exe, args, dir.string(), as, {}, c.stdoutTo,
                                       corvantest::SyscallStop{corvantest::renameCalls(),
                                                               c.moment == EmitMoment::thirdRename ? 3 : 2, [&](pid_t pid) {
                                           if (c.change) c.change(dir);
                                           if (c.signal != 0) ::kill(pid, c.signal);
                                       }});
        if (c.moment == EmitMoment::firstModeChange)
            return corvantest::program(exe, args, dir.string(), as, {}, c.stdoutTo,
                                       corvantest::SyscallStop{corvantest::modeCalls(), 1, [&](pid_t) {
                                           for (const auto& e : fs::directory_iterator(dir / c.folder))
                                               if (e.path().filename().string().ends_with(".tmp"))
                                                   temporaryModes_[e.path().filename().string()] =
                                                       static_cast<mode_t>(e.symlink_status().permissions());
                                           if (c.change) c.change(dir);
                                       }});
        if (c.signal == 0) return corvantest::program(exe, args, dir.string(), as, {}, c.stdoutTo);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        EXPECT_GE(::inotify_add_watch(watch, (dir / c.folder).c_str(), IN_CREATE), 0) << c.what;
        const corvantest::ProgramRun r = corvantest::program(exe, args, dir.string(), as, [&](pid_t pid) {
            if (c.processOne) pid = corvantest::onlyChildOf(pid);
            EXPECT_TRUE(awaitEmitTemporary(watch, pid)) << c.what << ": no temporary seen";
            ::kill(pid, c.signal);
        });
        ::close(watch);
        return r;
    }

    EmitUser user_;
    fs::path root_;
    std::map<std::string, mode_t> temporaryModes_;  // at the first mode change of a firstModeChange case
};

TEST_F(CliEmitFiles, AnEmitChangesAllItsFilesOrNothing) {
    std::vector<std::string> manyBlocks;
    for (int i = 0; i < 40; ++i) manyBlocks.push_back("b" + std::to_string(i));
    // Block names whose files' names are as long as a name may be, and one more.
    const long nameMax = ::pathconf(root_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 40);
    const std::string longest(static_cast<std::size_t>(nameMax) - 2, 'n'), tooLong = longest + "n";
    const std::string tooLongMessage = "corvan emit: cannot write 'out/" + tooLong + ".c': File name too long (a name in this folder has at most " +
                                       std::to_string(nameMax) + " bytes, this one has " + std::to_string(nameMax + 1) + ")\n";
    const EmitFilesCase cases[] = {
        {"the user's read-only decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "decoder.c", "the user's\n", readOnly);
         },
         "out", "corvan emit: cannot write 'out/decoder.c': Permission denied\n"},
        {"the user's a.c and a read-only b.c", {"a", "b"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "a.c", "the user's a\n", fs::perms::all);
             writeText(d / "out" / "b.c", "the user's b\n", readOnly);
         },
         "out", "corvan emit: cannot write 'out/b.c': Permission denied\n"},
        {"an empty folder named decoder.c", {"decoder"},
         [](const fs::path& d) {
             fs::create_directories(d / "out" / "decoder.c");
             fs::permissions(d / "out", fs::perms::all);
         },
         "out", "corvan emit: cannot write 'out/decoder.c': Is a directory\n"},
        {"a dangling symbolic link as the folder", {"decoder"},
         [](const fs::path& d) { fs::create_symlink("missing", d / "out"); }, "out",
         "corvan emit: cannot create the folder 'out': a symbolic link to 'missing', which does not exist\n"},
        {"a folder the user may not write", {"decoder"},
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
             if (::geteuid() != 0) fs::permissions(d / "out", fs::perms::owner_write, fs::perm_options::remove);
         },
         "out/sub", "corvan emit: cannot create the folder 'out/sub': Permission denied\n"},
        {"an emit interrupted while it writes", manyBlocks,
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b7.c", "the user's b7\n", readWriteForAll);
             writeText(d / "out" / "notes.txt", "the user's notes\n", readOnly);
         },
         "out", nullptr, SIGINT},
        {"an emit terminated while it writes", manyBlocks,
         [](const fs::path& d) {
             outFolderForAll(d);
         },
         "out", nullptr, SIGTERM},
        {"a symbolic link named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "mine.c", "the user's\n", readWriteForAll);
             fs::create_symlink("mine.c", d / "out" / "decoder.c");
         },
         "out", nullptr},
        {"root's emit over another user's decoder.c", {"decoder"},
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             writeText(d / "out" / "decoder.c", "nobody's\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             const struct passwd* pw = ::getpwnam("nobody");
             ASSERT_NE(pw, nullptr);
             ASSERT_EQ(::chown((d / "out" / "decoder.c").c_str(), pw->pw_uid, pw->pw_gid), 0);
         },
         "out", nullptr, 0, EmitBy::rootOverAnotherUsersFiles},
        {"file names as long as the folder takes", {longest, longest.substr(10), "a"},
         [](const fs::path& d) {
             outFolderForAll(d);
         },
         "out", nullptr},
        {"a file name one byte longer", {"a", tooLong},
         [](const fs::path& d) {
             outFolderForAll(d);
         },
         "out", tooLongMessage.c_str()},
        {"a sticky folder holding another user's decoder.c", {"a", "decoder"},
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all | fs::perms::sticky_bit);
             writeText(d / "out" / "decoder.c", "root's\n", readWriteForAll);
         },
         "out",
         "corvan emit: cannot write 'out/decoder.c': Operation not permitted (the folder 'out' is sticky and the file "
         "belongs to another user: only its owner may replace it)\n",
         0, EmitBy::fixtureUser, EmitMoment::firstTemporary, false, corvantest::Stdout::captured, unlessRoot},
        {"an append-only folder", {"a"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "a.c", "the user's\n", readWriteForAll);
             testsupport::setInodeFlag((d / "out").string(), FS_APPEND_FL, true);
         },
         "out",
         "corvan emit: cannot write 'out/a.c': Operation not permitted (the folder 'out' is append-only: no file in it can "
         "be renamed or removed)\n",
         0, EmitBy::fixtureUser, EmitMoment::firstTemporary, false, corvantest::Stdout::captured, unlessAppendOnlyFolders},
        {"an emit interrupted at its second rename", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", readWriteForAll);
         },
         "out", nullptr, SIGINT, EmitBy::fixtureUser, EmitMoment::secondRename},
        {"a symbolic link to /dev/null named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             fs::create_symlink("/dev/null", d / "out" / "decoder.c");
         },
         "out", nullptr},
        {"a symbolic link to /dev/full named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             fs::create_symlink("/dev/full", d / "out" / "decoder.c");
         },
         "out", nullptr},
        {"a FIFO named decoder.c", {"a", "decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             ASSERT_EQ(::mkfifo((d / "out" / "decoder.c").c_str(), 0666), 0);
         },
         "out", "corvan emit: cannot write 'out/decoder.c': a FIFO stands at this name (only a regular file or a symbolic link is replaced)\n"},
        {"a socket named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un at{};
             at.sun_family = AF_UNIX;
             const std::string path = (d / "out" / "decoder.c").string();
             ASSERT_LT(path.size(), sizeof at.sun_path);
             path.copy(at.sun_path, path.size());
             ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
             ::close(sock);
         },
         "out", "corvan emit: cannot write 'out/decoder.c': a socket stands at this name (only a regular file or a symbolic link is replaced)\n"},
        {"a device named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             ASSERT_EQ(::mknod((d / "out" / "decoder.c").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
         },
         "out", "corvan emit: cannot write 'out/decoder.c': a character device stands at this name (only a regular file or a symbolic link is replaced)\n",
         0, EmitBy::fixtureUser, EmitMoment::firstTemporary, false, corvantest::Stdout::captured, unlessDevices},
        {"an emit beyond the file-size limit", {"a", "b"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "a.c", "the user's a\n", readWriteForAll);
         },
         "out", "corvan emit: cannot write 'out/a.c': File too large\n", 0, EmitBy::fixtureUser, EmitMoment::firstTemporary,
         false, corvantest::Stdout::fileSizeLimited},
        {"an emit quit (Ctrl-\\) at its second rename", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
         },
         "out", nullptr, SIGQUIT, EmitBy::fixtureUser, EmitMoment::secondRename},
        {"an emit that is process 1, terminated while it writes", manyBlocks,
         [](const fs::path& d) {
             outFolderForAll(d);
         },
         "out", nullptr, SIGTERM, EmitBy::testsOwnUser, EmitMoment::firstTemporary, true, corvantest::Stdout::captured,
         unlessProcessOne},
        {"an emit whose second file's name holds a folder at its rename", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", readWriteForAll);
             writeText(d / "out" / "c.c", "the user's c\n", readWriteForAll);
             giveToEmitUser({d / "out" / "b.c", d / "out" / "c.c"});
         },
         "out", "corvan emit: cannot write 'out/b.c': Is a directory; every file is as it was\n", 0, EmitBy::fixtureUser,
         EmitMoment::secondRename, false, corvantest::Stdout::captured, nullptr,
         [](const fs::path& d) {
             fs::rename(d / "out" / "b.c", d / "b.c.aside");
             fs::create_directories(d / "out" / "b.c" / "in");
         },
         [](const fs::path& d) {
             fs::remove_all(d / "out" / "b.c");
             fs::rename(d / "b.c.aside", d / "out" / "b.c");
         }},
        {"an emit whose folder is renamed while it writes", {"a", "b"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", readWriteForAll);
         },
         "out",
         "corvan emit: cannot write 'out/a.c': No such file or directory (the folder 'out' was moved or removed while the "
         "file was written; it is now '{dir}/moved'); every file is as it was\n",
         0, EmitBy::fixtureUser, EmitMoment::firstModeChange, false, corvantest::Stdout::captured, nullptr,
         [](const fs::path& d) { fs::rename(d / "out", d / "moved"); }, [](const fs::path& d) { fs::rename(d / "moved", d / "out"); }},
        {"an emit whose folder is moved at its last rename", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", readWriteForAll);
         },
         "out",
         "corvan emit: cannot write 'out/a.c': No such file or directory (the folder 'out' was moved or removed while the "
         "files took their names; it is now '{dir}/moved'); every file is as it was\n",
         0, EmitBy::fixtureUser, EmitMoment::thirdRename, false, corvantest::Stdout::captured, nullptr,
         [](const fs::path& d) { fs::rename(d / "out", d / "moved"); }, [](const fs::path& d) { fs::rename(d / "moved", d / "out"); }},
        {"an emit whose folder is reached through a link made to lead elsewhere at its last rename", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", readWriteForAll);
             fs::create_directory_symlink("out", d / "lnk");
         },
         "lnk",
         "corvan emit: cannot write 'lnk/a.c': the symbolic link 'lnk' on its path was changed while the files took their "
         "names: 'lnk' now leads to '{dir}/other', not to the folder '{dir}/out'; every file is as it was\n",
         0, EmitBy::fixtureUser, EmitMoment::thirdRename, false, corvantest::Stdout::captured, nullptr,
         [](const fs::path& d) {
             fs::create_directory(d / "other");
             fs::remove(d / "lnk");
             fs::create_directory_symlink("other", d / "lnk");
         },
         [](const fs::path& d) {
             fs::remove(d / "lnk");
             fs::remove(d / "other");
             fs::create_directory_symlink("out", d / "lnk");
         }},
        {"an emit whose folder's path is made unsearchable at its last rename", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", readWriteForAll);
         },
         "out",
         "corvan emit: cannot write 'out/a.c': Permission denied (the folder 'out' can no longer be reached: '{dir}' on its "
         "path was made unsearchable while the files took their names); every file is as it was\n",
         0, EmitBy::fixtureUser, EmitMoment::thirdRename, false, corvantest::Stdout::captured, nullptr,
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_write); },
         [](const fs::path& d) { fs::permissions(d, fs::perms::all); }},
        {"an emit whose folder is reached through a link, a folder on the path it leads along made unsearchable at its "
         "last rename",
         {"a", "b", "c"},
         [](const fs::path& d) {
             fs::create_directories(d / "far" / "out");
             fs::permissions(d / "far", fs::perms::all);
             fs::permissions(d / "far" / "out", fs::perms::all);
             writeText(d / "far" / "out" / "b.c", "the user's b\n", readWriteForAll);
             fs::create_directory_symlink("far/out", d / "lnk");
         },
         "lnk",
         "corvan emit: cannot write 'lnk/a.c': Permission denied (the folder 'lnk' can no longer be reached: 'far', on the "
         "path that the symbolic link 'lnk' leads along, was made unsearchable while the files took their names); every "
         "file is as it was\n",
         0, EmitBy::fixtureUser, EmitMoment::thirdRename, false, corvantest::Stdout::captured, nullptr,
         [](const fs::path& d) { fs::permissions(d / "far", fs::perms::owner_read | fs::perms::owner_write); },
         [](const fs::path& d) { fs::permissions(d / "far", fs::perms::all); }},
        // A link is replaced itself, whatever it names: only the link is checked.
        {"a symbolic link to a read-only file named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "kept.c", "the user's\n", readOnly);
             fs::create_symlink("kept.c", d / "out" / "decoder.c");
         },
         "out", nullptr},
        {"a symbolic link to an immutable file named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "kept.c", "the user's\n", readWriteForAll);
             testsupport::setInodeFlag((d / "out" / "kept.c").string(), FS_IMMUTABLE_FL, true);
             fs::create_symlink("kept.c", d / "out" / "decoder.c");
         },
         "out", nullptr, 0, EmitBy::fixtureUser, EmitMoment::firstTemporary, false, corvantest::Stdout::captured,
         unlessImmutableFiles, nullptr,
         [](const fs::path& d) { testsupport::setInodeFlag((d / "out" / "kept.c").string(), FS_IMMUTABLE_FL, false); }},
        {"a symbolic link to a folder named decoder.c", {"decoder"},
         [](const fs::path& d) {
             fs::create_directories(d / "out" / "sub");
             fs::permissions(d / "out", fs::perms::all);
             writeText(d / "out" / "sub" / "in.c", "the user's\n", readWriteForAll);
             fs::create_symlink("sub", d / "out" / "decoder.c");
         },
         "out", nullptr},
        {"a symbolic link to nothing named decoder.c", {"decoder"},
         [](const fs::path& d) {
             outFolderForAll(d);
             fs::create_symlink("missing.c", d / "out" / "decoder.c");
         },
         "out", nullptr},
        {"temporaries private from their making", {"a", "b", "c"},
         [](const fs::path& d) {
             outFolderForAll(d);
             writeText(d / "out" / "b.c", "the user's b\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
             writeText(d / "out" / "c.c", "the user's c\n", fs::perms::owner_write);
             giveToEmitUser({d / "out" / "b.c", d / "out" / "c.c"});
         },
         "out", nullptr, 0, EmitBy::fixtureUser, EmitMoment::firstModeChange},
    };
    std::map<std::vector<std::string>, std::map<std::string, std::string>> emitted;  // by the blocks of the model
    std::vector<std::string> skipped;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EmitFilesCase& c = cases[i];
        if (c.by == EmitBy::rootOverAnotherUsersFiles && ::geteuid() != 0) continue;  // only root gives files away
        if (const char* needs = c.unavailable ? c.unavailable() : nullptr) {
            skipped.push_back(std::string(c.what) + " (needs " + needs + ")");
            continue;
        }
        const std::string model = accBlocksModel(c.blocks, "2");
        const fs::path dir = caseFolder(i, model);
        c.prepare(dir);
        const auto before = treeOf(dir);
        std::map<std::string, EmitTargetStat> replaced;  // what each file the emit writes had before, a link's target's
        for (const std::string& b : c.blocks) replaced[b + ".c"] = emitTargetStat(dir / c.folder / (b + ".c"), true);
        temporaryModes_.clear();
        const corvantest::ProgramRun r = emit(dir, c);
        testsupport::setInodeFlag((dir / c.folder).string(), FS_APPEND_FL, false);
        if (c.undo) c.undo(dir);
        if (r.exitCode == 123 && c.moment != EmitMoment::firstTemporary) {
            skipped.push_back(std::string(c.what) + " (needs the right to trace a program)");
            continue;
        }
        if (c.message) {
            std::string message = c.message;
            for (auto at = message.find("{dir}"); at != std::string::npos; at = message.find("{dir}"))
                message.replace(at, 5, fs::canonical(dir).string());
            EXPECT_EQ(r.exitCode, 2) << c.what << "\nstderr: " << r.err;
            EXPECT_EQ(r.err, message) << c.what;
            EXPECT_EQ(treeOf(dir), before) << c.what;
            continue;
        }
        if (c.processOne) {
            EXPECT_EQ(r.exitCode, 128 + c.signal) << c.what << ": signal " << r.signal << "\nstderr: " << r.err;
        } else if (c.signal != 0) {
            EXPECT_EQ(r.signal, c.signal) << c.what << ": exit " << r.exitCode << "\nstderr: " << r.err;
        } else {
            EXPECT_EQ(r.exitCode, 0) << c.what << "\nstderr: " << r.err;
        }
        // The emit's own files are all there in full, nothing else changed.
        if (!emitted.count(c.blocks)) emitted[c.blocks] = filesOfAnEmit(root_ / ("emitted_" + std::to_string(i)), model);
        auto after = treeOf(dir);
        auto others = before;
        for (const auto& [name, text] : emitted[c.blocks]) {
            const std::string path = (fs::path(c.folder) / name).string();
            if (!after.count(path)) {
                ADD_FAILURE() << c.what << ": " << path << " missing";
                continue;
            }
            EXPECT_EQ(corvantest::readAll((dir / path).string()), text) << c.what << ": " << path;
            const EmitTargetStat now = emitTargetStat(dir / path, false);
            EXPECT_TRUE(S_ISREG(now.st.st_mode)) << c.what << ": " << path;
            const EmitTargetStat& was = replaced[name];
            if (was.exists && S_ISREG(was.st.st_mode)) {
                EXPECT_EQ(now.st.st_mode & 07777, was.st.st_mode & 07777) << c.what << ": " << path;
            } else {  // a new file, also where a link to no regular file stood
                EXPECT_EQ(now.st.st_mode & 07777, 0666 & ~mask) << c.what << ": " << path;
            }
            if (c.moment == EmitMoment::firstModeChange) {
                const mode_t file = was.exists ? was.st.st_mode & 0777 : 0600;
                bool seen = false;
                for (const auto& [temp, mode] : temporaryModes_) {
                    if (temp.rfind("." + name + ".", 0) != 0) continue;
                    seen = true;
                    EXPECT_EQ(mode & ~(file & 0600), 0u) << c.what << ": " << temp << " " << std::oct << mode;
                }
                EXPECT_TRUE(seen) << c.what << ": no temporary of " << name;
            }
            if (was.exists && c.by == EmitBy::rootOverAnotherUsersFiles) {
                EXPECT_EQ(now.st.st_uid, was.st.st_uid) << c.what << ": " << path;
                EXPECT_EQ(now.st.st_gid, was.st.st_gid) << c.what << ": " << path;
            }
            after.erase(path);
            others.erase(path);
        }
        EXPECT_EQ(after, others) << c.what;
    }
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(cases) << " cases skipped: " << names;
    }
}

// An earlier emit stays byte for byte when the next one cannot write one of
// its files; once it can, the emit replaces both and each keeps its mode.
TEST_F(CliEmitFiles, AnEarlierEmitStaysUntilAllFilesCanBeReplaced) {
    const fs::path dir = caseFolder(0, accBlocksModel({"a", "b"}, "2"));
    fs::create_directory(dir / "out");
    fs::permissions(dir / "out", fs::perms::all);
    ASSERT_EQ(emit(dir, "out").exitCode, 0);
    const std::string earlierA = corvantest::readAll((dir / "out" / "a.c").string());
    fs::permissions(dir / "out" / "b.c", readOnly);
    std::ofstream(dir / "m.json") << accBlocksModel({"a", "b"}, "3");
    const auto before = treeOf(dir);
    const corvantest::ProgramRun failed = emit(dir, "out");
    EXPECT_EQ(failed.exitCode, 2) << failed.err;
    EXPECT_EQ(treeOf(dir), before);

    fs::permissions(dir / "out" / "b.c", fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(dir / "out" / "a.c", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const corvantest::ProgramRun replaced = emit(dir, "out");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "out/a.c\nout/b.c\n");
    const std::string newA = corvantest::readAll((dir / "out" / "a.c").string());
    EXPECT_NE(newA, earlierA);
    EXPECT_NE(newA.find(" *   0: 3\n"), std::string::npos) << newA.substr(0, 600);
    EXPECT_EQ(fs::status(dir / "out" / "a.c").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 2);
}

// An emit that fails puts back only what is still its own: its second rename
// is made to fail, and at that call another program (not an emit, which
// waits for this emit's commit to end) replaces the files of the same names
// in the folder. The other program's files stay, and the message says so
// and names where the earlier a.c is kept.
TEST_F(CliEmitFiles, APutBackLeavesWhatAnotherProgramWroteMeanwhile) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const std::map<std::string, std::string> others = filesOfAnEmit(root_ / "others", accBlocksModel({"a", "b"}, "3"));
    for (const bool aExists : {true, false}) {
        const fs::path dir = caseFolder(aExists ? 0 : 1, accBlocksModel({"a", "b"}, "2"));
        outFolderForAll(dir);
        if (aExists) writeText(dir / "out" / "a.c", "the user's a\n", readWriteForAll);
        writeText(dir / "out" / "b.c", "the user's b\n", readWriteForAll);
        const auto replaceAsAnotherProgram = [&](pid_t) {
            for (const auto& [name, text] : others) {
                std::ofstream(dir / "another.c") << text;
                fs::rename(dir / "another.c", dir / "out" / name);
            }
        };
        const corvantest::ProgramRun r = corvantest::program(
            CORVAN_EXE, {"emit", "m.json", "out"}, dir.string(), user_.as, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{corvantest::renameCalls(), 2, replaceAsAnotherProgram, {}, false, EPERM});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        std::map<std::string, std::string> hidden, visible;
        for (const auto& e : fs::directory_iterator(dir / "out"))
            (e.path().filename().string()[0] == '.' ? hidden : visible)[e.path().filename().string()] = corvantest::readAll(e.path());
        EXPECT_EQ(visible, others) << aExists;
        std::string kept;
        if (aExists) {
            ASSERT_EQ(hidden.size(), 1u);
            EXPECT_EQ(hidden.begin()->second, "the user's a\n");
            kept = " (its earlier file stays as 'out/" + hidden.begin()->first + "')";
        } else {
            EXPECT_EQ(hidden, (std::map<std::string, std::string>{}));
        }
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err, "corvan emit: cannot write 'out/b.c': Operation not permitted; putting the files back failed too: "
                         "'out/a.c' is another process's file, which took its name meanwhile and stays" + kept +
                             ", 'out/b.c' is as it was\n");
        EXPECT_EQ(r.out, "");
    }
}

// Another emit into the same folder while an emit's commit lasts waits
// until that commit has ended, its put-back included, so a put-back never
// meets a file the other emit wrote: the other emit starts as this one
// renames its first file (every file kept, none renamed yet), and this one
// goes on once the other waits for the folder's lock; then this emit's
// last rename fails. It puts every file back and says so; then the other
// emit writes its files, exit 0, and they stay. With the files kept by
// second names, and with new names.
TEST_F(CliEmitFiles, AnotherEmitWritesOnlyOnceAFailingEmitHasPutItsFilesBack) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const std::map<std::string, std::string> others = filesOfAnEmit(root_ / "others", accBlocksModel({"a", "b"}, "3"));
    for (const bool exist : {true, false}) {
        const fs::path dir = caseFolder(exist ? 0 : 1, accBlocksModel({"a", "b"}, "2"));
        std::ofstream(dir / "other.json") << accBlocksModel({"a", "b"}, "3");
        outFolderForAll(dir);
        if (exist) {
            writeText(dir / "out" / "a.c", "the user's a\n", readWriteForAll);
            writeText(dir / "out" / "b.c", "the user's b\n", readWriteForAll);
        }
        std::optional<corvantest::ProgramAlongside> other;
        bool otherWaited = false;
        // Renames to the files' own names: the first starts the other emit; the second, the last, fails.
        auto renames = std::make_shared<int>(0);
        const auto counted = [&, renames](pid_t pid, const struct __ptrace_syscall_info& info) {
            const std::string to = corvantest::renamedTo(pid, info);
            if (to.empty() || to[0] == '.') return false;  // the emit's own hidden names
            if (++*renames == 1) {
                other.emplace([&] { return corvantest::corvan({"emit", "other.json", "out"}, dir.string(), user_.as); });
                otherWaited = other->waitsForALockOn({(dir / "out").string()});
            }
            return *renames == 2;
        };
        const corvantest::ProgramRun r = corvantest::program(
            CORVAN_EXE, {"emit", "m.json", "out"}, dir.string(), user_.as, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{corvantest::renameCalls(), 1, {}, counted, false, EPERM});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        ASSERT_TRUE(other.has_value()) << exist;
        const corvantest::ProgramRun& otherEmit = other->result();
        EXPECT_TRUE(otherWaited) << exist << ": the other emit did not wait for this emit's commit";
        EXPECT_EQ(otherEmit.exitCode, 0) << exist << "\n" << otherEmit.err;
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err, "corvan emit: cannot write 'out/b.c': Operation not permitted; every file is as it was\n");
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir / "out")) files[e.path().filename()] = corvantest::readAll(e.path());
        EXPECT_EQ(files, others) << exist;  // and nothing hidden
    }
}

// An emit that waits for another's commit ends at once on an ending
// signal: it takes its turn in the folder before it makes any file, so it
// leaves nothing, and the first emit's files stay. Here it waits while the
// first emit is stopped at its first rename, and an interrupt ends it there.
TEST_F(CliEmitFiles, AnEmitThatWaitsForAnotherCommitEndsAtOnceOnASignal) {
    const std::map<std::string, std::string> firsts = filesOfAnEmit(root_ / "firsts", accBlocksModel({"a", "b"}, "2"));
    const fs::path dir = caseFolder(0, accBlocksModel({"a", "b"}, "2"));
    std::ofstream(dir / "other.json") << accBlocksModel({"a", "b"}, "3");
    outFolderForAll(dir);
    std::optional<corvantest::ProgramRun> otherEmit;
    std::vector<pid_t> waiting;
    const corvantest::ProgramRun r = corvantest::program(
        CORVAN_EXE, {"emit", "m.json", "out"}, dir.string(), user_.as, {}, corvantest::Stdout::captured,
        corvantest::SyscallStop{corvantest::renameCalls(), 1, [&](pid_t) {
                                    corvantest::ProgramAlongside other(
                                        [&] { return corvantest::corvan({"emit", "other.json", "out"}, dir.string(), user_.as); });
                                    if (!other.waitsForALockOn({(dir / "out").string()})) return;
                                    waiting = corvantest::waitingForLocks({(dir / "out").string()});
                                    for (const pid_t pid : waiting) ::kill(pid, SIGINT);
                                    otherEmit = other.result();  // while the first emit is stopped
                                }});
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    ASSERT_TRUE(otherEmit.has_value());
    EXPECT_EQ(waiting.size(), 1u);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(otherEmit->signal, SIGINT) << otherEmit->exitCode << "\n" << otherEmit->err;
    EXPECT_EQ(otherEmit->out, "");  // the paths are not printed
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "out")) files[e.path().filename()] = corvantest::readAll(e.path());
    EXPECT_EQ(files, firsts);  // and nothing hidden
}

// Two blocks whose generated C would share a name (a file, or a function or
// type of the program the files link into) are refused, naming both blocks
// and the name; nothing is written.
TEST_F(CliEmitFiles, BlocksWhoseGeneratedNamesWouldMeetAreRefused) {
    const struct {
        std::string first, second;
        const char* message;
    } rows[] = {
        {"dec-a", "dec_a", "block 'dec_a', field 'name': blocks 'dec-a' and 'dec_a' would both write the file 'dec_a.c'"},
        {"dec_a", "dec-a", "block 'dec-a', field 'name': blocks 'dec_a' and 'dec-a' would both write the file 'dec_a.c'"},
        {"1x", "v_1x", "block 'v_1x', field 'name': blocks '1x' and 'v_1x' would both write the file 'v_1x.c'"},
        {"cgdec", "b_cgdec", "block 'b_cgdec', field 'name': blocks 'cgdec' and 'b_cgdec' would both define the C function 'b_cgdec_start'"},
        {"NF.x", "b_NF_x", "block 'b_NF_x', field 'name': blocks 'NF.x' and 'b_NF_x' would both define the C function 'b_NF_x_start'"},
        {"\xc3\xa4", "\xc3\xb6", "block '\xc3\xb6', field 'name': blocks '\xc3\xa4' and '\xc3\xb6' would both write the file '__.c'"},
        {"*", "b__", "block 'b__', field 'name': blocks '*' and 'b__' would both define the C function 'b___start'"},
        {"_x", "b__x", "block 'b__x', field 'name': blocks '_x' and 'b__x' would both define the C function 'b__x_start'"},
        {"va", "b_va", "block 'b_va', field 'name': blocks 'va' and 'b_va' would both define the C function 'b_va_start'"},
        {"x\u202e" "a", "x\u2066" "a",
         "block 'x\\u2066a', field 'name': blocks 'x\\u202ea' and 'x\\u2066a' would both write the file 'x___a.c'"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const fs::path dir = caseFolder(i, accBlocksModel({"a", rows[i].first, rows[i].second}, "2"));
        const corvantest::ProgramRun r = emit(dir, "out");
        EXPECT_EQ(r.exitCode, 2) << rows[i].second;
        EXPECT_EQ(r.err, std::string("corvan emit: m.json: ") + rows[i].message +
                             "; rename one of them (docs/generated-code.md says how the names are made)\n");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir / "out")) << rows[i].second;
    }
}

// Blocks whose names come close give files that link into one program: each
// file defines, outside itself, exactly the functions emit::emittedNames
// gives (its helpers, library functions and sinks are static), and one
// program declares every block's context type and functions side by side.
TEST_F(CliEmitFiles, TheFilesOfBlocksWithNearNamesLinkIntoOneProgram) {
    const std::vector<std::string> accs = {"acc", "acc_ctx", "cgacc", "b_acc", "acc_start", "1acc"};
    std::string model = accBlocksModel(accs, "2");
    // Two decoders: their files hold the same static library function.
    const std::string decoder = R"("block": "blkconvdecoder", "parameters": ["1", "2", "4", "[0 3; 3 0; 2 1; 1 2]",
        "[0 2; 0 2; 1 3; 1 3]", "2", "3", "5", "3", "0", "3", "1", "0", "[1; 1]", "0", "16", "0"]})";
    model.replace(model.find("\"blocks\": ["), 11, R"("blocks": [{"name": "bits", "source": {"values": "[1 1 1 1 0 0 0 1 0 1 1 1 1 1 1 0 0 1 0 1 1 0 0 1 1 1 0 0]",
        "frameSize": 28, "frameBased": true}}, {"name": "dec", )" + decoder + R"(, {"name": "b_dec", )" + decoder +
        R"(, {"name": "d1", "sink": {"print": false}}, {"name": "d2", "sink": {"print": false}}, )");
    model.replace(model.find("\"connections\": ["), 16, R"("connections": [{"from": "bits", "to": "dec"}, {"from": "bits", "to": "b_dec"},
        {"from": "dec", "to": "d1"}, {"from": "b_dec", "to": "d2"}, )");
    const fs::path dir = caseFolder(0, model);
    const corvantest::ProgramRun r = emit(dir, "out");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> blocks = accs;
    blocks.insert(blocks.end(), {"dec", "b_dec"});
    std::vector<emit::EmittedNames> units;
    std::string objects;
    for (const std::string& b : blocks) {
        const emit::EmittedNames names = emit::emittedNames(b);
        units.push_back(names);
        const fs::path object = dir / "out" / (names.file + ".o");
        objects += " " + object.string();
        const std::string compile = "cc -std=c99 -O0 -c -o " + object.string() + " " + (dir / "out" / names.file).string() + " 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
        // What the object defines for the program: its functions, nothing more.
        const corvantest::ProgramRun nm = corvantest::program("/usr/bin/nm", {"-g", "--defined-only", "-P", object.string()});
        std::vector<std::string> defined;
        std::istringstream lines(nm.out);
        for (std::string line; std::getline(lines, line);) defined.push_back(line.substr(0, line.find(' ')));
        std::vector<std::string> expected = names.functions;
        std::sort(defined.begin(), defined.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(defined, expected) << names.file;
    }
    std::ofstream(dir / "main.c") << emittest::programUsing(units);
    const std::string link = "cc -std=c99 -O0 -Wall -Werror -o " + (dir / "program").string() + " " + (dir / "main.c").string() + objects +
                             " -lm 2>&1";
    ASSERT_EQ(std::system(link.c_str()), 0) << link;
    const corvantest::ProgramRun program = corvantest::program((dir / "program").string(), {});
    EXPECT_EQ(program.out, std::to_string(7 * blocks.size()) + " 1\n");
}


// A look at what the emit made (a temporary, as it is made and at the
// commit; FOLDER's path once the files have their names) that the system
// fails for a reason of its own (injected at that call) is told as that,
// not as a file removed or replaced or a folder moved; FOLDER is as it was.
TEST_F(CliEmitFiles, AFailedLookAtWhatTheEmitMadeIsToldApart) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const struct Row {
        const char* what;
        std::vector<long> calls;
        std::function<bool(pid_t, const struct __ptrace_syscall_info&)> only;
        int nth;
        std::string message;  // "{pid}" for the emit's process id
    } rows[] = {
        {"a.c's temporary, as it is made", corvantest::lookCalls(), corvantest::lookingAt(".a.c.", ".tmp"), 1,
         "corvan emit: cannot write 'out/a.c': Input/output error (its temporary 'out/.a.c.{pid}.0.tmp' could not be "
         "examined as it was made, and was removed)\n"},
        {"a.c's temporary, as the names are checked before the renames", corvantest::lookCalls(),
         corvantest::lookingAt(".a.c.", ".tmp"), 2,
         "corvan emit: cannot write 'out/a.c': Input/output error (its temporary 'out/.a.c.{pid}.0.tmp' could not be "
         "examined); every file is as it was\n"},
        {"FOLDER's path, once the files have their names", corvantest::lookAndRenameCalls(),
         corvantest::lookingAtAPathAfterRenames(2), 1,
         "corvan emit: cannot write 'out/a.c': Input/output error (the folder 'out' could not be looked up while the files "
         "took their names); every file is as it was\n"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path dir = caseFolder(i, accBlocksModel({"a", "b"}, "2"));
        outFolderForAll(dir);
        writeText(dir / "out" / "a.c", "the user's a\n", readWriteForAll);
        const auto before = treeOf(dir);
        const corvantest::ProgramRun r =
            corvantest::program(CORVAN_EXE, {"emit", "m.json", "out"}, dir.string(), user_.as, {}, corvantest::Stdout::captured,
                                corvantest::SyscallStop{row.calls, row.nth, {}, row.only, false, EIO});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_EQ(r.exitCode, 2) << row.what << "\n" << r.err;
        EXPECT_TRUE(r.err.starts_with("corvan emit: ") && corvantest::holdsFragment(r.err, row.message))
            << row.what << "\n" << r.err;
        EXPECT_EQ(treeOf(dir), before) << row.what;
    }
}

// A failing emit removes the folders it made (FOLDER and its missing
// parents), and only those: FOLDER moved away while the emit writes or as
// its files take their names, and an empty folder made at FOLDER's path
// meanwhile, the emit's own folder is removed where it is now, the other
// folder stays, and so does the parent the emit made, which holds it.
TEST_F(CliEmitFiles, AFailingEmitRemovesOnlyTheFoldersItMade) {
    const struct {
        const char* what;
        std::vector<long> calls;
        int nth;
        const char* when;
    } rows[] = {
        {"while the emit writes", corvantest::modeCalls(), 1, "while the file was written"},
        {"at its last rename", corvantest::renameCalls(), 2, "while the files took their names"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const fs::path dir = caseFolder(i, accBlocksModel({"a", "b"}, "2"));
        const corvantest::ProgramRun r = corvantest::program(
            CORVAN_EXE, {"emit", "m.json", "new/out"}, dir.string(), user_.as, {}, corvantest::Stdout::captured,
            corvantest::SyscallStop{rows[i].calls, rows[i].nth, [&](pid_t) {
                                        fs::rename(dir / "new" / "out", dir / "moved");
                                        fs::create_directory(dir / "new" / "out");
                                    }});
        if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        EXPECT_EQ(r.exitCode, 2) << rows[i].what << "\n" << r.err;
        EXPECT_EQ(r.err, "corvan emit: cannot write 'new/out/a.c': No such file or directory (the folder 'new/out' was moved "
                         "or removed " + std::string(rows[i].when) + "; it is now '" + fs::canonical(dir).string() +
                             "/moved'); every file is as it was\n")
            << rows[i].what;
        EXPECT_FALSE(fs::exists(dir / "moved")) << rows[i].what;
        ASSERT_TRUE(fs::is_directory(dir / "new" / "out")) << rows[i].what;
        EXPECT_TRUE(fs::is_empty(dir / "new" / "out")) << rows[i].what;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "new"), fs::directory_iterator()), 1) << rows[i].what;
    }
}

}  // namespace
