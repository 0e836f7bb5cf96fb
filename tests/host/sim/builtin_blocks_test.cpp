// The host's sources and sinks: variable-size matrix sources, typed sinks
// that decide a block's output first, sinks that keep nothing or stream to
// a file, and the rules for a source file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "hostutil/FaultInjection.h"
#include "inode_flags.h"
#include "sim/model_file.h"
#include "sim/replacing_file.h"
#include "sim_test_util.h"

using namespace simtest;

namespace {

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "/sim_builtin_" + std::to_string(::getpid()) + "_" + name;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fromFileError(const std::string& path) {
    try {
        sim::SourceSpec::fromFile(path, false);
    } catch (const sim::ModelError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Sources, VariableSizeMatrixChangesItsDimensionsPerHit) {
    sim::Model m;
    sim::SourceSpec s = ramp(30, 6);
    s.dims = {3, 2};
    s.variableDims = {{2, 2}, {3, 1}, {0, 2}, {3, 2}};
    m.addSource("src", s);
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    m.initialize();
    EXPECT_EQ(m.block("out").input(0).dimsMode, 1);
    EXPECT_EQ(m.block("out").input(0).dims, (std::vector<int>{3, 2}));
    std::vector<std::vector<int>> dims;
    for (int i = 0; i < 4; ++i) {
        m.step();
        dims.push_back(m.block("src").currentOutputDims(0));
    }
    EXPECT_EQ(dims, (std::vector<std::vector<int>>{{2, 2}, {3, 1}, {0, 2}, {3, 2}}));
    const sim::SinkData& d = m.block("out").sinkData();
    EXPECT_EQ(d.frameSizes, (std::vector<int>{4, 3, 0, 6}));
    EXPECT_EQ(d.re, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(Sources, ThreeDimensionalVariableSize) {
    sim::Model m;
    sim::SourceSpec s = ramp(8, 8);
    s.dims = {2, 2, 2};
    s.variableDims = {{1, 2, 2}};
    s.cyclic = true;
    m.addSource("src", s);
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    m.run(2);
    EXPECT_EQ(m.block("out").input(0).dims, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Sources, BadVariableDimensionsAreModelErrors) {
    sim::Model m;
    sim::SourceSpec s = ramp(6, 6);
    s.dims = {3, 2};
    for (const std::vector<int>& bad : std::vector<std::vector<int>>{{4, 1}, {3}, {-1, 2}, {1, 1, 1}}) {
        s.variableDims = {bad};
        EXPECT_THROW(m.addSource("s", s), sim::ModelError);
    }
    s.dims.clear();
    s.variableDims = {{1}};
    EXPECT_THROW(m.addSource("s", s), sim::ModelError);  // needs its maximum
}

TEST(Sinks, TypedSinkDecidesTheDrivingOutputFirst) {
    for (auto order : {sim::ProposalOrder::inputsFirst, sim::ProposalOrder::outputsFirst}) {
        sim::Model m;
        m.setProposalOrder(order);
        m.addBlock("d", "fxdims", params(0, 0));  // widths, type open; its input undriven
        sim::SinkSpec typed;
        typed.dataType = 1;  // single
        typed.dims = {4};
        typed.complexity = 0;
        m.addSink("out", typed);
        m.connect("d", 0, "out", 0);
        m.initialize();
        EXPECT_EQ(m.block("d").output(0).dataType, 1);
        EXPECT_EQ(m.block("d").output(0).dims, (std::vector<int>{4}));
        EXPECT_EQ(m.block("d").input(0).dims, (std::vector<int>{2}));  // the block derives its input
        EXPECT_EQ(m.block("d").input(0).dataType, 1);
        m.step();
        EXPECT_EQ(m.block("out").sinkData().dataType, 1);
    }
}

TEST(Sinks, TypedSinkThatContradictsTheDriverIsRefused) {
    sim::Model m;
    m.addSource("src", ramp(4, 2));  // double
    sim::SinkSpec typed;
    typed.dataType = 6;  // int32
    m.addSink("out", typed);
    m.connect("src", 0, "out", 0);
    try {
        m.initialize();
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:propagationRefused");
        EXPECT_NE(e.text().find("double"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("int32"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("connection 0 (output 0 of 'src' to input 0 of 'out', \"src:0\" -> \"out:0\")"), std::string::npos) << e.text();
    }
}

TEST(Sinks, KeepingNothingStaysFlat) {
    sim::Model m;
    sim::SourceSpec s = ramp(4, 4);
    s.cyclic = true;
    m.addSource("src", s);
    sim::SinkSpec none;
    none.keep = false;
    m.addSink("out", none);
    m.connect("src", 0, "out", 0);
    m.run(1000000);
    const sim::SinkData& d = m.block("out").sinkData();
    EXPECT_EQ(d.hits, 1000000);
    EXPECT_EQ(d.re.capacity() + d.frameSizes.capacity() + d.hitSteps.capacity(), 0u);
}

TEST(Sinks, AKeepingSinkReservesForTheRun) {
    sim::Model m;
    m.addSource("src", ramp(6, 2));
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    m.run(3);
    const sim::SinkData& d = m.block("out").sinkData();
    EXPECT_EQ(d.re, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_GE(d.re.capacity(), 6u);
    EXPECT_EQ(d.hits, 3);
}

TEST(Sinks, ManyShortRunsGrowTheStorageGeometrically) {
    // corvan runs a model in short runs to show progress; each run used to
    // reserve exactly its own samples more, copying everything kept so far.
    sim::Model m;
    sim::SourceSpec s = ramp(2, 1);
    s.cyclic = true;
    m.addSource("src", s);
    sim::SinkSpec irregular;
    irregular.period = 2.0;  // slower than the source, so sizes and steps are kept per hit
    m.addSink("out", irregular);
    m.connect("src", 0, "out", 0);
    int moves = 0;
    const double* last = nullptr;
    for (int run = 0; run < 2000; ++run) {
        m.run(64);
        const double* now = m.block("out").sinkData().re.data();
        moves += now != last;
        last = now;
    }
    EXPECT_EQ(m.block("out").sinkData().hits, 64000);
    EXPECT_LT(moves, 24);
}

TEST(Sinks, FileSinkStreamsEachFrame) {
    const std::string path = tempPath("stream.txt");
    sim::Model m;
    sim::SourceSpec s = ramp(4, 2);
    s.complex = true;
    s.im = {0.5, -1, 0, 2};
    m.addSource("src", s);
    sim::SinkSpec file;
    file.path = path;
    file.keep = false;
    m.addSink("out", file);
    m.connect("src", 0, "out", 0);
    m.run(2);
    m.terminate();
    EXPECT_EQ(readAll(path), "1+0.5i 2-1i\n3+0i 4+2i\n");
    EXPECT_TRUE(m.block("out").sinkData().re.empty());
    std::remove(path.c_str());
}

TEST(Sinks, AFileThatCannotBeWrittenIsAnError) {
    {  // cannot be made: at the start of the run, before its first step
        sim::Model m;
        m.addSource("src", ramp(2, 1));
        sim::SinkSpec file;
        file.path = tempPath("nodir") + "/out.txt";
        m.addSink("out", file);
        m.connect("src", 0, "out", 0);
        m.initialize();  // starting the blocks opens no file
        try {
            m.run(2);
            FAIL();
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "host:system:sinkWriteFailed");
            EXPECT_EQ(e.callback(), "run start");
            EXPECT_NE(e.text().find("nodir/out.txt"), std::string::npos);
        }
        EXPECT_EQ(m.stepCount(), 0);
    }
    {  // fails when written out at the end (a file-size limit below its one block): reported by terminate
        struct rlimit unlimited {};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        struct rlimit limited = unlimited;
        limited.rlim_cur = 2;
        sim::Model m;
        m.addSource("src", ramp(2, 1));
        sim::SinkSpec file;
        file.path = tempPath("limited.txt");
        m.addSink("out", file);
        m.connect("src", 0, "out", 0);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        m.run(2);
        try {
            m.terminate();
            ADD_FAILURE();
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "host:system:sinkWriteFailed");
            EXPECT_EQ(e.callback(), "mdlTerminate");
            EXPECT_EQ(e.block(), "out");
        }
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_EQ(m.errors().size(), 1u);
        EXPECT_NO_THROW(m.terminate());  // once
        EXPECT_FALSE(std::filesystem::exists(file.path));
    }
    {  // a device, written in place line by line: fails at its first line
        sim::Model m;
        m.addSource("src", ramp(2, 1));
        sim::SinkSpec file;
        file.path = "/dev/full";
        m.addSink("out", file);
        m.connect("src", 0, "out", 0);
        try {
            m.run(2);
            FAIL();
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "host:system:sinkWriteFailed");
            EXPECT_EQ(e.callback(), "mdlOutputs");
            EXPECT_EQ(e.block(), "out");
        }
        EXPECT_EQ(m.stepCount(), 0);
        EXPECT_NO_THROW(m.terminate());
        EXPECT_EQ(m.errors().size(), 1u);
    }
}

// Sink settings that would lose samples without a word, and runs that do
// not end well. Two sinks writing one file, by any names (hard and symbolic
// links, also to a file not made yet), or a sink writing the model file or a
// source's samples, an empty file name, a printed sink that keeps nothing:
// each is a model-file error naming the sink and the file; the same sinks
// otherwise run. A sink's file changes only when the run ends well: a run
// refused before its first step, one that fails, and one whose end fails
// leave x.txt as it was ("earlier"), and no temporary stays behind. What
// would stop the file from taking its name at the end (an append-only
// folder or file) is refused before the first step; a file-size limit
// stops the run at the hit that goes beyond it. A file the program has open
// (through /dev/fd) is written through its descriptor, not replaced; a FIFO
// that no process reads is refused, not waited for. While the run lasts,
// every temporary is private (0600, or the file's mode where narrower); the
// replaced file's mode passes on at the end.
TEST(Sinks, SettingsThatWouldLoseSamplesAreRefused) {
    namespace fs = std::filesystem;
    const std::string made = testing::TempDir() + "/sim_sinks_" + std::to_string(::getpid());
    fs::create_directories(made + "/sub");
    const std::string dir = fs::canonical(made).string();
    std::ofstream(dir + "/h.txt") << "hard\n";
    fs::create_hard_link(dir + "/h.txt", dir + "/h2.txt");
    fs::create_symlink("later.txt", dir + "/dangling.txt");
    fs::create_symlink("x.txt", dir + "/link.txt");
    std::ofstream(dir + "/in.txt") << "5 6\n";
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    fs::create_directories(dir + "/locked");
    std::ofstream(dir + "/locked/y.txt") << "locked\n";
    std::ofstream(dir + "/appended.txt") << "appended\n";
    std::ofstream(dir + "/mounted.txt") << "mounted\n";
    std::ofstream(dir + "/x.txt") << "earlier\n";
    // x.txt as the program holds it open (for appending, and for reading
    // only), under descriptors taken here and opened on the row's x.txt.
    const int appending = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int reading = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    ASSERT_GE(reading, 0);
    const auto heldOpen = [&dir](int fd, int flags) {
        return [&dir, fd, flags](bool on) {
            const int opened = ::open((dir + "/x.txt").c_str(), (on ? flags : O_RDONLY) | O_CLOEXEC);
            const bool done = opened >= 0 && ::dup3(opened, fd, O_CLOEXEC) == fd;
            ::close(opened);
            return done;
        };
    };
    const std::string appendingPath = "/dev/fd/" + std::to_string(appending);
    const std::string readingPath = "/proc/self/fd/" + std::to_string(reading);
    const auto model = [](const std::string& a, const std::string& b) {
        return R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
            {"name": "a", "sink": )" + a + R"(}, {"name": "b", "sink": )" + b + R"(}],
            "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}]})";
    };
    const std::string both = "sinks 'a' and 'b' both write the file '" + dir + "/x.txt'";
    const std::string earlier = "earlier\n";
    const auto appendOnly = [](const std::string& path) {
        return [path](bool on) { return testsupport::setInodeFlag(path, FS_APPEND_FL, on); };
    };
    const struct rlimit fileSizes = [] {
        struct rlimit r {};
        ::getrlimit(RLIMIT_FSIZE, &r);
        return r;
    }();
    const struct {
        const char* what;
        std::string text;
        std::string error;  // empty: runs
        std::string x;      // x.txt after the run
        mode_t xMode = 0;   // x.txt's mode before the run, and after (0: 0644)
        // Sets up (true) and undoes (false) what the row needs besides
        // files; false where it cannot, and the row is skipped.
        std::function<bool(bool)> around = {};
    } rows[] = {
        {"one file, one name", model(R"({"file": "x.txt"})", R"({"file": "x.txt"})"),
         "m.json: block 'b', field 'sink.file': " + both, earlier},
        {"one file, two names", model(R"({"file": "x.txt"})", R"({"file": "./sub/../x.txt"})"), both, earlier},
        {"one file, an absolute name", model(R"({"file": "x.txt"})", R"({"file": ")" + dir + R"(/x.txt"})"), both, earlier},
        {"one file through a hard link", model(R"({"file": "h.txt"})", R"({"file": "h2.txt"})"),
         "sinks 'a' and 'b' both write one file, named '" + dir + "/h.txt' and '" + dir + "/h2.txt'", earlier},
        {"one file through a link to a file not made yet", model(R"({"file": "later.txt"})", R"({"file": "dangling.txt"})"),
         "sinks 'a' and 'b' both write the file '" + dir + "/later.txt'", earlier},
        {"one file through a link", model(R"({"file": "link.txt"})", R"({"file": "x.txt"})"), both, earlier},
        {"the model file", model(R"({"file": "sub/../m.json"})", "{}"),
         "block 'a', field 'sink.file': '" + dir + "/sub/../m.json' is the model file itself", earlier},
        {"a file two sources read: the first is named",
         R"({"steps": 2, "blocks": [{"name": "a", "sink": {"file": "in.txt"}}, {"name": "src", "source": {"file": "in.txt"}},
            {"name": "src2", "source": {"file": "./in.txt"}}], "connections": [{"from": "src", "to": "a"}]})",
         "block 'a', field 'sink.file': '" + dir + "/in.txt' is the file source 'src' reads its samples from", earlier},
        {"a source's samples, the sink listed first",
         R"({"steps": 2, "blocks": [{"name": "a", "sink": {"file": "in.txt"}},
            {"name": "src", "source": {"file": "in.txt"}}], "connections": [{"from": "src", "to": "a"}]})",
         "block 'a', field 'sink.file': '" + dir + "/in.txt' is the file source 'src' reads its samples from", earlier},
        {"two files", model(R"({"file": "x.txt"})", R"({"file": "sub/x.txt"})"), "", "1\n2\n"},
        {"a run of no steps", R"({"steps": 0, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
            {"name": "a", "sink": {"file": "x.txt"}}], "connections": [{"from": "src", "to": "a"}]})", "", ""},
        {"an empty file name", model("{}", R"({"file": ""})"), "m.json: block 'b', field 'sink.file': must name a file", earlier},
        {"printed, keeping nothing", model("{}", R"({"print": true, "keep": false})"),
         "m.json: block 'b', field 'sink.keep': false contradicts \"print\": true", earlier},
        {"not printed, keeping nothing", model("{}", R"({"print": false, "keep": false})"), "", earlier},
        {"refused before the first step", model(R"({"file": "x.txt"})", R"({"file": "nodir/y.txt"})"),
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + dir +
             "/nodir/y.txt': No such file or directory",
         earlier},
        {"failing at step 1",
         R"({"steps": 3, "blocks": [{"name": "e", "block": "fxerrors", "parameters": ["3", "1"]},
            {"name": "a", "sink": {"file": "x.txt"}}], "connections": [{"from": "e", "to": "a"}]})",
         "fixture::outputsFailed", earlier},
        {"failing at its end", model("{}", R"({"file": "y.txt"})"),
         "block 'b', mdlTerminate: host:system:sinkWriteFailed: Sink 'b' could not write its samples to '" + dir +
             "/y.txt': File too large",
         earlier, 0,
         [fileSizes](bool on) {
             struct rlimit limited = fileSizes;
             limited.rlim_cur = 2;  // less than the one block of two lines written out at the end
             return ::setrlimit(RLIMIT_FSIZE, on ? &limited : &fileSizes) == 0;
         }},
        {"a device in place, failing at its first line", model(R"({"file": "x.txt"})", R"({"file": "/dev/full"})"),
         "block 'b', mdlOutputs: host:system:sinkWriteFailed: Sink 'b' could not write its samples to '/dev/full': No space "
         "left on device",
         earlier},
        {"a file the program holds open for appending, through /dev/fd", model(R"({"file": ")" + appendingPath + R"("})", "{}"),
         "", earlier + "1\n2\n", 0, heldOpen(appending, O_WRONLY | O_APPEND)},
        {"a file the program holds open for reading only", model("{}", R"({"file": ")" + readingPath + R"("})"),
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + readingPath +
             "': Bad file descriptor (descriptor " + std::to_string(reading) + " is open for reading only).",
         earlier, 0, heldOpen(reading, O_RDONLY)},
        {"a FIFO no process reads", model(R"({"file": "x.txt"})", R"({"file": "fifo"})"),
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + dir +
             "/fifo': No such device or address (no process reads the FIFO).",
         earlier},
        {"an append-only folder", model(R"({"file": "x.txt"})", R"({"file": "locked/y.txt"})"),
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + dir +
             "/locked/y.txt': Operation not permitted (the folder '" + dir +
             "/locked' is append-only: no file in it can be renamed or removed).",
         earlier, 0, appendOnly(dir + "/locked")},
        {"an append-only file", model(R"({"file": "x.txt"})", R"({"file": "appended.txt"})"),
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + dir +
             "/appended.txt': Operation not permitted (the file is append-only: it cannot be replaced).",
         earlier, 0, appendOnly(dir + "/appended.txt")},
        {"beyond the file-size limit",
         R"({"steps": 40000, "blocks": [{"name": "src", "source": {"values": "[1 2]", "cyclic": true}},
            {"name": "a", "sink": {"file": "x.txt", "print": false}}], "connections": [{"from": "src", "to": "a"}]})",
         "block 'a', mdlOutputs: host:system:sinkWriteFailed: Sink 'a' could not write its samples to '" + dir +
             "/x.txt': File too large.",
         earlier, 0,
         [fileSizes](bool on) {
             struct rlimit limited = fileSizes;
             limited.rlim_cur = 16384;  // the first 64 KiB written out go beyond it
             return ::setrlimit(RLIMIT_FSIZE, on ? &limited : &fileSizes) == 0;
         }},
        {"a file something is mounted on", model(R"({"file": "x.txt"})", R"({"file": "mounted.txt"})"),
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + dir +
             "/mounted.txt': Device or resource busy (a file is mounted on this name: it cannot be replaced).",
         earlier, 0,
         [&dir](bool on) {
             const std::string at = dir + "/mounted.txt";
             return on ? ::mount((dir + "/h.txt").c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0 : ::umount(at.c_str()) == 0;
         }},
        // A sink writes through a symbolic link to the file it names, and checks that file.
        {"through a link, the file it names", model(R"({"file": "link.txt"})", "{}"), "", "1\n2\n"},
        {"through a link to an immutable file", model(R"({"file": "link.txt"})", "{}"),
         "block 'a', run start: host:system:sinkWriteFailed: Sink 'a' cannot write its file '" + dir +
             "/link.txt': Operation not permitted (the file is immutable: it cannot be replaced).",
         earlier, 0, [&dir](bool on) { return testsupport::setInodeFlag(dir + "/x.txt", FS_IMMUTABLE_FL, on); }},
        {"a private file", model(R"({"file": "x.txt"})", "{}"), "", "1\n2\n", 0600},
        {"a file its owner may write, not read", model(R"({"file": "x.txt"})", "{}"), "", "1\n2\n", 0200},
    };
    std::vector<std::string> skipped;
    for (const auto& row : rows) {
        std::ofstream(dir + "/x.txt") << earlier;
        fs::permissions(dir + "/x.txt", static_cast<fs::perms>(row.xMode ? row.xMode : 0644));
        std::ofstream(dir + "/m.json") << row.text;
        if (row.around && !row.around(true)) {
            skipped.push_back(row.what);
            continue;
        }
        std::string error;
        try {
            sim::LoadedModel loaded = sim::loadModelFile(dir + "/m.json");
            loaded.model->run(0);  // the files open
            for (const auto& e : fs::directory_iterator(dir)) {
                if (e.path().filename().string()[0] != '.') continue;
                const auto mode = static_cast<mode_t>(e.symlink_status().permissions());
                EXPECT_EQ(mode & ~mode_t{0600}, 0u) << row.what << ": " << e.path() << " is not private";
                if (row.xMode) {
                    EXPECT_EQ(mode & ~row.xMode, 0u) << row.what << ": " << e.path() << " is wider than x.txt";
                }
            }
            loaded.run();
            loaded.model->terminate();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (row.around) row.around(false);
        if (row.error.empty()) {
            EXPECT_EQ(error, "") << row.what;
        } else {
            EXPECT_NE(error.find(row.error), std::string::npos) << row.what << ": " << error;
        }
        EXPECT_EQ(static_cast<mode_t>(fs::status(dir + "/x.txt").permissions()), row.xMode ? row.xMode : 0644) << row.what;
        fs::permissions(dir + "/x.txt", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(readAll(dir + "/x.txt"), row.x) << row.what;
        EXPECT_EQ(readAll(dir + "/m.json"), row.text) << row.what;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            EXPECT_NE(e.path().filename().string()[0], '.') << row.what << ": " << e.path();
    }
    ::close(appending);
    ::close(reading);
    EXPECT_EQ(readAll(dir + "/h.txt"), "hard\n");
    EXPECT_EQ(readAll(dir + "/in.txt"), "5 6\n");
    EXPECT_EQ(readAll(dir + "/locked/y.txt"), "locked\n");
    EXPECT_EQ(readAll(dir + "/appended.txt"), "appended\n");
    EXPECT_EQ(readAll(dir + "/mounted.txt"), "mounted\n");
    EXPECT_FALSE(fs::exists(dir + "/later.txt"));
    EXPECT_EQ(readAll(dir + "/sub/x.txt"), "1\n2\n");  // the model that ran wrote its two lines
    fs::remove_all(dir);
    if (!skipped.empty()) {
        std::string names;
        for (const std::string& w : skipped) names += (names.empty() ? "" : ", ") + w;
        GTEST_SKIP() << skipped.size() << " of " << std::size(rows) << " rows skipped, as this process may not set a file's "
                     << "append-only flag or mount a file (it needs the capability to, root as a rule): " << names;
    }
}

// Sinks added while their files come and go: each is compared with every
// sink before it as the files stood when each was added (the same device
// and inode where both existed, the same path through links otherwise), and
// the first sink that writes the same file is named, whichever way it
// matches.
TEST(Sinks, TheFirstSinkOnTheSameFileIsNamedAsTheFilesStoodWhenAdded) {
    namespace fs = std::filesystem;
    const std::string made = testing::TempDir() + "/sim_sink_files_" + std::to_string(::getpid());
    struct Step {
        const char* what;  // "sink" (a sink named `a` on the file `b`, none for ""), "file", "remove", "link", "symlink"
        const char* a;
        const char* b = "";
    };
    const std::string both = "; give each sink a file of its own";
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::string error;  // the last step's, with {dir} for the folder; empty: none
    } rows[] = {
        {"a file made after the first sink", {{"sink", "a", "new.txt"}, {"file", "new.txt"}, {"sink", "b", "new.txt"}},
         "sinks 'a' and 'b' both write the file '{dir}/new.txt'" + both},
        {"a file removed after the first sink", {{"file", "old.txt"}, {"sink", "a", "old.txt"}, {"remove", "old.txt"},
                                                 {"sink", "b", "./old.txt"}},
         "sinks 'a' and 'b' both write the file '{dir}/old.txt'" + both},
        {"a link made later to a file not made yet", {{"sink", "a", "x.txt"}, {"symlink", "x.txt", "l.txt"}, {"sink", "b", "l.txt"}},
         "sinks 'a' and 'b' both write the file '{dir}/x.txt'" + both},
        {"the first of two by its path, the second by its inode",
         {{"sink", "a", "new.txt"}, {"file", "h.txt"}, {"sink", "b", "h.txt"}, {"link", "h.txt", "new.txt"}, {"sink", "c", "new.txt"}},
         "sinks 'a' and 'c' both write the file '{dir}/new.txt'" + both},
        {"the first of two by its inode, the second by its path",
         {{"file", "h.txt"}, {"sink", "b", "h.txt"}, {"sink", "a", "new.txt"}, {"link", "h.txt", "new.txt"}, {"sink", "c", "new.txt"}},
         "sinks 'b' and 'c' both write one file, named '{dir}/h.txt' and '{dir}/new.txt'" + both},
        {"sinks between that write other files or none",
         {{"sink", "a", "x.txt"}, {"sink", "n", ""}, {"sink", "y", "y.txt"}, {"sink", "m", ""}, {"sink", "b", "sub/../x.txt"}},
         "sinks 'a' and 'b' both write the file '{dir}/x.txt'" + both},
        {"other files, and sinks that write none",
         {{"sink", "n", ""}, {"sink", "x", "x.txt"}, {"file", "y.txt"}, {"sink", "y", "y.txt"}, {"sink", "m", ""}}, ""},
    };
    for (const auto& row : rows) {
        fs::remove_all(made);
        fs::create_directories(made + "/sub");
        const std::string dir = fs::canonical(made).string();
        sim::Model m;
        std::string error;
        for (const Step& step : row.steps) {
            const std::string what = step.what, a = dir + "/" + step.a, b = dir + "/" + step.b;
            try {
                if (what == "sink") {
                    sim::SinkSpec sink;
                    if (*step.b) sink.path = b;
                    m.addSink(step.a, sink);
                } else if (what == "file") {
                    std::ofstream(a) << "made\n";
                } else if (what == "remove") {
                    fs::remove(a);
                } else if (what == "link") {
                    fs::create_hard_link(a, b);
                } else {
                    fs::create_symlink(step.a, b);
                }
            } catch (const std::exception& e) {
                error = e.what();
                break;
            }
        }
        std::string expected = row.error;
        for (std::size_t at; (at = expected.find("{dir}")) != std::string::npos;) expected.replace(at, 5, dir);
        EXPECT_EQ(error, expected) << row.what;
    }
    fs::remove_all(made);
}

