// The base step of a model: the greatest common step of its sample times
// and offsets, each read to 12 significant digits (exact_time.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exact_time.h"

namespace sim::detail {

struct RateTime {
    double time;
    bool offset;            // an offset, else a sample time
    std::string block;      // the block that runs at it
};

struct BaseStep {
    ExactTime step;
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
