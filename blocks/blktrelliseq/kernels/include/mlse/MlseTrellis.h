// The MLSE equalizer's channel trellis.
//
// A state is a base-M number of L digits: the most significant digit is the
// constellation index of the newest symbol, the least significant that of the
// oldest one still in the channel memory. Branch j = s + N b appends symbol b
// to state s and leads to state j div M. Its L + 1 digits d0 (oldest) to
// dL = b (newest) are the symbols the channel sees during the new symbol.
#pragma once

#include <cstdint>

// Largest state count the block accepts, and the count above which it warns.
constexpr double kMaxMlseStates = 1048575.0;
constexpr double kLargeMlseStates = 65535.0;

// base^exponent by repeated squaring in double (exponent >= 0). A count
// beyond the double range is +inf.
double powerBySquaring(double base, int32_t exponent);

// The number of states N = M^L, in double: tested against the limits before
// any conversion.
inline double trellisStateCount(int32_t m, int32_t l) { return powerBySquaring(m, l); }

// The state whose newest q = min(length, L) digits are the last q symbols of
// the sequence and whose other digits are 0: the sum over k < q of
// M^(L - 1 - k) x symbols[length - 1 - k], the weights in unsigned integers
// from M^(L - 1) (in double, truncated) down by division by M.
uint32_t knownSymbolsState(const uint32_t* symbols, int32_t length, int32_t m, int32_t l);

// The traceback start state of step i of a frame of symbolCount steps: the
// postamble's state at the last step when there is a postamble, else minState.
uint32_t getTracebackStartState(int32_t postLen, int32_t i, int32_t symbolCount, int32_t m, int32_t l,
                                const uint32_t* postamble, uint32_t minState);
