// The encoder in the simulator: a source of message frames, the encoder
// "enc" and a sink; optionally the decoder "dec" after it.
#pragma once

#include <string>
#include <vector>

#include "EncoderSettings.h"

struct EncoderRun {
    std::vector<double> codewords;  // every step's output, in order
    std::vector<double> messages;   // the decoder's output, when it ran
    std::vector<double> counts;
    std::string errorId;            // the first block error, "" when none
};

// Runs `steps` frames of `frame` message symbols of type `dataType`.
EncoderRun runSimEncoder(const EncoderSettings& settings, const std::vector<double>& messages, int dataType, int frame,
                         int steps, double offset = 0.0);

// Encoder then decoder (literals of the decoder's twelve parameters), with
// the decoder's error count.
EncoderRun runSimRoundTrip(const EncoderSettings& settings, const std::vector<std::string>& decoder,
                           const std::vector<double>& messages, int dataType, int frame, int steps);
