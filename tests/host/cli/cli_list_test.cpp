// The folders of the plug-in search path as `corvan list` and a lookup read
// them: a folder that cannot be opened or read is named with the cause
// (exit code 2), memory that runs out while it is read is "memory ran out"
// (exit code 1), a folder that does not exist holds none; no plug-in is
// left out without a word.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run_corvan.h"

namespace fs = std::filesystem;

namespace plugin_folders {

// CORVAN_PLUGIN_PATH for the programs the test starts, as it was afterwards.
class PluginPath {
public:
    explicit PluginPath(const std::string& value) {
        if (const char* was = std::getenv("CORVAN_PLUGIN_PATH")) was_ = was;
        ::setenv("CORVAN_PLUGIN_PATH", value.c_str(), 1);
    }
    ~PluginPath() {
        if (was_) ::setenv("CORVAN_PLUGIN_PATH", was_->c_str(), 1);
        else ::unsetenv("CORVAN_PLUGIN_PATH");
    }
    PluginPath(const PluginPath&) = delete;
    PluginPath& operator=(const PluginPath&) = delete;

private:
    std::optional<std::string> was_;
};

// A user other than root, where the test runs as root.
std::optional<corvantest::RunAs> anotherUser() {
    const struct passwd* pw = ::getpwnam("nobody");
    if (::geteuid() != 0 || !pw) return std::nullopt;
    return corvantest::RunAs{pw->pw_uid, pw->pw_gid};
}

// `corvan list`'s line for a deliverable.
std::string listLine(const std::string& name, const std::string& path) {
    return "  " + name + std::string(name.size() < 20 ? 20 - name.size() : 1, ' ') + path + "\n";
}

// The text without its first `line`.
std::string without(std::string text, const std::string& line) {
    const auto at = text.find(line);
    if (at != std::string::npos) text.erase(at, line.size());
    return text;
}

// A folder of its own on the path (first), holding one function found
// nowhere else: fnelsewhere, a copy of fntobase8.
class CorvanPluginFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_plugin_folders_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        folder_ = fs::canonical(root_).string() + "/elsewhere";
        fs::create_directory(folder_);
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        const corvantest::ProgramRun listed = corvantest::corvan({"list"});
        const auto at = listed.out.find("\n  fntobase8 ");
        ASSERT_NE(at, std::string::npos) << listed.out;
        const auto from = listed.out.find_first_not_of(' ', at + 12);
        const std::string library = listed.out.substr(from, listed.out.find('\n', from) - from);
        fs::copy_file(library, folder_ + "/fnelsewhere.so");
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    std::string folder_;
};

enum class Failing { none, once, fromThereOn };

struct FolderFault {
    const char* what;
    std::vector<long> calls;  // of the folder that fail (none: no system call fails)
    int nth;
    int error;
    Failing allocation;  // the allocation inside opendir
    bool byAnotherUser;  // the folder is of mode 0711, root's
    int exitCode;
    const char* cause;  // the folder's cause under "folders that cannot be read"
    bool listed;        // its function was read before the failure
    bool fromThereOn = false;
};

const std::vector<long> opens = corvantest::openCalls();
const std::vector<long> reads = {SYS_getdents64};

const FolderFault folderFaults[] = {
    {"open: no permission", opens, 1, EACCES, Failing::none, false, 2, "Permission denied", false},
    {"open: the device fails, from there on", opens, 1, EIO, Failing::none, false, 2, "Input/output error", false, true},
    {"open: no descriptor left for the process", opens, 1, EMFILE, Failing::none, false, 2, "Too many open files", false},
    {"open: no descriptor left in the system", opens, 1, ENFILE, Failing::none, false, 2, "Too many open files in system", false},
    {"open: not a folder", opens, 1, ENOTDIR, Failing::none, false, 2, "Not a directory", false},
    {"open: the folder is gone (holds none)", opens, 1, ENOENT, Failing::none, false, 0, "", false},
    {"open: the system's memory runs out", opens, 1, ENOMEM, Failing::none, false, 1, "", false},
    {"read: the device fails", reads, 1, EIO, Failing::none, false, 2, "Input/output error", false},
    {"read: the device fails, from there on", reads, 1, EIO, Failing::none, false, 2, "Input/output error", false, true},
    {"read: the device fails after the entries", reads, 2, EIO, Failing::none, false, 2, "Input/output error", true},
    {"read: the system's memory runs out", reads, 1, ENOMEM, Failing::none, false, 1, "", false},
    {"the allocation inside opendir fails once", {}, 0, 0, Failing::once, false, 1, "", false},
    {"the allocation inside opendir fails, and every one after it", {}, 0, 0, Failing::fromThereOn, false, 1, "", false},
    {"a folder of mode 0711 of another user", {}, 0, 0, Failing::none, true, 2, "Permission denied", false},
};

// corvan, built with failing allocations, its first allocation inside
// opendir (of the path's first folder) failing once or from there on.
corvantest::ProgramRun listFailingInOpendir(Failing failing, const fs::path& scratch) {
    std::vector<std::pair<std::string, std::string>> env{{"CORVAN_COUNT_FROM_OPENDIR", "1"}, {"CORVAN_FAIL_ALLOCATION", "1"}};
    if (failing == Failing::once) env.emplace_back("CORVAN_FAIL_ALLOCATION_ONCE", "1");
    return corvantest::limitedProgram(CORVAN_FAILING_ALLOCATION_EXE, {"list"}, scratch.string(), env, 0,
                                      (scratch / "out.txt").string(), (scratch / "err.txt").string());
}

