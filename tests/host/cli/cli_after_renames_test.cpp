// What a commit does once its files have their names: each folder's path is
// looked at again, and each earlier file, kept under a hidden name while the
// files took their names, is looked at and removed. Here each of those
// looks and removals fails in turn, for a run and an emit.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commit_files.h"
#include "run_corvan.h"

namespace fs = std::filesystem;

namespace {

// The calls that remove a name.
std::vector<long> unlinkCalls() {
    return {
#ifdef SYS_unlink
        SYS_unlink,
#endif
        SYS_unlinkat};
}

// What a failed call was: a look at or the removal of a kept earlier file
// (its hidden name, ".NAME.PID.K.old"), or another look (a folder's path).
struct FailedCall {
    bool reached = false;
    bool atKept = false;
    bool removal = false;
    int seen = 0;  // the looks and removals after the renames, up to the n-th
};

// The n-th look (lookCalls) or removal (unlinkCalls) once the program has
// made `renames` renames to names that are not hidden; what it was goes to
// `failed`.
std::function<bool(pid_t, const struct __ptrace_syscall_info&)> nthAfterRenames(int renames, int n,
                                                                             std::shared_ptr<FailedCall> failed) {
    auto made = std::make_shared<int>(0), seen = std::make_shared<int>(0);
    return [=](pid_t pid, const struct __ptrace_syscall_info& info) {
        const long nr = static_cast<long>(info.entry.nr);
        const auto among = [nr](const std::vector<long>& calls) { return std::find(calls.begin(), calls.end(), nr) != calls.end(); };
        if (among(corvantest::renameCalls())) {
            const std::string to = corvantest::renamedTo(pid, info);
            if (!to.empty() && to[0] != '.') ++*made;
            return false;
        }
        if (*made < renames) return false;
        failed->seen = ++*seen;
        if (*seen != n) return false;
        const bool removal = among(unlinkCalls());
        // The name is the second argument of the calls on a folder's descriptor, the first of unlink; fstat takes none.
        const bool atFolder = nr == SYS_unlinkat || nr == SYS_newfstatat;
        const std::string name =
            atFolder || removal ? fs::path(corvantest::textAt(pid, info.entry.args[atFolder ? 1 : 0])).filename().string() : "";
        *failed = FailedCall{true, name.size() > 4 && name[0] == '.' && name.ends_with(".old"), removal, n};
        return true;
    };
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // written before it, by path in the case's folder
    std::map<std::string, std::string> fresh;   // the new texts of the files it replaces
    int renames;
    int failedExit;  // the exit code of a commit that fails
};

class CorvanAfterTheRenames : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvan_after_renames_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root_;
};