// An ending signal removes every temporary of the files being written, also
// of more files than the first 4,096 its table holds (here through
// removeTemporariesAndExit, what the signal's handler does, in a child).
TEST(Sinks, AnEndingSignalRemovesTheTemporariesOfThousandsOfFiles) {
    namespace fs = std::filesystem;
    constexpr int kFiles = 4200;
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
    struct rlimit enough = was;
    enough.rlim_cur = std::max<rlim_t>(was.rlim_cur, kFiles + 256);
    if (enough.rlim_cur > was.rlim_max || ::setrlimit(RLIMIT_NOFILE, &enough) != 0)
        GTEST_SKIP() << "this process may not hold " << kFiles << " files open";
    const std::string dir = testing::TempDir() + "/sim_many_temporaries_" + std::to_string(::getpid());
    fs::create_directories(dir);
    const auto hidden = [&dir] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string()[0] == '.';
        return n;
    };
    {
        std::vector<std::unique_ptr<sim::ReplacingFile>> files;
        for (int k = 0; k < kFiles; ++k)
            files.push_back(std::make_unique<sim::ReplacingFile>(dir + "/f" + std::to_string(k) + ".txt",
                                                                 sim::ReplacingFile::Target::asNamed, nullptr));
        ASSERT_EQ(hidden(), kFiles);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) sim::removeTemporariesAndExit(0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(hidden(), 0);
    }
    ::setrlimit(RLIMIT_NOFILE, &was);
    fs::remove_all(dir);
}

