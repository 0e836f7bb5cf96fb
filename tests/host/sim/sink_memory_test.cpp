// Memory that runs out while a sink keeps the run's samples ends the run as
// out of memory (std::bad_alloc leaves the step, as from the host's other
// allocations), so that `corvan run` reports "memory ran out at step N of
// M"; it is not an exception escaping the sink's callback. The sink's file
// stays as it was. The program replaces the global operator new.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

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
