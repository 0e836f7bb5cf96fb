// The greatest common step of a model's sample times, or the refusal that
// names the times without one.
#include "base_step.h"

#include <optional>

#include "internal.h"

namespace sim::detail {

namespace {

std::string timeText(const RateTime& t) {
    static const char* const kinds[] = {"sample time ", "offset ", "default step "};
    return kinds[t.kind] + formatNumber(t.time) + " of block " + yx::quoted(t.block);
}

const std::string kRule =
    "the host reads sample times to 12 significant digits and steps a model by their greatest common step, "
    "which may divide no sample time or offset into more than 10^12 steps";

// The steps of t in step, when they fit the limit.
std::optional<Int128> stepsWithin(const ExactTime& t, const ExactTime& step) {
    const auto n = stepsOf(t, step);
    if (!n || *n > kMaxStepsPerTime) return std::nullopt;
    return n;
}

// "N steps" for t in step.
std::string stepsText(const ExactTime& t, const ExactTime& step) {
    const auto n = stepsOf(t, step);
    return n ? formatNumber(static_cast<double>(*n)) + " steps" : "more steps than can be counted";
}

BaseStep refusal(std::size_t index, std::vector<std::string> args, std::string text) {
    BaseStep r;
    r.refused = index;
    r.args = std::move(args);
    r.text = std::move(text) + " (" + kRule + ").";
    return r;
}

}  // namespace

BaseStep baseStepOf(const std::vector<RateTime>& times) {
    std::vector<ExactTime> exact;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto t = readTime(times[i].time);
        if (!t)
            return refusal(i, {formatNumber(times[i].time)},
                           "The " + timeText(times[i]) + " lies outside the times the host can step, " + kTimeRange);
        exact.push_back(*t);
    }
    std::optional<ExactTime> step = exact[0];
    for (std::size_t i = 1; i < exact.size() && step; ++i) step = commonStep(*step, exact[i]);
    std::size_t beyond = exact.size();
    for (std::size_t i = 0; i < exact.size() && beyond == exact.size(); ++i)
        if (!step || !stepsWithin(exact[i], *step)) beyond = i;
    if (beyond == exact.size()) {
        BaseStep result;
        result.step = *step;
        // a multiple of the step, so its denominator fits as the step's does
        result.pacing = *step;
        bool first = true;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            if (!times[i].paces) continue;
            const auto pacing = first ? std::optional<ExactTime>(exact[i]) : commonStep(result.pacing, exact[i]);
            if (pacing) result.pacing = *pacing;
            first = false;
        }
        return result;
    }
    // Name two times that have no common step within the limit by themselves,
    // or else the time beyond it with the common step of all.
    for (std::size_t k = 0; k < exact.size(); ++k)
        for (std::size_t j = 0; j < k; ++j) {
            const auto pair = commonStep(exact[j], exact[k]);
            const bool jWithin = pair && stepsWithin(exact[j], *pair), kWithin = pair && stepsWithin(exact[k], *pair);
            if (jWithin && kWithin) continue;
            const std::size_t longer = jWithin ? k : j, other = longer == j ? k : j;
            std::string text = "The " + timeText(times[longer]) + " and the " + timeText(times[other]) +
                               " have no common step within the host's limit";
            if (pair)
                text += ": their greatest common step, " + formatNumber(toDouble(*pair)) + ", divides " +
                        formatNumber(times[longer].time) + " into " + stepsText(exact[longer], *pair);
            return refusal(longer, {formatNumber(times[longer].time), formatNumber(times[other].time)}, text);
        }
    std::string text = "The " + timeText(times[beyond]) +
                       " has no common step with the model's other sample times within the host's limit";
    if (step)
        text += ": their greatest common step, " + formatNumber(toDouble(*step)) + ", divides it into " +
                stepsText(exact[beyond], *step);
    return refusal(beyond, {formatNumber(times[beyond].time)}, text);
}

}  // namespace sim::detail