// A sink may write a file named as another sink's temporary or kept copy
// would be (".x.txt.PID.0.tmp", ".x.txt.PID.0.old"): no hidden name of a
// run takes a name that one of its sinks writes, whichever sink comes first,
// and each file gets its own sink's lines.
TEST(Sinks, AFileNamedLikeAnotherSinksHiddenNameKeepsItsOwnLines) {
    namespace fs = std::filesystem;
    const std::string made = testing::TempDir() + "/sim_hidden_names_" + std::to_string(::getpid());
    fs::create_directories(made);
    const std::string dir = fs::canonical(made).string();
    const std::string pid = std::to_string(::getpid());
    const std::string temporary = ".x.txt." + pid + ".0.tmp", kept = ".x.txt." + pid + ".0.old";
    const auto sink = [](const char* name, const std::string& file) {
        return std::string(R"({"name": ")") + name + R"(", "sink": {"file": ")" + file + R"(", "print": false}})";
    };
    const auto model = [&](const std::vector<std::string>& sinks) {
        std::string blocks = R"({"name": "one", "source": {"values": "[1 2]"}}, {"name": "seven", "source": {"values": "[7 8]"}},
            {"name": "four", "source": {"values": "[4 5]"}})";
        for (const std::string& s : sinks) blocks += ", " + s;
        return R"({"steps": 2, "blocks": [)" + blocks + R"(], "connections": [{"from": "one", "to": "x"},
            {"from": "seven", "to": "t"}, {"from": "four", "to": "k"}]})";
    };
    const std::string x = sink("x", "x.txt"), t = sink("t", temporary), k = sink("k", kept);
    const std::vector<std::string> orders[] = {{x, t, k}, {t, k, x}, {k, x, t}};
    for (const auto& order : orders) {
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        std::ofstream(dir + "/x.txt") << "earlier\n";  // so that it is kept while the files take their names
        std::ofstream(dir + "/m.json") << model(order);
        sim::LoadedModel loaded = sim::loadModelFile(dir + "/m.json");
        loaded.run();
        loaded.model->terminate();
        EXPECT_EQ(readAll(dir + "/x.txt"), "1\n2\n") << order[0];
        EXPECT_EQ(readAll(dir + "/" + temporary), "7\n8\n") << order[0];
        EXPECT_EQ(readAll(dir + "/" + kept), "4\n5\n") << order[0];
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4) << order[0];
    }
    fs::remove_all(dir);
}

