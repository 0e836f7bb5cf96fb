// Progress of a long run on a terminal, and the one-line summary every run
// ends with, both on stderr.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace cli {

class RunProgress {
public:
    // show: whether a progress line may be drawn (stderr is a terminal).
    RunProgress(std::int64_t totalSteps, bool show);

    // After `done` steps: redraws the progress line, once the run has lasted
    // two seconds and at most five times a second.
    void update(std::int64_t done);
    // Clears the progress line, if one was drawn.
    void finish();
    double elapsedSeconds() const;

private:
    using Clock = std::chrono::steady_clock;
    std::int64_t total_;
    bool show_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

// "corvan run: NAME: 1000 steps, simulated time 1000, wall time 0.52 s",
// formed before the wall time is known (before the files take their
// names, which may wait for another process) and put with it once they
// have them, without memory from the heap.
struct RunSummary {
    std::string beforeWallTime;  // "corvan run: NAME: 1000 steps, simulated time 1000, wall time "
    std::string ending;          // " (a block asked to stop)", or ""
};
RunSummary runSummary(const std::string& model, std::int64_t steps, double simulatedTime, const std::string& ending);
// The summary in one write, its line's end included; nothing for an empty one.
void putRunSummary(std::ostream& os, const RunSummary& summary, double wallSeconds);

}  // namespace cli
