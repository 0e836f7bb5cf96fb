/*
 * Stores four C integer widths and picks the narrowest one that can hold a requested number of
 * bits.
 */
#include "numformat/HardwareTypes.h"

HWIntegerWordLengths::HWIntegerWordLengths(unsigned charBits, unsigned shortBits, unsigned intBits,
                                           unsigned longBits)
    : sizes_{charBits, shortBits, intBits, longBits}
{
}

HWIntegerWordLengths::~HWIntegerWordLengths() = default;

unsigned HWIntegerWordLengths::intWordLength() const
{
    return sizes_[2];
}

// Checks all sizes, so they need not be sorted. When none is wide enough the request itself comes
// back.
unsigned HWIntegerWordLengths::wordLengthFor(unsigned bits, int) const
{
    unsigned best = 0;
    for (unsigned size : sizes_) {
        if (size >= bits && (best == 0 || size < best)) best = size;
    }
    return best == 0 ? bits : best;
}