// A file that stands at a sink's name is kept while the files take their
// names: by a second name (a hard link), or where the file system makes no
// link, by an exchange of names; where it can do neither, the sink is
// refused at the start of the run, before its first step, and the file
// stays as it was. A new file needs neither.
TEST(Sinks, AFileIsKeptByALinkOrAnExchangeOrRefusedAtTheStart) {
    namespace fs = std::filesystem;
    namespace faults = hostutil::faults;
    const std::string made = testing::TempDir() + "/sim_kept_files_" + std::to_string(::getpid());
    fs::create_directories(made);
    const std::string dir = fs::canonical(made).string();
    std::ofstream(dir + "/m.json") << R"({"steps": 2, "blocks": [{"name": "src", "source": {"values": "[1 2]"}},
        {"name": "a", "sink": {"file": "a.txt", "print": false}}, {"name": "b", "sink": {"file": "b.txt", "print": false}}],
        "connections": [{"from": "src", "to": "a"}, {"from": "src", "to": "b"}]})";
    const struct {
        const char* what;
        bool links, exchanges;  // what the file system does
        bool bExists;
        std::string error;  // empty: runs
    } rows[] = {
        {"hard links", true, true, true, ""},
        {"no hard links: an exchange", false, true, true, ""},
        {"neither", false, false, true,
         "block 'b', run start: host:system:sinkWriteFailed: Sink 'b' cannot write its file '" + dir +
             "/b.txt': Operation not permitted (the file can be kept neither under a second name nor by an exchange of "
             "names in its folder, so it could not be put back should another file fail to take its name at the end)."},
        {"neither, for a new file", false, false, false, ""},
    };
    for (const auto& row : rows) {
        const faults::FaultScope scope;
        // Each switch counts the calls; one that models a missing feature fails them all.
        constexpr std::uint64_t never = 1u << 30;
        row.links ? faults::failCall(faults::Service::fileLink, never) : faults::failEveryCall(faults::Service::fileLink);
        row.exchanges ? faults::failCall(faults::Service::nameExchange, never)
                      : faults::failEveryCall(faults::Service::nameExchange);
        fs::remove(dir + "/a.txt");  // a new file, in every row
        fs::remove(dir + "/b.txt");
        if (row.bExists) std::ofstream(dir + "/b.txt") << "earlier\n";
        std::string error;
        try {
            sim::LoadedModel loaded = sim::loadModelFile(dir + "/m.json");
            loaded.run();
            loaded.model->terminate();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (row.error.empty()) {
            EXPECT_EQ(error, "") << row.what;
            EXPECT_EQ(readAll(dir + "/b.txt"), "1\n2\n") << row.what;
        } else {
            EXPECT_NE(error.find(row.error), std::string::npos) << row.what << ": " << error;
            EXPECT_EQ(readAll(dir + "/b.txt"), "earlier\n") << row.what;
        }
        // b kept by a link, tried at the start and made at the end; or by an exchange, the same
        if (row.links) {
            EXPECT_EQ(faults::callsSeen(faults::Service::fileLink), 2u) << row.what;
            EXPECT_EQ(faults::callsSeen(faults::Service::nameExchange), 0u) << row.what;
        } else if (row.exchanges) {
            EXPECT_EQ(faults::callsSeen(faults::Service::nameExchange), 2u) << row.what;
        }
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_NE(e.path().filename().string()[0], '.') << row.what << ": " << e.path();
    }
    fs::remove_all(dir);
}

