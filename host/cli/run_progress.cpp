/*
 * Redraws one stderr line in place during a run and builds the closing summary in two stages, the
 * wall time joining last from a stack buffer. A drawn line ends without a newline, so finish() has
 * to come before other text on stderr.
 */
#include "run_progress.h"

#include <cstdio>
#include <iostream>
#include "hostutil/text_stream.h"
#include "libyx/shown_text.h"
#include "report.h"

namespace cli {

// lastDraw_ copies start_, which works because start_ is declared before it in the class.
RunProgress::RunProgress(std::int64_t totalSteps, bool show)
    : total_(totalSteps), show_(show), start_(Clock::now()), lastDraw_(start_) {}

double RunProgress::elapsedSeconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void RunProgress::update(std::int64_t done) {
    if (!show_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::seconds(2) || now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    char line[160];
    // The carriage return overwrites the previous line: 250 of 1000 shows 25%, and a total of zero
    // shows 100% instead of dividing by it.
    std::snprintf(line, sizeof line, "\rstep %lld of %lld (%.0f%%), %.1f s ", static_cast<long long>(done),
                  static_cast<long long>(total_), total_ > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total_) : 100.0,
                  elapsedSeconds());
    std::cerr << line << std::flush;
    drawn_ = true;
}

void RunProgress::finish() {
    if (drawn_) std::cerr << "\r" << std::string(60, ' ') << "\r" << std::flush;
    // A second finish() then writes nothing until update() draws again.
    drawn_ = false;
}

RunSummary runSummary(const std::string& model, std::int64_t steps, double simulatedTime, const std::string& ending) {
    hostutil::TextStream s;
    s << "corvan run: " << yx::shownText(model) << ": " << steps << (steps == 1 ? " step" : " steps") << ", simulated time "
      << simulatedTime << ", wall time ";
    return RunSummary{s.str(), ending};
}

void putRunSummary(std::ostream& os, const RunSummary& summary, double wallSeconds) {
    if (summary.beforeWallTime.empty()) return;
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.2f s", wallSeconds);
    putMessage(os, {summary.beforeWallTime, wall, summary.ending, "\n"});
}

}  // namespace cli
