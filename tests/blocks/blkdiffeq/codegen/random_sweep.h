// Random fixed-point filter settings for the parity sweep: one setting per
// seed, drawn over every structure, real and complex input and coefficients,
// coefficients from the dialog (both modes) and from ports, formats narrower
// and wider than what they hold or set as another ("same as"), far and
// negative fraction lengths, every rounding mode, wrap and saturation,
// frame- and sample-based input and several frames, with inputs of 2 to 64
// bits (32 and 64 as often as narrower words; int8, int16 and int32, built-in
// or as fixed point, as often), integer coefficients under narrow product
// formats, and inputs, coefficients and initial conditions at the extremes
// of their formats (most negative, most positive, most negative + 1, zero).
#pragma once

#include <cstdint>
#include <string>

#include "codegen_run.h"

struct SweepSetting {
    std::uint64_t seed = 0;
    FilterRunSpec filter;  // the filter run: dialog, input and coefficient ports
    ParityOptions options;
    std::string description;  // every setting, as dialog literals and port types
};

// The setting drawn from `seed` (the same seed gives the same setting).
SweepSetting sweepSetting(std::uint64_t seed);