TEST(SourceFiles, MustBeRegularFilesOfBoundedTokens) {
    const std::string dir = testing::TempDir();
    EXPECT_NE(fromFileError(dir).find("is a directory"), std::string::npos);
    EXPECT_NE(fromFileError("/dev/zero").find("is not a regular file"), std::string::npos);
    EXPECT_EQ(fromFileError(tempPath("missing")), tempPath("missing") + ": no such file");

    const std::string path = tempPath("samples.txt");
    auto write = [&](const std::string& text) {
        std::ofstream(path) << text;
        return fromFileError(path);
    };
    EXPECT_EQ(write("1 2.5\n-3e2\t4\n"), "");
    EXPECT_EQ(sim::SourceSpec::fromFile(path, false).re, (std::vector<double>{1, 2.5, -300, 4}));
    EXPECT_EQ(write("1 2\n3 x4\n"), path + ": line 2: 'x4' is not a number");
    EXPECT_EQ(write("1 2+3i\n"), path + ": line 1: '2+3i' is complex, and the source's samples are real; give the source "
                                          "\"complex\": true");
    // Long enough for every digit of a 128-bit fixed-point value, and no longer.
    EXPECT_EQ(write("1 " + std::string(1025, '7')), path + ": line 1: a token is longer than 1024 characters");
    EXPECT_EQ(write("0." + std::string(1022, '1')), "");
    // A complex source's token holds two such numbers, a sign and the unit.
    const std::string longest = "1." + std::string(1022, '1');
    std::ofstream(path) << longest << "-" << longest << "i";
    EXPECT_EQ(sim::SourceSpec::fromFile(path, true).im.size(), 1u);
    std::ofstream(path) << "1 " << longest << "-" << longest << "1i";
    try {
        sim::SourceSpec::fromFile(path, true);
        ADD_FAILURE() << "a token of 2051 characters read";
    } catch (const sim::ModelError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": line 1: a token is longer than 2050 characters");
    }
    std::remove(path.c_str());
}