// Each look and removal after the renames (n = 1, 2, ..., as many as the
// command makes, counted in a run where none fails) failed with each of
// EIO, EACCES and EINTR: an interrupted call is made again, and the command
// ends as if nothing had failed. A kept earlier file that cannot be looked
// at or removed stays, holding the earlier text, and a warning names it and
// says why; every file is new, exit 0. A folder's path that cannot be
// looked at again fails the commit: every file is put back, and the message
// says why. The rows of a command run at once, each in a folder of its own.
TEST_F(CorvanAfterTheRenames, EachLookOrRemovalThatFailsLeavesEveryFileNewOrAsItWasAndNamesWhatStays) {
    if (!corvantest::canFailSystemCalls()) GTEST_SKIP() << "this machine does not let a test fail a system call";
    const std::string sinks = R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
      {"name": "a", "sink": {"file": "s1/a.txt", "print": false}}, {"name": "b", "sink": {"file": "s2/b.txt", "print": false}}],
      "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}]})";
    const std::string decoder = corvantest::decoderModel("", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]");
    const CommandCase commands[] = {
        {"run", {"run", "--quiet", "m.json"}, {{"m.json", sinks}, {"s1/a.txt", "earlier a\n"}, {"s2/b.txt", "earlier b\n"}},
         {{"s1/a.txt", "1\n2\n"}, {"s2/b.txt", "1\n2\n"}}, 2, 1},
        {"emit", {"emit", "m.json", "out"}, {{"m.json", decoder}, {"out/decoder.c", "earlier decoder\n"}}, {}, 1, 2},
    };
    std::vector<long> calls = corvantest::lookAndRenameCalls();
    for (const long call : unlinkCalls()) calls.push_back(call);
    std::size_t index = 0;
    const auto start = [&](const CommandCase& c, int n, int error, std::shared_ptr<FailedCall> failed) {
        const fs::path dir = root_ / std::to_string(index++);
        for (const auto& [file, text] : c.files) {
            fs::create_directories((dir / file).parent_path());
            std::ofstream(dir / file) << text;
        }
        return std::make_unique<corvantest::ProgramAlongside>([=, &c] {
            return corvantest::corvan(c.args, dir.string(), std::nullopt, {}, corvantest::Stdout::captured,
                                      corvantest::SyscallStop{calls, 1, {}, nthAfterRenames(c.renames, n, failed), false, error,
                                                              false, true});
        });
    };
    for (const CommandCase& c : commands) {
        // How many looks and removals follow the renames.
        auto counted = std::make_shared<FailedCall>();
        const std::unique_ptr<corvantest::ProgramAlongside> counting = start(c, 1 << 20, EIO, counted);
        const corvantest::ProgramRun& all = counting->result();
        if (all.exitCode == 123) GTEST_SKIP() << "this test may not trace a program";
        ASSERT_EQ(all.exitCode, 0) << c.name << "\n" << all.err;
        EXPECT_GE(counted->seen, 3) << c.name << ": fewer looks and removals than a folder's and a kept file's";
        struct Row {
            std::string what;
            int error;
            fs::path dir;
            std::shared_ptr<FailedCall> failed;
            std::unique_ptr<corvantest::ProgramAlongside> program;
        };
        std::vector<Row> rows;
        for (const int error : {EIO, EACCES, EINTR})
            for (int n = 1; n <= counted->seen; ++n) {
                Row& row = rows.emplace_back();
                row.what = std::string(c.name) + ", " + std::strerror(error) + " at call " + std::to_string(n);
                row.error = error;
                row.dir = root_ / std::to_string(index);
                row.failed = std::make_shared<FailedCall>();
                row.program = start(c, n, error, row.failed);
            }
        for (Row& row : rows) {
            const corvantest::ProgramRun& r = row.program->result();
            const std::string& what = row.what;
            const int error = row.error;
            ASSERT_TRUE(row.failed->reached) << what << "\n" << r.err;
            const std::string canonical = fs::canonical(row.dir).string();
            std::map<std::string, std::string> hidden = corvantest::hiddenNamesBelow(row.dir);
            const bool commitFails = !row.failed->atKept && error != EINTR;
            EXPECT_EQ(r.exitCode, commitFails ? c.failedExit : 0) << what << "\n" << r.err;
            for (const auto& [file, text] : c.files) {
                if (file == "m.json") continue;
                const std::string now = corvantest::readAll((row.dir / file).string());
                if (commitFails) {
                    EXPECT_EQ(now, text) << what << ": " << file;
                } else if (c.fresh.count(file)) {
                    EXPECT_EQ(now, c.fresh.at(file)) << what << ": " << file;
                } else {
                    EXPECT_EQ(now.rfind("/*", 0), 0u) << what << ": " << file;  // generated C
                }
            }
            if (commitFails) {
                EXPECT_NE(r.err.find(std::string(std::strerror(error)) + " (the folder "), std::string::npos) << what << "\n" << r.err;
                EXPECT_NE(r.err.find("every file is as it was"), std::string::npos) << what << "\n" << r.err;
                EXPECT_EQ(hidden, (std::map<std::string, std::string>{})) << what;
                continue;
            }
            if (error == EINTR) {
                EXPECT_EQ(r.err, "") << what;
                EXPECT_EQ(hidden, (std::map<std::string, std::string>{})) << what;
                continue;
            }
            // The kept file that stays, and the warning that names it.
            ASSERT_EQ(hidden.size(), 1u) << what << "\n" << r.err;
            const auto& [kept, text] = *hidden.begin();
            std::string of;  // the file whose kept copy it is: "F/.NAME.PID.K.old" for "F/NAME"
            for (const auto& f : c.files) {
                const fs::path p(f.first);
                if (fs::path(kept).parent_path() == p.parent_path() &&
                    fs::path(kept).filename().string().starts_with("." + p.filename().string() + "."))
                    of = f.first;
            }
            ASSERT_FALSE(of.empty()) << what << ": " << kept;
            EXPECT_EQ(text, c.files.at(of)) << what << ": " << kept;
            const std::string shownKept = c.renames == 2 ? canonical + "/" + kept : kept;
            const std::string warning = std::string("corvan ") + c.name + ": warning: the earlier text of '" + of +
                                        "' stays as '" + shownKept + "', which could not be " +
                                        (row.failed->removal ? "removed: " : "looked at: ") + std::strerror(error) + "\n";
            EXPECT_EQ(r.err, warning) << what;
        }
    }
}

}  // namespace
