// A model of one integrate-and-dump block between a source and a sink, and
// the dialog of the block from a few named settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"

namespace boxcar_test {

struct BoxcarSetup {
    int N = 2;
    std::string offset = "0";  // a host-array literal: "3" or "[1 5 0]"
    bool intermediate = false;
    int rows = 1;              // F; 1 is one-sample input
    int channels = 1;          // C
    bool complex = false;
    int dataType = 0;          // of the source, hence of the input
    // Fixed-point settings: accumulator and output modes, lengths, popups.
    int accumMode = 0;
    int accumWordLength = 32;
    int accumFracLength = 0;
    int outputMode = 4;
    int outputWordLength = 16;
    int outputFracLength = 0;
    int roundingPopup = 1;
    int overflowPopup = 1;
    double period = 1.0;       // of the source
};

// The eleven dialog values.
std::vector<std::string> dialog(const BoxcarSetup& s);

// Samples of `frames` input frames (each rows x channels, column-major):
// multiples of 1/64 in [-8, 8), exactly representable in single precision.
std::vector<double> randomSamples(const BoxcarSetup& s, int frames, unsigned seed);

// src -> box -> out; im is used when the setup is complex.
std::unique_ptr<sim::Model> boxcarModel(const BoxcarSetup& s, const std::vector<double>& re,
                                        const std::vector<double>& im = {});

}  // namespace boxcar_test
