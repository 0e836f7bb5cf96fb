// Sample-time resolution, block sample-time indices, task ids and the base step.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "base_step.h"
#include "callbackbridge/bs.h"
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
bool inheritedRate(double period, double offset) { return period == -1.0 && offset > -1.0; }
// A period of whole base steps: neither continuous (0) nor constant (Inf).
bool discrete(double period) { return period > 0.0 && std::isfinite(period); }

bool knownRate(const PortRecord& p) { return !inheritedRate(p.period, p.offset); }
// The faster of two known, untriggered rates: the shorter period (0, every
// base step, before any; Inf, constant, after all), then the earlier offset.
bool faster(const PortRecord& a, const PortRecord& b) {
    return a.period < b.period || (a.period == b.period && a.offset < b.offset);
}

// A trigger's steps, counted in the step that paces the model, as base
// steps (pacingSteps of them each); steps beyond any a run can reach go.
void scaleTriggerSteps(std::vector<std::int64_t>& steps, std::int64_t pacingSteps) {
    std::size_t kept = 0;
    while (kept < steps.size() && steps[kept] <= std::numeric_limits<std::int64_t>::max() / pacingSteps)
        steps[kept] *= pacingSteps, ++kept;
    steps.resize(kept);
}

}  // namespace

// Rates spread from the blocks whose rate is set. A block of one inherited
// rate takes it when every input it has driven is known: the fastest of
// their rates (a slower input holds its last frame between its hits). A
// port-based block is proposed its driven inputs' rates at the same moment,
// the fastest first; an input its callbacks then leave slower than its
// driver is warned of (warnUnreadFrames). A rate goes back from an input
// to the port-based block that drives it only once that block has no driven
// input left open (its drivers decide first), and never from a block whose
// rate is its own (a sink given a sample time collects at its own hits and
// sets no rate upstream). A block that nothing drives takes the fastest
// rate of the model once the rates that do not wait on it are known, before
// a loop is broken, so the blocks it drives wait for it as for any driver:
// they run at least as fast and read each of its frames. Each
// pass reads what the previous one left and goes through blocks by name and
// ports by number, never in the order of the model's lists, so neither the
// order of the blocks nor that of the connections changes the result.
void Model::propagateSampleTimes() {
    std::vector<Block*> byName;
    for (const auto& b : blocks_) byName.push_back(b.get());
    std::sort(byName.begin(), byName.end(), [](const Block* a, const Block* b) { return a->name() < b->name(); });
    std::vector<const Connection*> byInput, byOutput;
    for (const auto& c : connections_) byInput.push_back(&c);
    std::sort(byInput.begin(), byInput.end(), [](const Connection* a, const Connection* b) {
        return a->dst->name() != b->dst->name() ? a->dst->name() < b->dst->name() : a->in < b->in;
    });
    byOutput = byInput;
    std::stable_sort(byOutput.begin(), byOutput.end(), [](const Connection* a, const Connection* b) {
        return a->src->name() != b->src->name() ? a->src->name() < b->src->name() : a->out < b->out;
    });
    std::map<const Block*, std::vector<const Connection*>> drivenInputs;  // by port
    for (const Connection* c : byInput) drivenInputs[c->dst].push_back(c);

    for (Block* b : byName)
        if (!portBased(b->record()) && b->callbacks().initializeSampleTimes)
            invoke(*b, "mdlInitializeSampleTimes", b->callbacks().initializeSampleTimes);
    // Blocks of one rate that declared it themselves rather than inheriting it.
    std::set<const Block*> ownRate;
    for (Block* b : byName) {
        const SysObjAdaptorSFun* S = b->record();
        if (!portBased(S) && !S->rates.empty() && std::none_of(S->rates.begin(), S->rates.end(), [](const BlockRate& r) {
                return inheritedRate(r.period, r.offset);
            }))
            ownRate.insert(b);
    }
    // A sink's own rate decides when that sink collects, and nothing else:
    // it is no rate upstream (below), not the model's fastest rate, and it
    // paces no every-step or triggered rate (assignTasks).
    std::set<const Block*> ownRateSinks;
    for (const Block* b : ownRate)
        if (b->sink_) ownRateSinks.insert(b);
    // Whether a port-based block still has a driven input whose rate is open.
    auto awaitsDrivers = [&](const Block& b) {
        const auto it = drivenInputs.find(&b);
        return it != drivenInputs.end() && std::any_of(it->second.begin(), it->second.end(), [&](const Connection* c) {
                   return !knownRate(b.input(c->in));
               });
    };

    // The inherited rate of a block of one rate from its driven inputs: all
    // of them, or (partial, in a loop) those known so far. Returns whether
    // it decided.
    auto inherit = [&](Block& b, bool partial) {
        SysObjAdaptorSFun* S = b.record();
        if (portBased(S) || std::none_of(S->rates.begin(), S->rates.end(), [](const BlockRate& r) {
                return inheritedRate(r.period, r.offset);
            }))
            return false;
        const auto it = drivenInputs.find(&b);
        if (it == drivenInputs.end()) return false;
        std::vector<const Connection*> known;
        for (const Connection* c : it->second)
            if (knownRate(c->src->output(c->out))) known.push_back(c);
        if (known.empty() || (!partial && known.size() < it->second.size())) return false;
        const PortRecord* fastest = nullptr;
        std::vector<const Connection*> triggered;
        bool periodic = false;
        for (const Connection* c : known) {
            const PortRecord& p = c->src->output(c->out);
            if (triggeredRate(p.period, p.offset)) {
                triggered.push_back(c);
                continue;
            }
            periodic = periodic || std::isfinite(p.period);
            if (!fastest || faster(p, *fastest)) fastest = &p;
        }
        Block* trigger = nullptr;
        if (!triggered.empty()) {
            // Triggered inputs beside constant ones: the block is triggered,
            // provided all its triggers fire on the same steps.
            bool oneTrigger = !periodic;
            for (const Connection* c : triggered) {
                Block* t = c->src->trigger_;
                const Block* first = triggered[0]->src->trigger_;
                oneTrigger = oneTrigger && (t ? t->triggerSteps_ : std::vector<std::int64_t>()) ==
                                               (first ? first->triggerSteps_ : std::vector<std::int64_t>());
                if (t && (!trigger || t->name() < trigger->name())) trigger = t;
            }
            if (!oneTrigger) {
                std::vector<std::string> rates;
                std::string list;
                for (const Connection* c : known) {
                    const PortRecord& p = c->src->output(c->out);
                    const Block* t = c->src->trigger_;
                    const std::string rate = detail::rateText(p.period, p.offset, t ? t->name() : std::string());
                    rates.push_back("input " + std::to_string(c->in) + ": " + rate);
                    list += (list.empty() ? "" : "; ") + detail::portLabel(true, c->in, S->name) + " is " + rate;
                }
                detail::hostError(S, "inputRatesUnordered", rates,
                                  "Block '" + S->name +
                                      "' runs at one rate, and no rate of its inputs is the fastest to run it at: " +
                                      list + ". Give its inputs one trigger, or periodic rates.");
                fail(b, "propagation");
            }
            fastest = &triggered[0]->src->output(triggered[0]->out);
        }
        for (BlockRate& r : S->rates)
            if (inheritedRate(r.period, r.offset)) {
                r.period = fastest->period;
                r.offset = fastest->offset;
            }
        if (!triggered.empty()) b.trigger_ = trigger;
        return true;
    };

    // A rate proposed to an input or an output of a port-based block, through
    // its callback (the port alone when it has none).
    auto propose = [&](Block& b, bool input, int port, double period, double offset) {
        const sysobj::PortSampleTimeFcn callback =
            input ? b.callbacks().setInputPortSampleTime : b.callbacks().setOutputPortSampleTime;
        invoke(b, input ? "mdlSetInputPortSampleTime" : "mdlSetOutputPortSampleTime", [&](SysObjAdaptorSFun* S) {
            if (callback) {
                callback(S, port, period, offset);
            } else if (input) {
                sysobj::bsSetInputPortSampleTime(S, port, period);
                sysobj::bsSetInputPortOffsetTime(S, port, offset);
            } else {
                sysobj::bsSetOutputPortSampleTime(S, port, period);
                sysobj::bsSetOutputPortOffsetTime(S, port, offset);
            }
        });
    };

    // The open inputs of a port-based block whose rates are to be proposed,
    // as for a block of one rate: none until the drivers of all of them are
    // known (partial, in a loop: of some), then the fastest first (then by
    // port), so that a block that gives every port the rate proposed first
    // takes the fastest.
    auto readyInputs = [&](Block& b, bool partial) {
        std::vector<const Connection*> ready;
        const auto it = drivenInputs.find(&b);
        if (!portBased(b.record()) || it == drivenInputs.end()) return ready;
        bool waiting = false;
        for (const Connection* c : it->second) {
            if (knownRate(b.input(c->in))) continue;
            if (knownRate(c->src->output(c->out)))
                ready.push_back(c);
            else
                waiting = true;
        }
        if (waiting && !partial) ready.clear();
        std::stable_sort(ready.begin(), ready.end(), [](const Connection* x, const Connection* y) {
            return faster(x->src->output(x->out), y->src->output(y->out));
        });
        return ready;
    };
    // The proposals to every port-based block whose inputs are ready, all
    // decided before any is made. A proposal may set other open inputs of
    // its block; they are not proposed again. Returns whether it proposed.
    auto proposeInputs = [&](bool partial) {
        std::vector<const Connection*> ready;
        for (Block* b : byName) {
            const std::vector<const Connection*> inputs = readyInputs(*b, partial);
            ready.insert(ready.end(), inputs.begin(), inputs.end());
        }
        for (const Connection* c : ready) {
            Block& b = *c->dst;
            if (knownRate(b.input(c->in))) continue;  // set by a proposal to another port
            const PortRecord& out = c->src->output(c->out);
            const bool trig = triggeredRate(out.period, out.offset);
            if (trig && c->src->trigger_) b.trigger_ = c->src->trigger_;
            // a triggered rate marks the block as triggered before it is proposed
            if (trig) b.record()->portBasedTriggered = true;
            propose(b, true, c->in, out.period, out.offset);
        }
        return !ready.empty();
    };

    // One pass: inherited rates decided, rates proposed to the inputs of
    // port-based blocks and back to their outputs, the ports of blocks of
    // one rate brought to that rate. Returns whether anything changed.
    auto pass = [&] {
        bool changed = false;
        for (Block* b : byName) changed = inherit(*b, false) || changed;
        changed = proposeInputs(false) || changed;
        std::vector<const Connection*> ready;
        for (const Connection* c : byOutput)
            if (portBased(c->src->record()) && c->dst->input(c->in).period != -1.0 &&
                c->src->output(c->out).period == -1.0 && !ownRate.count(c->dst) && !awaitsDrivers(*c->src))
                ready.push_back(c);
        for (const Connection* c : ready) {
            if (c->src->output(c->out).period != -1.0) continue;  // set by an earlier proposal
            propose(*c->src, false, c->out, c->dst->input(c->in).period, c->dst->input(c->in).offset);
            changed = true;
        }
        // Ports of single-rate blocks carry the block rate.
        for (Block* b : byName) {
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
        return changed;
    };
    // The fastest rate of the model known now, a sink's own apart: every
    // base step (0) before any period, then the shortest period, of two equal
    // ones the earlier offset. Triggered and constant rates are not ordered
    // against them; a model with neither periods nor every-step rates gives
    // the default sample time, 1.
    auto fastestRate = [&] {
        BlockRate fastest{1.0, 0.0};
        bool found = false;
        auto consider = [&](double period, double offset) {
            if (!(period >= 0.0 && std::isfinite(period))) return;  // open, triggered or constant
            if (!found || period < fastest.period || (period == fastest.period && offset < fastest.offset))
                fastest = BlockRate{period, offset};
            found = true;
        };
        for (const auto& b : blocks_) {
            if (ownRateSinks.count(b.get())) continue;
            for (const BlockRate& r : b->record()->rates) consider(r.period, r.offset);
            for (auto* ports : {&b->record()->inputs, &b->record()->outputs})
                for (const PortRecord& p : *ports) consider(p.period, p.offset);
        }
        return fastest;
    };
    // Whether a block has a rate still to take.
    auto open = [&](const Block& b) {
        const SysObjAdaptorSFun* S = b.record();
        if (!portBased(S))
            return std::any_of(S->rates.begin(), S->rates.end(),
                               [](const BlockRate& r) { return inheritedRate(r.period, r.offset); });
        for (auto* ports : {&S->inputs, &S->outputs})
            for (const PortRecord& p : *ports)
                if (!knownRate(p)) return true;
        return false;
    };
    // A block without a rate takes the given one: a block of one rate as its
    // rate; a port-based block as a proposal to its first open input (else
    // output) not proposed so before, its callbacks setting the other ports
    // (ports it leaves open once each was proposed take the rate as they are).
    std::set<std::pair<const Block*, int>> offered;  // port: input k as k, output k as -1 - k
    auto takeRate = [&](Block& b, const BlockRate& rate) {
        SysObjAdaptorSFun* S = b.record();
        if (!portBased(S)) {
            for (BlockRate& r : S->rates)
                if (inheritedRate(r.period, r.offset)) r.period = rate.period, r.offset = rate.offset;
            return;
        }
        for (int k = 0; k < b.numInputs(); ++k)
            if (!knownRate(b.input(k)) && offered.insert({&b, k}).second)
                return propose(b, true, k, rate.period, rate.offset);
        for (int k = 0; k < b.numOutputs(); ++k)
            if (!knownRate(b.output(k)) && offered.insert({&b, -1 - k}).second)
                return propose(b, false, k, rate.period, rate.offset);
        for (auto* ports : {&S->inputs, &S->outputs})
            for (PortRecord& p : *ports)
                if (!knownRate(p)) p.period = rate.period, p.offset = rate.offset;
    };
    // The blocks that nothing drives and that have a rate to take take the
    // fastest rate of the model known now, all the same one. Returns whether
    // any did.
    auto takeUndriven = [&] {
        std::vector<Block*> undriven;
        for (Block* b : byName)
            if (!drivenInputs.count(b) && open(*b)) undriven.push_back(b);
        if (undriven.empty()) return false;
        const BlockRate fastest = fastestRate();
        for (Block* b : undriven) takeRate(*b, fastest);
        return true;
    };

    // Passes until nothing changes; then the blocks that nothing drives take
    // their rate, and the passes go on. Where a loop leaves blocks waiting on
    // one another, each such block with an input known takes the fastest of
    // its known inputs (a port-based one is proposed them), all at once, and
    // the passes go on.
    auto settle = [&] {
        for (int guard = 0; guard < 10000; ++guard) {
            if (pass() || takeUndriven()) continue;
            bool decided = false;
            for (Block* b : byName) decided = inherit(*b, true) || decided;
            decided = proposeInputs(true) || decided;
            if (!decided) return;
        }
    };

    settle();
    for (Block* b : byName)
        if (portBased(b->record()) && b->callbacks().initializeSampleTimes) {
            invoke(*b, "mdlInitializeSampleTimes", b->callbacks().initializeSampleTimes);
            settle();
        }
    // Whatever is still open (a loop that nothing outside drives) runs at the
    // model's fastest rate, block by block.
    for (Block* b : byName)
        while (open(*b)) {
            takeRate(*b, fastestRate());
            settle();
        }
    assignTasks(ownRateSinks);
    warnUnreadFrames();
}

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
