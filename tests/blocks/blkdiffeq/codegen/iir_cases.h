// IIR filter configurations for the generated-code tests: coefficients,
// their source, channels and frame length, input type and initial
// conditions, turned into a model of the filter.
#pragma once

#include <string>

#include "filter_run.h"

enum class CoeffSource { kDialog, kPortPerFrame, kPortPerSample };

struct IirCase {
    std::string name;
    int structure = 5;
    CxVec b = reals({1, 0.5, 0.25});
    CxVec a = reals({1, -0.5});
    CoeffSource source = CoeffSource::kDialog;
    int channels = 1;
    int frameLength = 4;
    int inputType = 0;       // 0 double, 1 single, or a fixed-point id
    bool complexInput = false;
    std::string ic = "0";     // initial conditions (structures II and II transposed)
    std::string numIc = "0";  // numerator and denominator initial conditions
    std::string denIc = "0";  // (structures I and I transposed)
    int logging = 0;         // 1: a floating input runs the fixed-point objects
    FilterDialog dialog = losslessDialog();
    int steps = 4;
    // The structure's kernel writes states that code without states (the
    // scalar gain) leaves alone: outputs compared only.
    bool statesKept = true;
    bool checkPortable = false;
};

// The fixed-point input of the tests: Q(16, 8), holding the -8..8 samples.
int fixedInputType();
// A dialog of 16-bit products, sums, states and output with 10 fraction
// bits: the -8..8 samples through gains above one overflow them.
FilterDialog narrowDialog(int roundingPopup, int overflowPopup);

// The model of the case. Port coefficients change per sample by dyadic
// factors of the case's set (a0 kept); every sample of a step reads its own.
FilterRunSpec specOf(const IirCase& c);

// The case's model through the parity runner: c.steps steps with a reset
// halfway, outputs and work vectors bit for bit (+0 equal to -0), within
// `ulps`, or within `absolute` when that is above 0.
void checkIirParity(const IirCase& c, double ulps = 0.0, double absolute = 0.0);
