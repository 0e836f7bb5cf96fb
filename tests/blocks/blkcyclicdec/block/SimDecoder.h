// The decoder in the simulator: sources for the received symbols (and the
// erasure flags), the decoder "dec" and sinks for the messages and counts.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "DecoderSettings.h"

struct SimInput {
    std::vector<double> samples;  // every step's frame, in order
    int dataType = 0;
};

struct SimResult {
    std::vector<double> messages;
    std::vector<double> counts;  // empty without the count output
    std::string errorId;         // the first block error, "" when none
};

// Runs `steps` frames of `frame` samples; flags feed input 1 when given.
SimResult runSimDecoder(const DecoderSettings& settings, const SimInput& symbols, const SimInput* flags, int frame,
                        int steps);

// One codeword's transmission: what was sent and received, the erased
// positions and the count the decoder must give (-1: beyond capability).
struct Transmission {
    std::vector<int> message, received;
    std::vector<int> flags;  // 1 erased, per received symbol
    int errors = 0;          // symbol errors outside the erased positions
    bool within = true;
};

// `errors` errors and `erasures` erased positions (erased values random), at
// distinct positions of a received codeword; bits when binary.
Transmission transmit(const std::vector<int>& message, const std::vector<int>& codeword, int errors, int erasures,
                      int symbolMax, std::mt19937& rng);
