// The host's warning about frames that an input never reads: the input's
// rate has hits that miss some of the frames its driver sends (a port-based
// block's reset input that its callbacks keep slower than the signal that
// drives it; in a loop, a block that took its rate before a faster input's
// was known). A sink is not judged: one given its own sample time collects
// at its own hits by design, and one that inherits runs at its driver's rate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "internal.h"
#include "sim/model.h"

namespace sim {

namespace {

using sysobj::host::BlockRate;

const BlockRate* portRate(const SysObjAdaptorSFun* S, const sysobj::host::PortRecord& p) {
    const auto k = static_cast<std::size_t>(p.sampleTimeIndex);
    return k < S->rates.size() ? &S->rates[k] : nullptr;
}

// The base steps on which a rate has its hits: those listed (a trigger's
// steps; step 0 alone for a constant), or those of a periodic rate.
struct HitSteps {
    const std::vector<std::int64_t>* listed = nullptr;
    const BlockRate* periodic = nullptr;

    // The hits on steps up to and including s.
    std::int64_t upTo(std::int64_t s) const {
        if (listed) return std::upper_bound(listed->begin(), listed->end(), s) - listed->begin();
        return detail::rateHitsUpTo(*periodic, s);
    }
    // Whether a hit comes on step s or later.
    bool hitFrom(std::int64_t s) const { return !listed || (!listed->empty() && listed->back() >= s); }
};

// A frame sent on step d stands until the driver's next hit d'; it is never
// read when no hit of the input falls on d .. d'-1 and the input has a hit
// after that, which reads a later frame: two hits of the driver then fall
// between two hits of the input, or before its first. Frames after the
// input's last hit are not counted.
bool missesFrames(const HitSteps& from, const HitSteps& in) {
    if (from.listed) {
        for (std::size_t k = 1; k < from.listed->size(); ++k) {
            const std::int64_t d = (*from.listed)[k - 1], next = (*from.listed)[k];
            if (in.upTo(next - 1) == in.upTo(d - 1) && in.hitFrom(next)) return true;
        }
        return false;
    }
    if (in.listed) {
        std::int64_t previous = -1;  // the gaps between hits of the input, the first from step 0
        for (std::int64_t h : *in.listed) {
            if (from.upTo(h) - from.upTo(previous) >= 2) return true;
            previous = h;
        }
        return false;
    }
    // Both periodic: a slower input misses frames; one at least as fast
    // reads every frame once its first hit comes before the driver's second.
    return in.periodic->periodSteps > from.periodic->periodSteps ||
           in.periodic->offsetSteps >= from.periodic->offsetSteps + from.periodic->periodSteps;
}

// The hits of a port's rate; triggerSteps: those of the trigger of a
// triggered rate (null: not known, and nothing is judged).
bool hitSteps(const BlockRate& r, const std::vector<std::int64_t>* triggerSteps, HitSteps& out) {
    static const std::vector<std::int64_t> stepZero{0};
    if (std::isinf(r.period))
        out.listed = &stepZero;
    else if (detail::triggeredRate(r))
        out.listed = triggerSteps;
    else
        out.periodic = &r;
    return out.listed || out.periodic;
}

}  // namespace

void Model::warnUnreadFrames() {
    for (const Connection& c : connections_) {
        SysObjAdaptorSFun* D = c.dst->record();
        // a block of several declared rates gives its ports none of them
        if (c.dst->sink_ || (!detail::portBased(D) && D->rates.size() != 1)) continue;
        const SysObjAdaptorSFun* S = c.src->record();
        const auto& out = S->outputs[static_cast<std::size_t>(c.out)];
        const auto& in = D->inputs[static_cast<std::size_t>(c.in)];
        const BlockRate* from = portRate(S, out);
        const BlockRate* at = portRate(D, in);
        const Block* trigger = c.src->trigger_;
        const Block* readTrigger = c.dst->trigger_;
        HitSteps sent, read;
        if (!from || !at || !hitSteps(*from, trigger ? &trigger->triggerSteps_ : nullptr, sent) ||
            !hitSteps(*at, readTrigger ? &readTrigger->triggerSteps_ : nullptr, read) || !missesFrames(sent, read))
            continue;
        const std::string inRate = detail::rateText(in.period, in.offset, readTrigger ? readTrigger->name() : "");
        const std::string outRate = detail::rateText(out.period, out.offset, trigger ? trigger->name() : "");
        detail::hostWarning(D, "inputFramesUnread", {D->name, std::to_string(c.in), inRate, outRate},
                            "Block " + yx::quoted(D->name) + ", " + detail::portLabel(true, c.in, D->name) + " runs at a rate (" +
                                inRate + ") whose hits miss frames of block " + yx::quoted(c.src->name()) +
                                ", which drives it (" + outRate + "): those frames are never read.");
    }
}

}  // namespace sim
