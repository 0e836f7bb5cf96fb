// Sample-time resolution, block sample-time indices, task ids and the base step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using sysobj::host::BlockRate;
using sysobj::host::PortRecord;

namespace {

bool portBased(const SysObjAdaptorSFun* S) { return S->numSampleTimes == -1; }
bool inheritedRate(double period, double offset) { return period == -1.0 && offset > -1.0; }
bool triggeredRate(double period, double offset) { return period == -1.0 && offset <= -1.0; }
// A period of whole base steps: neither continuous (0) nor constant (Inf).
bool discrete(double period) { return period > 0.0 && std::isfinite(period); }

double gcdOf(double a, double b) {
    const double tol = 1e-9 * std::min(a, b);
    while (b > tol) {
        const double t = std::fmod(a, b);
        a = b;
        b = t;
    }
    return a;
}

bool sameTime(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

void Model::propagateSampleTimes() {
    for (Block* b : order_exec_)
        if (!portBased(b->record()) && b->callbacks().initializeSampleTimes)
            invoke(*b, "mdlInitializeSampleTimes", b->callbacks().initializeSampleTimes);

    auto sweep = [&] {
        bool changed = true;
        for (int guard = 0; changed && guard < 10000; ++guard) {
            changed = false;
            for (const auto& c : connections_) {
                SysObjAdaptorSFun* D = c.dst->record();
                const PortRecord& out = c.src->output(c.out);
                const bool trig = triggeredRate(out.period, out.offset);
                if (out.period == -1.0 && !trig) continue;
                if (trig && c.src->trigger_) c.dst->trigger_ = c.src->trigger_;
                if (!portBased(D)) {
                    for (BlockRate& r : D->rates)
                        if (inheritedRate(r.period, r.offset)) {
                            r.period = out.period;
                            r.offset = out.offset;
                            changed = true;
                        }
                } else if (D->inputs[static_cast<std::size_t>(c.in)].period == -1.0 &&
                           !triggeredRate(D->inputs[static_cast<std::size_t>(c.in)].period,
                                          D->inputs[static_cast<std::size_t>(c.in)].offset)) {
                    // a triggered rate marks the block as triggered before it is proposed
                    if (trig) D->portBasedTriggered = true;
                    invoke(*c.dst, "mdlSetInputPortSampleTime", [&](SysObjAdaptorSFun* S) {
                        if (c.dst->callbacks().setInputPortSampleTime)
                            c.dst->callbacks().setInputPortSampleTime(S, c.in, out.period, out.offset);
                        else {
                            sysobj::bsSetInputPortSampleTime(S, c.in, out.period);
                            sysobj::bsSetInputPortOffsetTime(S, c.in, out.offset);
                        }
                    });
                    changed = true;
                }
            }
            for (const auto& c : connections_) {
                SysObjAdaptorSFun* Src = c.src->record();
                const PortRecord& in = c.dst->input(c.in);
                if (!portBased(Src) || in.period == -1.0 || Src->outputs[static_cast<std::size_t>(c.out)].period != -1.0)
                    continue;
                invoke(*c.src, "mdlSetOutputPortSampleTime", [&](SysObjAdaptorSFun* S) {
                    if (c.src->callbacks().setOutputPortSampleTime)
                        c.src->callbacks().setOutputPortSampleTime(S, c.out, in.period, in.offset);
                    else {
                        sysobj::bsSetOutputPortSampleTime(S, c.out, in.period);
                        sysobj::bsSetOutputPortOffsetTime(S, c.out, in.offset);
                    }
                });
                changed = true;
            }
            // Ports of single-rate blocks carry the block rate.
            for (Block* b : order_exec_) {
                SysObjAdaptorSFun* S = b->record();
                if (portBased(S) || S->rates.empty() || inheritedRate(S->rates[0].period, S->rates[0].offset)) continue;
                for (auto* ports : {&S->inputs, &S->outputs})
                    for (PortRecord& p : *ports)
                        if (p.period != S->rates[0].period || p.offset != S->rates[0].offset) {
                            p.period = S->rates[0].period;
                            p.offset = S->rates[0].offset;
                            changed = true;
                        }
            }
        }
    };

    auto fastestKnown = [&] {
        double fastest = 0.0;
        for (const auto& b : blocks_)
            for (const BlockRate& r : b->record()->rates)
                if (discrete(r.period) && (fastest == 0.0 || r.period < fastest)) fastest = r.period;
        for (const auto& b : blocks_)
            for (auto* ports : {&b->record()->inputs, &b->record()->outputs})
                for (const PortRecord& p : *ports)
                    if (discrete(p.period) && (fastest == 0.0 || p.period < fastest)) fastest = p.period;
        return fastest > 0.0 ? fastest : 1.0;
    };

    sweep();
    for (Block* b : order_exec_)
        if (portBased(b->record()) && b->callbacks().initializeSampleTimes) {
            invoke(*b, "mdlInitializeSampleTimes", b->callbacks().initializeSampleTimes);
            sweep();
        }
    // Whatever is still inherited runs at the model's fastest rate.
    for (Block* b : order_exec_) {
        SysObjAdaptorSFun* S = b->record();
        if (!portBased(S)) {
            for (BlockRate& r : S->rates)
                if (inheritedRate(r.period, r.offset)) {
                    r.period = fastestKnown();
                    r.offset = 0.0;
                }
        } else {
            for (auto* ports : {&S->inputs, &S->outputs})
                for (PortRecord& p : *ports)
                    if (p.period == -1.0 && p.offset > -1.0) {
                        p.period = fastestKnown();
                        p.offset = 0.0;
                    }
        }
        sweep();
    }
    assignTasks();
}

void Model::assignTasks() {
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

    std::vector<double> periods;
    double base = 0.0;
    for (const auto& b : blocks_)
        for (const BlockRate& r : b->record()->rates) {
            if (!discrete(r.period)) continue;
            bool seen = false;
            for (double p : periods) seen = seen || sameTime(p, r.period);
            if (!seen) periods.push_back(r.period);
            base = base == 0.0 ? r.period : gcdOf(std::max(base, r.period), std::min(base, r.period));
            if (r.offset > 0.0) base = gcdOf(std::max(base, r.offset), std::min(base, r.offset));
        }
    std::sort(periods.begin(), periods.end());
    taskPeriods_ = periods;
    baseStep_ = base > 0.0 ? base : 1.0;
    multitasking_ = settings_.solverMode == 2;

    for (const auto& b : blocks_) {
        SysObjAdaptorSFun* S = b->record();
        S->multitasking = multitasking_;
        for (BlockRate& r : S->rates) {
            if (triggeredRate(r.period, r.offset)) {
                // called on its trigger's steps only, and a hit whenever called
                r.taskId = 0;
                r.periodSteps = 1;
                r.offsetSteps = 0;
                continue;
            }
            if (std::isinf(r.period)) {  // constant: step 0 only
                r.taskId = 0;
                r.periodSteps = std::numeric_limits<std::int64_t>::max();
                r.offsetSteps = 0;
                continue;
            }
            if (r.period == 0.0) {  // continuous: every base step, in the fastest task
                r.taskId = 0;
                r.periodSteps = 1;
                r.offsetSteps = 0;
                continue;
            }
            r.taskId = 0;
            for (std::size_t k = 0; k < periods.size(); ++k)
                if (sameTime(periods[k], r.period)) r.taskId = static_cast<int>(k);
            r.periodSteps = std::llround(r.period / baseStep_);
            r.offsetSteps = r.offset > 0.0 ? std::llround(r.offset / baseStep_) : 0;
            if (r.periodSteps < 1 || !sameTime(static_cast<double>(r.periodSteps) * baseStep_, r.period)) {
                detail::hostError(S, "sampleTimeNotMultipleOfBase",
                                  {detail::formatNumber(r.period), detail::formatNumber(baseStep_)},
                                  "Sample time " + detail::formatNumber(r.period) + " of block '" + S->name +
                                      "' is not a whole multiple of the base step " + detail::formatNumber(baseStep_) +
                                      ".");
                fail(*b, "propagation");
            }
        }
    }
}

}  // namespace sim
