// Tasks and the base step: each block rate, once the sample times are
// settled, gets its task, its period and offset in base steps.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "base_step.h"
#include "exact_time.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using sysobj::host::BlockRate;
using sysobj::host::PortRecord;

namespace {

using detail::ExactTime;
using detail::portBased;
using detail::sameTime;
using detail::triggeredRate;
// A period of whole base steps: neither continuous (0) nor constant (Inf).
bool discrete(double period) { return period > 0.0 && std::isfinite(period); }

// A trigger's steps, counted in the step that paces the model, as base
// steps (pacingSteps of them each); steps beyond any a run can reach go.
void scaleTriggerSteps(std::vector<std::int64_t>& steps, std::int64_t pacingSteps) {
    std::size_t kept = 0;
    while (kept < steps.size() && steps[kept] <= std::numeric_limits<std::int64_t>::max() / pacingSteps)
        steps[kept] *= pacingSteps, ++kept;
    steps.resize(kept);
}

}  // namespace

void Model::assignTasks(const std::set<const Block*>& ownRateSinks) {
    // Block sample times: the declared rates, or a port-based block's
    // distinct port rates, fastest first.
    for (const auto& b : blocks_) {
        SysObjAdaptorSFun* S = b->record();
        if (!portBased(S)) {
            for (auto* ports : {&S->inputs, &S->outputs})
                for (PortRecord& p : *ports) p.sampleTimeIndex = 0;
            continue;
        }
        std::vector<BlockRate> rates;
        for (auto* ports : {&S->inputs, &S->outputs})
            for (const PortRecord& p : *ports) {
                bool seen = false;
                for (const BlockRate& r : rates) seen = seen || (sameTime(r.period, p.period) && sameTime(r.offset, p.offset));
                if (!seen) rates.push_back(BlockRate{p.period, p.offset});
            }
        std::stable_sort(rates.begin(), rates.end(), [](const BlockRate& a, const BlockRate& c) {
            const double pa = a.period <= 0 ? 1e300 : a.period, pc = c.period <= 0 ? 1e300 : c.period;
            return pa < pc || (pa == pc && a.offset < c.offset);
        });
        S->rates = rates;
        for (auto* ports : {&S->inputs, &S->outputs})
            for (PortRecord& p : *ports)
                for (std::size_t k = 0; k < rates.size(); ++k)
                    if (sameTime(rates[k].period, p.period) && sameTime(rates[k].offset, p.offset))
                        p.sampleTimeIndex = static_cast<int>(k);
    }

    // Distinct discrete periods (one task each, fastest first) and the
    // base step, the greatest common step of them and their offsets. A
    // sink's own times take part only so that its hits fall on steps: the
    // model's other rates are paced by the step of the rest (1 for an
    // every-step or triggered rate when no sample time sets it), which is a
    // whole number of base steps, and the every-step, triggered and
    // constant rates run in the task of the fastest period that is not a
    // sink's own.
    std::vector<double> periods;
    double fastestPacing = 0.0;
    std::vector<detail::RateTime> times;
    std::vector<Block*> timeBlocks;
    Block* stepRated = nullptr;  // the first block of an every-step or triggered rate
    auto addTime = [&](const detail::RateTime& time, Block* b) {
        for (std::size_t k = 0; k < times.size(); ++k)
            if (sameTime(times[k].time, time.time)) {
                times[k].paces = times[k].paces || time.paces;
                return;
            }
        times.push_back(time);
        timeBlocks.push_back(b);
    };
    for (const auto& b : blocks_) {
        const bool paces = !ownRateSinks.count(b.get());
        for (const BlockRate& r : b->record()->rates) {
            if (!stepRated && (r.period == 0.0 || triggeredRate(r.period, r.offset))) stepRated = b.get();
            if (!discrete(r.period)) continue;
            bool seen = false;
            for (double p : periods) seen = seen || sameTime(p, r.period);
            if (!seen) periods.push_back(r.period);
            if (paces && (fastestPacing == 0.0 || r.period < fastestPacing)) fastestPacing = r.period;
            addTime({r.period, detail::RateTime::sampleTime, b->name(), paces}, b.get());
            if (r.offset > 0.0) addTime({r.offset, detail::RateTime::offset, b->name(), paces}, b.get());
        }
    }
    if (stepRated && std::none_of(times.begin(), times.end(), [](const detail::RateTime& t) { return t.paces; }))
        addTime({1.0, detail::RateTime::defaultStep, stepRated->name(), true}, stepRated);
    std::sort(periods.begin(), periods.end());
    taskPeriods_ = periods;
    ExactTime base{1, 1}, pacing{1, 1};
    if (!times.empty()) {
        const detail::BaseStep found = detail::baseStepOf(times);
        if (found.refused < times.size()) {
            Block& blamed = *timeBlocks[found.refused];
            detail::hostError(blamed.record(), "noCommonBaseStep", found.args, found.text);
            fail(blamed, "propagation");
        }
        base = found.step;
        pacing = found.pacing;
    }
    baseStep_ = detail::toDouble(base);
    exactBaseStep_ = std::make_shared<const ExactTime>(base);
    multitasking_ = settings_.solverMode == 2;
    const auto pacingSteps = static_cast<std::int64_t>(*detail::stepsOf(pacing, base));
    int pacingTask = 0;
    for (std::size_t k = 0; k < periods.size(); ++k)
        if (fastestPacing > 0.0 && sameTime(periods[k], fastestPacing)) pacingTask = static_cast<int>(k);

    for (const auto& b : blocks_) {
        SysObjAdaptorSFun* S = b->record();
        S->multitasking = multitasking_;
        if (b->trigger_ == b.get()) scaleTriggerSteps(b->triggerSteps_, pacingSteps);
        for (BlockRate& r : S->rates) {
            if (triggeredRate(r.period, r.offset)) {
                // called on its trigger's steps only, and a hit whenever called
                r.taskId = pacingTask;
                r.periodSteps = 1;
                r.offsetSteps = 0;
                continue;
            }
            if (std::isinf(r.period)) {  // constant: step 0 only
                r.taskId = pacingTask;
                r.periodSteps = std::numeric_limits<std::int64_t>::max();
                r.offsetSteps = 0;
                continue;
            }
            if (r.period == 0.0) {  // continuous: every step that paces the model
                r.taskId = pacingTask;
                r.periodSteps = pacingSteps;
                r.offsetSteps = 0;
                continue;
            }
            r.taskId = 0;
            for (std::size_t k = 0; k < periods.size(); ++k)
                if (sameTime(periods[k], r.period)) r.taskId = static_cast<int>(k);
            r.periodSteps = static_cast<std::int64_t>(*detail::stepsOf(*detail::readTime(r.period), base));
            r.offsetSteps =
                r.offset > 0.0 ? static_cast<std::int64_t>(*detail::stepsOf(*detail::readTime(r.offset), base)) : 0;
        }
    }
}

}  // namespace sim
