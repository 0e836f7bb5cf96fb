// The host's warning about frames that an input of a port-based block never
// reads: its callbacks gave the input a rate whose hits miss some of the
// frames its driver sends (a reset input slower than the signal that drives
// it, an input proposed a rate in a loop before a faster one was known).
#include <cmath>
#include <cstdint>
#include <vector>

#include "internal.h"
#include "sim/model.h"

namespace sim {

namespace {

using sysobj::host::BlockRate;

using detail::rateHits;

const BlockRate* portRate(const SysObjAdaptorSFun* S, const sysobj::host::PortRecord& p) {
    const auto k = static_cast<std::size_t>(p.sampleTimeIndex);
    return k < S->rates.size() ? &S->rates[k] : nullptr;
}

// Whether the input reads every frame its driver sends: a constant sends
// one value; a triggered driver, one on each step of its trigger
// (triggerSteps, if any); a periodic one, one on each of its hits. A
// triggered input reads a triggered driver (it inherited that trigger) and
// misses frames of a periodic one.
bool readsEveryFrame(const BlockRate& from, const std::vector<std::int64_t>* triggerSteps, const BlockRate& in) {
    if (std::isinf(from.period)) return true;
    if (detail::triggeredRate(in)) return detail::triggeredRate(from);
    if (detail::triggeredRate(from)) {
        if (!triggerSteps) return true;
        for (std::int64_t step : *triggerSteps)
            if (!rateHits(in, step)) return false;
        return true;
    }
    return in.periodSteps > 0 && from.periodSteps % in.periodSteps == 0 && rateHits(in, from.offsetSteps);
}

}  // namespace

void Model::warnUnreadFrames() {
    for (const Connection& c : connections_) {
        SysObjAdaptorSFun* D = c.dst->record();
        if (!detail::portBased(D)) continue;  // a block of one rate runs at the fastest of its inputs
        const SysObjAdaptorSFun* S = c.src->record();
        const auto& out = S->outputs[static_cast<std::size_t>(c.out)];
        const auto& in = D->inputs[static_cast<std::size_t>(c.in)];
        const BlockRate* from = portRate(S, out);
        const BlockRate* at = portRate(D, in);
        const Block* trigger = c.src->trigger_;
        if (!from || !at || readsEveryFrame(*from, trigger ? &trigger->triggerSteps_ : nullptr, *at)) continue;
        const std::string inRate = detail::rateText(in.period, in.offset, c.dst->trigger_ ? c.dst->trigger_->name() : "");
        const std::string outRate = detail::rateText(out.period, out.offset, trigger ? trigger->name() : "");
        detail::hostWarning(D, "inputFramesUnread", {D->name, std::to_string(c.in), inRate, outRate},
                            "Block '" + D->name + "', " + detail::portLabel(true, c.in, D->name) + " runs at a rate (" +
                                inRate + ") whose hits miss frames of block '" + c.src->name() +
                                "', which drives it (" + outRate + "): those frames are never read.");
    }
}

}  // namespace sim