// A complex sample's numbers have at most 1024 characters each, written as
// one token re+imi or as a pair re im (the sign that joins re+imi's parts
// is no part of either); a token that quotes a NUL shows it as \0.
TEST(SourceFiles, EachNumberOfAComplexSampleIsBounded) {
    const std::string path = tempPath("complex_samples.txt");
    const auto complexError = [&](const std::string& text) -> std::string {
        std::ofstream(path, std::ios::trunc) << text;
        try {
            sim::SourceSpec::fromFile(path, true);
        } catch (const sim::ModelError& e) {
            return e.what();
        }
        return "";
    };
    const std::string longest = "1." + std::string(1022, '1');  // 1024 characters
    const std::string longer = longest + "1";
    const std::string limit = ": line 1: ";
    const std::string bound = "a complex sample is longer than 1024 characters, the longest number";
    EXPECT_EQ(complexError(longest + " -" + longest.substr(1)), "");
    EXPECT_EQ(complexError(longest + "+" + longest + "i"), "");
    EXPECT_EQ(complexError("1 " + std::string(1402, '2') + "\n" + std::string(2050, '3') + " 4"),
              path + limit + "the imaginary part of " + bound);
    EXPECT_EQ(complexError(std::string(2050, '3') + " 4"), path + limit + "the real part of " + bound);
    EXPECT_EQ(complexError(longer + " 4"), path + limit + "the real part of " + bound);
    EXPECT_EQ(complexError("4 -" + longest), path + limit + "the imaginary part of " + bound);
    EXPECT_EQ(complexError(longer + "+1i"), path + limit + "the real part of " + bound);
    EXPECT_EQ(complexError("1-" + longer + "i"), path + limit + "the imaginary part of " + bound);
    EXPECT_EQ(complexError(std::string("1\0" "2", 3)), path + limit + "'1\\02' is not a number");
    std::remove(path.c_str());
}

