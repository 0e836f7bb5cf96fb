// corvan emit MODEL FOLDER writes one compilable C file per generating block.
#include <emit/parity.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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
        tree[fs::relative(e.path(), root).string()] = what;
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

constexpr fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

constexpr fs::perms readWriteForAll = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

// The user of the case's emit where it is not the fixture's.
enum class EmitBy { fixtureUser, rootOverAnotherUsersFiles };

struct EmitFilesCase {
    const char* what;
    std::vector<std::string> blocks;
    void (*prepare)(const fs::path& dir);  // the user's files, made in the case's folder
    const char* folder;
    const char* message;  // of a failed emit; nullptr where the emit writes its files
    int signal = 0;       // sent to the emit once its first temporary is in the folder
    EmitBy by = EmitBy::fixtureUser;
};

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
    // The case's emit, as its user, sent its signal once it writes.
    corvantest::ProgramRun emit(const fs::path& dir, const EmitFilesCase& c) {
        const std::optional<corvantest::RunAs> as = c.by == EmitBy::fixtureUser ? user_.as : std::nullopt;
        if (c.signal == 0) return corvantest::corvan({"emit", "m.json", c.folder}, dir.string(), as);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        EXPECT_GE(::inotify_add_watch(watch, (dir / c.folder).c_str(), IN_CREATE), 0) << c.what;
        const corvantest::ProgramRun r =
            corvantest::corvan({"emit", "m.json", c.folder}, dir.string(), as, [&](pid_t pid) {
                EXPECT_TRUE(awaitEmitTemporary(watch, pid)) << c.what << ": no temporary seen";
                ::kill(pid, c.signal);
            });
        ::close(watch);
        return r;
    }

    EmitUser user_;
    fs::path root_;
};

TEST_F(CliEmitFiles, AnEmitChangesAllItsFilesOrNothing) {
    std::vector<std::string> manyBlocks;
    for (int i = 0; i < 40; ++i) manyBlocks.push_back("b" + std::to_string(i));
    const EmitFilesCase cases[] = {
        {"the user's read-only decoder.c", {"decoder"},
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all);
             writeText(d / "out" / "decoder.c", "the user's\n", readOnly);
         },
         "out", "corvan emit: cannot write 'out/decoder.c': Permission denied\n"},
        {"the user's a.c and a read-only b.c", {"a", "b"},
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all);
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
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all);
             writeText(d / "out" / "b7.c", "the user's b7\n", readWriteForAll);
             writeText(d / "out" / "notes.txt", "the user's notes\n", readOnly);
         },
         "out", nullptr, SIGINT},
        {"an emit terminated while it writes", manyBlocks,
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all);
         },
         "out", nullptr, SIGTERM},
        {"a symbolic link named decoder.c", {"decoder"},
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             fs::permissions(d / "out", fs::perms::all);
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
    };
    std::map<std::vector<std::string>, std::map<std::string, std::string>> emitted;  // by the blocks of the model
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EmitFilesCase& c = cases[i];
        if (c.by == EmitBy::rootOverAnotherUsersFiles && ::geteuid() != 0) continue;  // only root gives files away
        const std::string model = accBlocksModel(c.blocks, "2");
        const fs::path dir = caseFolder(i, model);
        c.prepare(dir);
        const auto before = treeOf(dir);
        std::map<std::string, EmitTargetStat> replaced;  // what each file the emit writes had before, a link's target's
        for (const std::string& b : c.blocks) replaced[b + ".c"] = emitTargetStat(dir / c.folder / (b + ".c"), true);
        const corvantest::ProgramRun r = emit(dir, c);
        if (c.message) {
            EXPECT_EQ(r.exitCode, 2) << c.what << "\nstderr: " << r.err;
            EXPECT_EQ(r.err, c.message) << c.what;
            EXPECT_EQ(treeOf(dir), before) << c.what;
            continue;
        }
        if (c.signal != 0) {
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
            if (was.exists) {
                EXPECT_EQ(now.st.st_mode & 07777, was.st.st_mode & 07777) << c.what << ": " << path;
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

// Two blocks whose names map to one file name: the block listed later in
// "blocks" leaves its file, whichever of the two it is.
TEST_F(CliEmitFiles, TheLaterOfTwoBlocksWithOneFileNameRemains) {
    const std::pair<std::string, std::string> orders[] = {{"dec-a", "dec_a"}, {"dec_a", "dec-a"}};
    for (std::size_t i = 0; i < std::size(orders); ++i) {
        const auto& [first, second] = orders[i];
        std::string model = accBlocksModel({first, second}, "2");
        model.replace(model.rfind(R"("parameters": ["2")"), 18, R"("parameters": ["3")");  // the later block's gain
        const fs::path dir = caseFolder(i, model);
        const corvantest::ProgramRun r = emit(dir, "out");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "out/dec_a.c\nout/dec_a.c\n");
        const std::string c = corvantest::readAll((dir / "out" / "dec_a.c").string());
        EXPECT_NE(c.find(" *   0: 3\n"), std::string::npos) << second << " listed later\n" << c.substr(0, 600);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
    }
}

}  // namespace
