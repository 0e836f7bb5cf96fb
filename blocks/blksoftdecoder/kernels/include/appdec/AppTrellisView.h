// The trellis of one APP decoder step: both tables indexed u * S + s for
// state s and input symbol u.
#pragma once

#include <cstdint>

struct AppTrellisView {
    std::int32_t k = 0;           // uncoded bits per step
    std::int32_t n = 0;           // coded bits per step
    std::int32_t numStates = 0;   // S
    std::int32_t numInputs = 0;   // I = 2^k
    std::int32_t numBranches = 0; // I * S
    const std::uint32_t* nextStates = nullptr;
    const std::uint32_t* outputs = nullptr;
};
