// Memory that runs out while a sink keeps the run's samples ends the run as
// out of memory (std::bad_alloc leaves the step, as from the host's other
// allocations), so that `corvan run` reports "memory ran out at step N of
// M"; it is not an exception escaping the sink's callback. The sink's file
// stays as it was. `corvan run`, run in process, then ends as every run
// does, with its summary line. The program replaces the global operator new.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "command.h"
#include "sim/model.h"

namespace {
// Allocations of this many bytes or more fail while it is not 0.
std::size_t gFailFrom = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (gFailFrom != 0 && n >= gFailFrom) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gFailFrom != 0 && n >= gFailFrom) return nullptr;
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

TEST(SinkMemory, MemoryThatRunsOutInASinkEndsTheRunAsOutOfMemory) {
    const std::string path = testing::TempDir() + "/sink_memory_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path) << "earlier\n";
    sim::Model m;
    sim::SourceSpec s;
    s.re.assign(1024, 0.5);  // 8 KiB a hit
    s.frameSize = 1024;
    s.cyclic = true;
    m.addSource("src", s);
    sim::SinkSpec sink;
    sink.path = path;  // written and kept
    m.addSink("out", sink);
    m.connect("src", 0, "out", 0);
    m.initialize();
    gFailFrom = std::size_t{1} << 20;  // the kept samples outgrow 1 MiB within 128 hits
    bool ranOut = false;
    try {
        for (int i = 0; i < 1000; ++i) m.step();
    } catch (const std::bad_alloc&) {
        ranOut = true;
    }
    gFailFrom = 0;
    EXPECT_TRUE(ranOut);
    EXPECT_GT(m.stepCount(), 0);
    EXPECT_LE(m.stepCount(), 128);
    EXPECT_TRUE(m.errors().empty());  // no host:system:callbackThrew
    EXPECT_NO_THROW(m.terminate());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "earlier\n");  // a run that ran out of memory did not end well
    std::filesystem::remove(path);
}

// `corvan run` on a model whose printed sink outgrows the memory: the
// message names the step, the recorded warnings come before it, and the
// summary line ends the run (none with --quiet); exit code 1.
TEST(SinkMemory, CorvanRunThatRunsOutOfMemoryEndsWithItsSummaryLine) {
    const std::string path = testing::TempDir() + "/sink_memory_" + std::to_string(::getpid()) + ".json";
    std::string values;
    for (int i = 0; i < 1024; ++i) values += (i ? " " : "") + std::string("0.5");
    std::ofstream(path) << R"({"name": "keeper", "steps": 1000, "blocks": [
        {"name": "src", "source": {"values": "[)" << values << R"(]", "frameSize": 1024, "cyclic": true}},
        {"name": "unread", "source": {"values": "[1]"}},
        {"name": "out", "sink": {"print": true}}],
        "connections": [{"from": "src", "to": "out"}]})";
    const std::string summary = "corvan run: keeper: ";
    const struct {
        std::vector<std::string> args;
        bool summarized;
    } rows[] = {{{path}, true}, {{"--quiet", path}, false}};
    for (const auto& row : rows) {
        std::ostringstream out, err;
        std::streambuf* const stdoutBuf = std::cout.rdbuf(out.rdbuf());
        std::streambuf* const stderrBuf = std::cerr.rdbuf(err.rdbuf());
        gFailFrom = std::size_t{1} << 20;  // the kept samples outgrow 1 MiB within 128 hits
        const int code = cli::commands().at("run").run(row.args);
        gFailFrom = 0;
        std::cout.rdbuf(stdoutBuf);
        std::cerr.rdbuf(stderrBuf);
        const std::string text = err.str();
        SCOPED_TRACE(text);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(out.str(), "");  // nothing collected is printed
        const std::string head = "corvan run: memory ran out at step ";
        const std::size_t ran = text.find(head);
        ASSERT_NE(ran, std::string::npos);
        EXPECT_LT(text.find("host:system:outputUnread"), ran);  // the warning about 'unread' first
        const std::string steps = std::to_string(std::atoll(text.c_str() + ran + head.size()));
        EXPECT_GT(std::stoll(steps), 0);
        EXPECT_LE(std::stoll(steps), 128);
        EXPECT_EQ(text.substr(ran, head.size() + steps.size() + 10), head + steps + " of 1000: ");
        const std::size_t last = text.rfind('\n', text.size() - 2) + 1;  // the last line
        if (!row.summarized) {
            EXPECT_EQ(text.find(summary), std::string::npos);
            continue;
        }
        const std::string line = summary + steps + " steps, simulated time " + steps + ", wall time ";
        EXPECT_GT(last, ran);
        EXPECT_EQ(text.substr(last, line.size()), line);
        EXPECT_EQ(text.substr(text.size() - 20), " s (memory ran out)\n");
    }
    std::filesystem::remove(path);
}