// A file's numbers read as an array literal's do: a sign, a point at either
// end, exponents beyond a double's range (Inf and 0, as "[1e400 1e-400]"),
// the names in any case.
TEST(SourceFiles, NumbersReadAsLiteralsReadThem) {
    const std::string path = tempPath("numbers.txt");
    std::ofstream(path) << "+5 -.5 5. 1e400 -1e400 1e-400 2.4e-324 +Inf -inf INF infinity\n"
                           "1.7976931348623157e308 4.9406564584124654e-324 007\n";
    const double inf = HUGE_VAL;
    const std::vector<double> expected{5, -0.5, 5, inf, -inf, 0, 0, inf, -inf, inf, inf, 1.7976931348623157e308,
                                       4.9406564584124654e-324, 7};
    EXPECT_EQ(sim::SourceSpec::fromFile(path, false).re, expected);
    std::ofstream(path) << "NaN -nan nan(7)";
    for (double v : sim::SourceSpec::fromFile(path, false).re) EXPECT_TRUE(std::isnan(v));
    for (const char* bad : {"1e", ".", "+", "0x10", "1,5", "Infinit", "5i1", "1+2"}) {
        std::ofstream(path) << bad;
        EXPECT_EQ(fromFileError(path), path + ": line 1: '" + bad + "' is not a number") << bad;
    }
    std::remove(path.c_str());
}

