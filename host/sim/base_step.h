// The base step of a model: the greatest common step of its sample times
// and offsets, each read to 12 significant digits (exact_time.h); and the
// step that paces it, that of the times other than the sinks' own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exact_time.h"

namespace sim::detail {

struct RateTime {
    enum Kind {
        sampleTime,
        offset,
        // the step of 1 that paces a block's every-step or triggered rate
        // when no sample time of the model sets another
        defaultStep,
    };
    double time;
    Kind kind;
    std::string block;      // the block that runs at it
    bool paces = true;      // false: a sink's own, which decides its hits alone
};

struct BaseStep {
    ExactTime step;
    // The greatest common step of the times that pace the model (the base
    // step when none does): a whole number of base steps.
    ExactTime pacing;
    // When the times have no common step that divides each into at most
    // kMaxStepsPerTime steps: the time to blame (an index into the times)
    // and the host's message.
    std::size_t refused = static_cast<std::size_t>(-1);
    std::vector<std::string> args;
    std::string text;
};

// times: positive and finite, at least one.
BaseStep baseStepOf(const std::vector<RateTime>& times);

}  // namespace sim::detail