// Each way the reading of a folder fails, at a fixed call: the folder is
// named with the cause after everything else list prints (exit code 2), or
// memory ran out (exit code 1); every other plug-in is listed as before.
// A folder that another user may search but not read (0711): `corvan call`
// loads its function, `corvan list` says it cannot read the folder.
TEST_F(CorvanPluginFolders, ListNamesAFolderThatCannotBeReadWithItsCause) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine's system calls cannot be made to fail here";
    const PluginPath path(folder_);
    const std::optional<corvantest::RunAs> other = anotherUser();
    // What list prints with the folder read, by root and by the other user.
    const corvantest::ProgramRun byRoot = corvantest::corvan({"list"});
    const corvantest::ProgramRun byOther = other ? corvantest::corvan({"list"}, "", other) : byRoot;
    const std::string line = listLine("fnelsewhere", folder_ + "/fnelsewhere.so");
    for (const corvantest::ProgramRun* reference : {&byRoot, &byOther}) {
        ASSERT_EQ(reference->exitCode, 0) << reference->err;
        ASSERT_NE(reference->out.find(line), std::string::npos) << reference->out;
    }
    for (const FolderFault& row : folderFaults) {
        if (row.byAnotherUser && !other) {
            std::cout << "not run (the test runs as root only): " << row.what << "\n";
            continue;
        }
        const std::optional<corvantest::RunAs> as = row.byAnotherUser ? other : std::nullopt;
        const corvantest::ProgramRun& reference = row.byAnotherUser ? byOther : byRoot;

        corvantest::ProgramRun r;
        if (row.allocation != Failing::none) {
            r = listFailingInOpendir(row.allocation, root_);
        } else if (row.byAnotherUser) {
            fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            r = corvantest::corvan({"list"}, "", as);
            const corvantest::ProgramRun call = corvantest::corvan({"call", "fnelsewhere", "7"}, "", as);
            EXPECT_EQ(call.exitCode, 0) << call.err;
            EXPECT_EQ(call.out, corvantest::corvan({"call", "fntobase8", "7"}).out);
            fs::permissions(folder_, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
        } else {
            const auto only = row.calls == reads ? corvantest::onDescriptor(-1, folder_) : corvantest::opening(folder_);
            r = corvantest::corvan({"list"}, "", std::nullopt, {}, corvantest::Stdout::captured,
                                   corvantest::SyscallStop{row.calls, row.nth, {}, only, false, row.error, row.fromThereOn});
            if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        }
        EXPECT_EQ(r.signal, 0) << row.what;
        EXPECT_EQ(r.exitCode, row.exitCode) << row.what << "\n" << r.err;
        if (row.exitCode == 1) {
            EXPECT_EQ(r.err, "corvan list: memory ran out\n") << row.what;
            EXPECT_EQ(reference.out.substr(0, r.out.size()), r.out) << row.what;
            continue;
        }
        EXPECT_EQ(r.err, "") << row.what;
        std::string expected = row.listed ? reference.out : without(reference.out, line);
        if (row.exitCode == 2) expected += "folders that cannot be read:\n  " + folder_ + ": " + row.cause + "\n";
        EXPECT_EQ(r.out, expected) << row.what;
    }
}

// A folder of the path that does not exist holds none, as the page says
// (the build's folders need not all exist); a file named as a folder is
// not one.
TEST_F(CorvanPluginFolders, AFolderThatDoesNotExistHoldsNoneAndAFileIsNotAFolder) {
    const std::string missing = root_.string() + "/missing", file = folder_ + "/fnelsewhere.so";
    const PluginPath path(missing + ":" + file + ":" + folder_);
    const corvantest::ProgramRun r = corvantest::corvan({"list"});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.out.find("plug-in search path:\n  " + missing + "\n  " + file + "\n  " + folder_ + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(listLine("fnelsewhere", file)), std::string::npos) << r.out;
    EXPECT_TRUE(r.out.ends_with("folders that cannot be read:\n  " + file + ": Not a directory\n")) << r.out;

    const PluginPath onlyMissing(missing + ":" + folder_);
    const corvantest::ProgramRun fine = corvantest::corvan({"list"});
    EXPECT_EQ(fine.exitCode, 0) << fine.err;
    EXPECT_EQ(fine.out.find("cannot be read"), std::string::npos) << fine.out;
}

// A name that is not found where a folder of the path cannot be read (one
// that another user may not even search, 0700): the hint names the folder
// and the cause, as it may hold the name.
TEST_F(CorvanPluginFolders, ANameNotFoundNamesTheFoldersThatCannotBeRead) {
    const std::optional<corvantest::RunAs> other = anotherUser();
    if (!other) GTEST_SKIP() << "runs as root only: the folder is shut for another user";
    const PluginPath path(folder_);
    fs::permissions(folder_, fs::perms::owner_all);
    const corvantest::ProgramRun r = corvantest::corvan({"call", "fnelsewhere", "7"}, "", other);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("corvan call: no deliverable named 'fnelsewhere' in the plug-in search path\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\nthe folder '" + folder_ + "' of the plug-in search path cannot be read: Permission denied\n"
                         "'corvan list' prints the functions"),
              std::string::npos)
        << r.err;
}

// Memory that the system runs out of as it looks for a plug-in's file (the
// first look fails with ENOMEM): memory ran out, not a name not found.
TEST_F(CorvanPluginFolders, MemoryThatRunsOutAsAPlugInIsLookedForIsMemoryThatRanOut) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine's system calls cannot be made to fail here";
    const PluginPath path(folder_);
    const corvantest::ProgramRun r =
        corvantest::corvan({"call", "fnelsewhere", "7"}, "", std::nullopt, {}, corvantest::Stdout::captured,
                           corvantest::SyscallStop{corvantest::accessCalls(), 1, {}, corvantest::opening("/fnelsewhere.so"),
                                                   false, ENOMEM, false});
    if (r.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "corvan call: memory ran out\n");
}

}  // namespace plugin_folders