// A complex source reads the pairs "re im" stored files use and the re+imi
// a complex sink writes, mixed as they come.
TEST(SourceFiles, ComplexSamplesAsPairsOrAsASinkWritesThem) {
    const std::string path = tempPath("complex.txt");
    const double inf = HUGE_VAL;
    const struct {
        const char* text;
        std::vector<double> re, im;
    } rows[] = {
        {"1 2\n3 -4", {1, 3}, {2, -4}},
        {"1+2i 3-4i\n-0.5+0i", {1, 3, -0.5}, {2, -4, 0}},
        {"9007199254740993-9.223372036854775808e+18i 1+1i", {9007199254740992.0, 1}, {-9.223372036854775808e+18, 1}},
        {"NaN+1i 1-Infi -Inf+Infj 3i -2j", {NAN, 1, -inf, 0, 0}, {1, -inf, inf, 3, -2}},
        {"1+2i 3\n4 5-6i", {1, 3, 5}, {2, 4, -6}},
        {"", {}, {}},
    };
    for (const auto& r : rows) {
        std::ofstream(path) << r.text;
        const sim::SourceSpec s = sim::SourceSpec::fromFile(path, true);
        EXPECT_TRUE(s.complex);
        ASSERT_EQ(s.re.size(), r.re.size()) << r.text;
        ASSERT_EQ(s.im.size(), r.im.size()) << r.text;
        for (std::size_t i = 0; i < r.re.size(); ++i) {
            EXPECT_TRUE(s.re[i] == r.re[i] || (std::isnan(s.re[i]) && std::isnan(r.re[i]))) << r.text << " " << i;
            EXPECT_EQ(s.im[i], r.im[i]) << r.text << " " << i;
        }
    }
    const auto error = [&](const char* text) {
        std::ofstream(path) << text;
        try {
            sim::SourceSpec::fromFile(path, true);
        } catch (const sim::ModelError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(error("1 2\n3"), path + ": line 2: '3' has no imaginary part after it: a complex sample is one number "
                                        "re+imi or a pair re im");
    EXPECT_EQ(error("1\n2+3i"), path + ": line 2: '2+3i' stands where '1' (line 1) needs its imaginary part: a complex "
                                         "sample is one number re+imi or a pair re im");
    EXPECT_EQ(error("1+2"), path + ": line 1: '1+2' is not a number");
    std::remove(path.c_str());
}
