// Sample-time resolution: the rates of the blocks, spread from the sources
// and the blocks of their own rate through the connections to a fixed point.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using sysobj::host::BlockRate;
using sysobj::host::PortRecord;

namespace {

using detail::portBased;
using detail::triggeredRate;
bool inheritedRate(double period, double offset) { return period == -1.0 && offset > -1.0; }
bool knownRate(const PortRecord& p) { return !inheritedRate(p.period, p.offset); }
// A rate the model's fastest rate is chosen among: every base step (0) or a
// period; not open, triggered or constant (Inf).
bool ordered(double period) { return period >= 0.0 && std::isfinite(period); }
// The faster of two known, untriggered rates: the shorter period (0, every
// base step, before any; Inf, constant, after all), then the earlier offset.
bool faster(const PortRecord& a, const PortRecord& b) {
    return a.period < b.period || (a.period == b.period && a.offset < b.offset);
}

// What the rules read of a block: its rates, those of its ports, and its
// trigger.
struct RateState {
    std::vector<double> times;
    const void* trigger = nullptr;
    bool triggered = false;
    bool operator==(const RateState&) const = default;
};

// The host's bound on the changes of rates before they settle. A port's
// rate, unlike its other attributes, may be set again (a generator gives all
// its ports the rate proposed to one), but each rule changes a block only
// when it decides an open rate, so the rates of a model settle after a few
// changes per port, rate and block. A model that makes more than four each
// (and 64 more) has blocks that keep undoing one another's changes and would
// never settle: it stops with an error that names the limit, rather than
// leaving a rate as it happens to be.
class ChangeLimit {
public:
    // items: the ports, rates and blocks of the model.
    explicit ChangeLimit(std::size_t items) : limit_(4 * items + 64) {}
    // Counts one change; false once past the limit.
    bool count() { return ++changes_ <= limit_; }
    // Records host:system:propagationUnsettled on the block whose change
    // passed the limit.
    void refuse(SysObjAdaptorSFun* S) const {
        detail::hostError(S, "propagationUnsettled", {"sample times", std::to_string(limit_)},
                          "The sample times of the model's ports did not settle: propagation changed the rates of its "
                          "blocks more than " + std::to_string(limit_) +
                              " times (the host's limit: four times the model's ports, rates and blocks, and 64), the "
                              "last change at block " + yx::quoted(S->name) + ", whose callbacks keep changing what others set.");
    }

private:
    std::size_t limit_;
    std::size_t changes_ = 0;
};

// The members of a work set in order, the set emptied.
std::vector<std::size_t> take(std::set<std::size_t>& pending) {
    std::vector<std::size_t> members(pending.begin(), pending.end());
    pending.clear();
    return members;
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
// sets no rate upstream). A rate a port-based block gave its output when
// sized is passed on once the block's driven inputs are decided. An input
// that nothing drives sets no rate: it takes the rate of its block. A block
// that nothing drives runs at its own rate (a port-based block's, which it
// gave its ports when sized) or else takes the fastest rate of the model
// once the rates that do not wait on it are known, before a loop is broken,
// so the blocks it drives wait for it as for any driver: they run at least
// as fast and read each of its frames.
//
// The rules are applied in passes; each pass reads what the previous one
// left, so the result depends on neither the names of the blocks nor the
// order of the model's lists (ties go by name and port number). A pass looks
// only at the blocks and connections next to those that changed since the
// rule last looked, so a chain of n blocks settles in n short passes, and
// the passes go on until nothing changes, however many that takes.
void Model::propagateSampleTimes() {
    std::vector<Block*> byName;
    for (const auto& b : blocks_) byName.push_back(b.get());
    std::sort(byName.begin(), byName.end(), [](const Block* a, const Block* b) { return a->name() < b->name(); });
    std::unordered_map<const Block*, std::size_t> rankOf;  // the place of a block in byName
    for (std::size_t r = 0; r < byName.size(); ++r) rankOf[byName[r]] = r;
    auto rank = [&](const Block* b) { return rankOf.at(b); };
    std::vector<const Connection*> byInput, byOutput;
    for (const auto& c : connections_) byInput.push_back(&c);
    std::sort(byInput.begin(), byInput.end(), [](const Connection* a, const Connection* b) {
        return a->dst->name() != b->dst->name() ? a->dst->name() < b->dst->name() : a->in < b->in;
    });
    byOutput = byInput;
    std::stable_sort(byOutput.begin(), byOutput.end(), [](const Connection* a, const Connection* b) {
        return a->src->name() != b->src->name() ? a->src->name() < b->src->name() : a->out < b->out;
    });
    std::unordered_map<const Connection*, std::size_t> outputPlace;  // the place of a connection in byOutput
    for (std::size_t k = 0; k < byOutput.size(); ++k) outputPlace[byOutput[k]] = k;
    // By rank: the connections into a block's inputs (by port), and those
    // out of its outputs.
    std::vector<std::vector<const Connection*>> drivenInputs(byName.size()), drives(byName.size());
    for (const Connection* c : byInput) drivenInputs[rank(c->dst)].push_back(c);
    for (const Connection* c : byOutput) drives[rank(c->src)].push_back(c);
    auto inputsOf = [&](const Block& b) -> const std::vector<const Connection*>& { return drivenInputs[rank(&b)]; };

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
        const auto& inputs = inputsOf(b);
        return std::any_of(inputs.begin(), inputs.end(), [&](const Connection* c) { return !knownRate(b.input(c->in)); });
    };
    // The output rates that port-based blocks gave themselves when sized (a
    // generator's own rate): such a rate is passed on only once the block's
    // driven inputs are decided, since a proposal to them may change it (a
    // trigger that drives a generator's reset makes the generator
    // triggered).
    std::set<std::pair<const Block*, int>> declared;
    for (Block* b : byName)
        if (portBased(b->record()))
            for (int k = 0; k < b->numOutputs(); ++k)
                if (knownRate(b->output(k))) declared.insert({b, k});
    // Whether a driver's rate reaches the input it drives: known, and not
    // held (above); partial, in a loop: known.
    auto passedOn = [&](const Connection* c, bool partial) {
        return knownRate(c->src->output(c->out)) &&
               (partial || !declared.count({c->src, c->out}) || !awaitsDrivers(*c->src));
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

    // What the rules need looked at again, kept as blocks change. Each rule
    // of a pass has its work set: the blocks (by rank) or connections (by
    // place in byOutput) next to a block that changed since the rule last
    // looked; a block's own rule reads nothing else.
    std::set<std::size_t> toInherit, toPropose, toSendBack, toSetPorts, toBreak;
    std::set<std::size_t> undrivenOpen;  // blocks nothing drives that have a rate to take
    std::set<std::size_t> breakable;     // blocks a loop leaves waiting that have an input known
    // The periodic and every-step rates of the model, each with the blocks
    // (by rank) that have it on a port or as a rate; a sink's own apart.
    std::map<std::pair<double, double>, std::set<std::size_t>> modelRates;
    std::vector<std::vector<std::pair<double, double>>> ratesOf(byName.size());
    std::vector<RateState> last(byName.size());
    std::size_t items = byName.size();
    for (const Block* b : byName) items += b->record()->inputs.size() + b->record()->outputs.size() + b->record()->rates.size();
    ChangeLimit limit(items);

    auto stateOf = [](const Block& b) {
        RateState s;
        const SysObjAdaptorSFun* S = b.record();
        for (const BlockRate& r : S->rates) s.times.insert(s.times.end(), {r.period, r.offset});
        for (auto* ports : {&S->inputs, &S->outputs})
            for (const PortRecord& p : *ports) s.times.insert(s.times.end(), {p.period, p.offset});
        s.trigger = b.trigger_;
        s.triggered = S->portBasedTriggered;
        return s;
    };
    // The work a change of the block at rank r gives each rule.
    auto track = [&](std::size_t r) {
        const Block& b = *byName[r];
        auto wake = [&](std::size_t k) {
            toInherit.insert(k);
            toPropose.insert(k);
            toBreak.insert(k);
        };
        wake(r);
        toSetPorts.insert(r);
        for (const Connection* c : drives[r]) {
            wake(rank(c->dst));
            toSendBack.insert(outputPlace.at(c));
        }
        for (const Connection* c : drivenInputs[r]) toSendBack.insert(outputPlace.at(c));
        if (drivenInputs[r].empty() && open(b))
            undrivenOpen.insert(r);
        else
            undrivenOpen.erase(r);
        for (const auto& rate : ratesOf[r]) {
            auto it = modelRates.find(rate);
            it->second.erase(r);
            if (it->second.empty()) modelRates.erase(it);
        }
        ratesOf[r].clear();
        if (ownRateSinks.count(&b)) return;
        const SysObjAdaptorSFun* S = b.record();
        for (const BlockRate& rate : S->rates)
            if (ordered(rate.period)) ratesOf[r].emplace_back(rate.period, rate.offset);
        for (auto* ports : {&S->inputs, &S->outputs})
            for (const PortRecord& p : *ports)
                if (ordered(p.period)) ratesOf[r].emplace_back(p.period, p.offset);
        for (const auto& rate : ratesOf[r]) modelRates[rate].insert(r);
    };
    // Whether the block changed since last looked at; its neighbours are
    // then looked at again.
    auto touched = [&](Block& b) {
        const std::size_t r = rank(&b);
        RateState now = stateOf(b);
        if (now == last[r]) return false;
        last[r] = std::move(now);
        if (!limit.count()) {
            limit.refuse(b.record());
            fail(b, "propagation");
        }
        track(r);
        return true;
    };
    for (std::size_t r = 0; r < byName.size(); ++r) {
        last[r] = stateOf(*byName[r]);
        track(r);
    }

    // The inherited rate of a block of one rate from its driven inputs: all
    // of them, or (partial, in a loop) those known so far. Returns whether
    // it decided.
    auto inherit = [&](Block& b, bool partial) {
        SysObjAdaptorSFun* S = b.record();
        if (portBased(S) || std::none_of(S->rates.begin(), S->rates.end(), [](const BlockRate& r) {
                return inheritedRate(r.period, r.offset);
            }))
            return false;
        const auto& inputs = inputsOf(b);
        if (inputs.empty()) return false;
        std::vector<const Connection*> known;
        for (const Connection* c : inputs)
            if (passedOn(c, partial)) known.push_back(c);
        if (known.empty() || (!partial && known.size() < inputs.size())) return false;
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
                                  "Block " + yx::quoted(S->name) +
                                      " runs at one rate, and no rate of its inputs is the fastest to run it at: " +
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
        return touched(b);
    };

    // A rate proposed to an input or an output of a port-based block, through
    // its callback (the port alone when it has none). Returns whether the
    // block changed.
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
        return touched(b);
    };

    // The open inputs of a port-based block whose rates are to be proposed,
    // as for a block of one rate: none until the drivers of all of them are
    // known (partial, in a loop: of some), then the fastest first (then by
    // port), so that a block that gives every port the rate proposed first
    // takes the fastest.
    auto readyInputs = [&](Block& b, bool partial) {
        std::vector<const Connection*> ready;
        if (!portBased(b.record())) return ready;
        bool waiting = false;
        for (const Connection* c : inputsOf(b)) {
            if (knownRate(b.input(c->in))) continue;
            if (passedOn(c, partial))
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
    // The proposals to the port-based blocks among those given (by rank)
    // whose inputs are ready, all decided before any is made. A proposal may
    // set other open inputs of its block; they are not proposed again.
    // Returns whether a block changed.
    auto proposeInputs = [&](const std::vector<std::size_t>& blocks, bool partial) {
        std::vector<const Connection*> ready;
        for (std::size_t r : blocks) {
            const std::vector<const Connection*> inputs = readyInputs(*byName[r], partial);
            ready.insert(ready.end(), inputs.begin(), inputs.end());
        }
        bool changed = false;
        for (const Connection* c : ready) {
            Block& b = *c->dst;
            if (knownRate(b.input(c->in))) continue;  // set by a proposal to another port
            const PortRecord& out = c->src->output(c->out);
            const bool trig = triggeredRate(out.period, out.offset);
            if (trig && c->src->trigger_) b.trigger_ = c->src->trigger_;
            // a triggered rate marks the block as triggered before it is proposed
            if (trig) b.record()->portBasedTriggered = true;
            changed = propose(b, true, c->in, out.period, out.offset) || changed;
        }
        return changed;
    };

    // One pass: inherited rates decided, rates proposed to the inputs of
    // port-based blocks and back to their outputs, the ports of blocks of
    // one rate brought to that rate; each rule on its work set. Returns
    // whether anything changed.
    auto pass = [&] {
        bool changed = false;
        for (std::size_t r : take(toInherit)) changed = inherit(*byName[r], false) || changed;
        changed = proposeInputs(take(toPropose), false) || changed;
        std::vector<const Connection*> ready;
        for (std::size_t k : take(toSendBack)) {
            const Connection* c = byOutput[k];
            if (portBased(c->src->record()) && c->dst->input(c->in).period != -1.0 &&
                c->src->output(c->out).period == -1.0 && !ownRate.count(c->dst) && !awaitsDrivers(*c->src))
                ready.push_back(c);
        }
        for (const Connection* c : ready) {
            if (c->src->output(c->out).period != -1.0) continue;  // set by an earlier proposal
            changed = propose(*c->src, false, c->out, c->dst->input(c->in).period, c->dst->input(c->in).offset) ||
                      changed;
        }
        // Ports of single-rate blocks carry the block rate.
        for (std::size_t r : take(toSetPorts)) {
            Block& b = *byName[r];
            SysObjAdaptorSFun* S = b.record();
            if (portBased(S) || S->rates.empty() || inheritedRate(S->rates[0].period, S->rates[0].offset)) continue;
            for (auto* ports : {&S->inputs, &S->outputs})
                for (PortRecord& p : *ports) {
                    p.period = S->rates[0].period;
                    p.offset = S->rates[0].offset;
                }
            changed = touched(b) || changed;
        }
        return changed;
    };

    // A rate given to a block without one, and where it came from.
    struct Given {
        BlockRate rate;
        std::string what;  // "the model's fastest rate, sample time 2, offset 0, that of block 'src'"
    };
    // The fastest rate of the model known now, a sink's own apart: every
    // base step (0) before any period, then the shortest period, of two equal
    // ones the earlier offset. Triggered and constant rates are not ordered
    // against them; a model with neither periods nor every-step rates gives
    // the default sample time, 1.
    auto fastestRate = [&] {
        if (modelRates.empty())
            return Given{BlockRate{1.0, 0.0}, "the model's fastest rate, sample time 1, offset 0, the default, since "
                                              "no block of the model runs at a period or every base step"};
        // named by a block whose rate it is by its own (a source), else the
        // first by name
        const auto& [rate, blocks] = *modelRates.begin();
        const auto own = std::find_if(blocks.begin(), blocks.end(), [&](std::size_t r) {
            return ownRate.count(byName[r]) || declared.count({byName[r], 0});
        });
        const Block* of = byName[own != blocks.end() ? *own : *blocks.begin()];
        return Given{BlockRate{rate.first, rate.second}, "the model's fastest rate, " +
                                                             detail::rateText(rate.first, rate.second, "") +
                                                             ", that of block " + yx::quoted(of->name())};
    };
    // The rate of a port-based block, from the ports it has decided: the
    // fastest of them, else a triggered or constant one (inputs first, by
    // port). Returns false when no port has a rate.
    auto blockRate = [&](const Block& b, Given& given) {
        const SysObjAdaptorSFun* S = b.record();
        const PortRecord* rate = nullptr;
        for (auto* ports : {&S->inputs, &S->outputs})
            for (const PortRecord& p : *ports)
                if (knownRate(p) && (!rate || (ordered(p.period) && (!ordered(rate->period) || faster(p, *rate)))))
                    rate = &p;
        if (!rate) return false;
        const Block* t = triggeredRate(rate->period, rate->offset) ? b.trigger_ : nullptr;
        given = Given{BlockRate{rate->period, rate->offset},
                      "the rate of its block, " + detail::rateText(rate->period, rate->offset, t ? t->name() : "")};
        return true;
    };
    // The rate a block takes: that of its block for the inputs nothing
    // drives of a port-based block with a port decided and no driven input
    // open; the model's fastest rate otherwise.
    auto rateFor = [&](const Block& b) {
        Given given;
        if (portBased(b.record()) && !awaitsDrivers(b) && blockRate(b, given)) return given;
        return fastestRate();
    };
    // A block without a rate takes the given one: a block of one rate as its
    // rate; a port-based block as a proposal to its first open input (else
    // output) not proposed so before, its callbacks setting the other ports
    // (ports it leaves open once each was proposed take the rate as they
    // are). A refusal of the proposal states the rate and where it came from.
    std::set<std::pair<const Block*, int>> offered;  // port: input k as k, output k as -1 - k
    auto takeRate = [&](Block& b, const Given& given) {
        SysObjAdaptorSFun* S = b.record();
        const BlockRate& rate = given.rate;
        if (!portBased(S)) {
            for (BlockRate& r : S->rates)
                if (inheritedRate(r.period, r.offset)) r.period = rate.period, r.offset = rate.offset;
            touched(b);
            return;
        }
        auto offer = [&](bool input, int k) {
            const bool undriven = input && std::none_of(inputsOf(b).begin(), inputsOf(b).end(),
                                                        [&](const Connection* c) { return c->in == k; });
            rateNotes_[&b] = detail::portLabel(input, k, b.name()) + (undriven ? ", which nothing drives," : "") +
                             " was proposed " + given.what;
            propose(b, input, k, rate.period, rate.offset);
        };
        for (int k = 0; k < b.numInputs(); ++k)
            if (!knownRate(b.input(k)) && offered.insert({&b, k}).second) return offer(true, k);
        for (int k = 0; k < b.numOutputs(); ++k)
            if (!knownRate(b.output(k)) && offered.insert({&b, -1 - k}).second) return offer(false, k);
        for (auto* ports : {&S->inputs, &S->outputs})
            for (PortRecord& p : *ports)
                if (!knownRate(p)) p.period = rate.period, p.offset = rate.offset;
        touched(b);
    };
    // The blocks that nothing drives and that have a rate to take take it:
    // their block's (a port-based block's own, set when it was sized), else
    // the fastest rate of the model known now, all the same one. Returns
    // whether any did.
    auto takeUndriven = [&] {
        if (undrivenOpen.empty()) return false;
        const std::vector<std::size_t> undriven(undrivenOpen.begin(), undrivenOpen.end());
        const Given fastest = fastestRate();
        for (std::size_t r : undriven) {
            Block& b = *byName[r];
            Given own;
            takeRate(b, portBased(b.record()) && blockRate(b, own) ? own : fastest);
        }
        return true;
    };
    // Where a loop leaves blocks waiting on one another: each such block with
    // an input known takes the fastest of its known inputs (a port-based one
    // is proposed them), all at once. Returns whether a block changed.
    auto canBreak = [&](const Block& b) {
        const SysObjAdaptorSFun* S = b.record();
        if (!portBased(S) && std::none_of(S->rates.begin(), S->rates.end(), [](const BlockRate& r) {
                return inheritedRate(r.period, r.offset);
            }))
            return false;
        const auto& inputs = inputsOf(b);
        return std::any_of(inputs.begin(), inputs.end(), [&](const Connection* c) {
            return knownRate(c->src->output(c->out)) && (!portBased(S) || !knownRate(b.input(c->in)));
        });
    };
    auto breakLoops = [&] {
        for (std::size_t r : take(toBreak)) {
            if (canBreak(*byName[r]))
                breakable.insert(r);
            else
                breakable.erase(r);
        }
        const std::vector<std::size_t> waiting(breakable.begin(), breakable.end());
        bool decided = false;
        for (std::size_t r : waiting) decided = inherit(*byName[r], true) || decided;
        return proposeInputs(waiting, true) || decided;
    };

    // Passes until nothing changes; then the blocks that nothing drives take
    // their rate, and the passes go on; then the loops are broken, and the
    // passes go on.
    auto settle = [&] {
        for (;;) {
            if (pass() || takeUndriven()) continue;
            if (!breakLoops()) return;
        }
    };

    settle();
    for (Block* b : byName)
        if (portBased(b->record()) && b->callbacks().initializeSampleTimes) {
            invoke(*b, "mdlInitializeSampleTimes", b->callbacks().initializeSampleTimes);
            touched(*b);
            settle();
        }
    // Whatever is still open runs at a rate given block by block: an input
    // nothing drives at the rate of its block; a loop that nothing outside
    // drives at the model's fastest rate.
    for (Block* b : byName)
        while (open(*b)) {
            takeRate(*b, rateFor(*b));
            settle();
        }
    rateNotes_.clear();
    assignTasks(ownRateSinks);
    warnUnreadFrames();
}

}  // namespace sim
