// Host functions that velshared provides to zabCallCORVAN. They are
// registered when the library loads; registerHostFunctions does it again
// explicitly (harmless).
#pragma once

#include <cstddef>

namespace VELSimCommon {

// The longest register "shift2mask" converts: a polynomial of at most
// kShift2MaskMaxCells + 1 coefficients.
inline constexpr std::size_t kShift2MaskMaxCells = 16384;

// "shift2mask": (polynomial p[0..L] as a real double vector of 0s and 1s,
// shift s as a real non-negative integer scalar of any size) -> the 1-by-L
// mask m(s) with which the shift register (cell 0 newest, feedback sum of
// p[k+1]*r[k], output the parity of the masked cells before each shift)
// produces the shift-0 sequence advanced by s. m(0) selects the oldest cell
// r[L-1] only; m(s) = e(L-1) * T^s over GF(2), T the register's transition.
void registerHostFunctions();

}  // namespace VELSimCommon
