// The fixed-point approximate ratio of the general QAM demodulator through
// its exported callbacks: a block set up once with a fixed-point input (and
// a fixed-point variance port when the dialog asks for one), then driven
// step by step on stored integers; the output read back as real values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qam_demod_harness.h"

struct StoredPoint {
    std::int64_t re, im;
};

class FixptLlrDemod {
public:
    // inputType, varianceType: data-type ids (varianceType for the port
    // only); a proposed output type is offered before the inputs.
    FixptLlrDemod(const QamDemodParams& params, int inputType, int n, int varianceType = -1,
                  int proposedOutputType = -1, int loggingMode = 0);
    ~FixptLlrDemod();
    const std::string& setupError() const { return setupError_; }
    std::string step(const std::vector<StoredPoint>& symbols, std::int64_t storedVariance = 0);
    std::vector<double> output() const;
    int outputWordLength() const;
    int outputFracLength() const;
    QamDemodBlock& block() { return b_; }

private:
    QamDemodBlock b_;
    std::string setupError_;
};

// Stored integer v written into element i of a container of size bytes.
void putStored(void* data, std::size_t i, int size, std::int64_t v);
