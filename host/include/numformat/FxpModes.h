// Rounding and overflow codes of fixed-point quantisation. The same codes are
// used by fixed-point values in simulation and by generated code, so the two
// agree to the bit; their meaning is implemented once, in QuantizeKernel.h.
#pragma once

// How a value that falls between two representable values is rounded.
enum fxpModeRounding_tag : int {
    FXP_ROUND_ZERO = 0,          // toward zero (truncate)
    FXP_ROUND_NEAREST = 1,       // to nearest, ties toward +infinity
    FXP_ROUND_CEIL = 2,          // toward +infinity
    FXP_ROUND_FLOOR = 3,         // toward -infinity
    FXP_ROUND_NEAREST_ZERO = 4,  // to nearest, ties toward zero
    FXP_ROUND_NEAREST_AWAY = 5,  // to nearest, ties away from zero
    FXP_ROUND_CONVERGENT = 6,    // to nearest, ties to even
};

// What happens to a value outside the range of the format.
enum fxpModeOverflow_tag : int {
    FXP_OVERFLOW_WRAP = 0,      // modulo 2^WL (two's complement for signed formats)
    FXP_OVERFLOW_SATURATE = 1,  // clamped to the format's minimum or maximum
};
