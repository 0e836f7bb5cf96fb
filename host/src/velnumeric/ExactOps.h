// Internal: exact fixed-point arithmetic written once over the integer type
// that holds the intermediates: __int128 when every operand has at most 63
// bits and every target at most 64 (the fast kernel), BigInt otherwise.
#pragma once

#include "ValueAccess.h"

namespace VELDSPFixpt::exact {

// Part 0 (re) or 1 (im) of a fixed-point value; the imaginary part of a
// real value is 0.
template <class I>
I load(const FixptValue& v, int part)
{
    if (part == 1 && !ValueAccess::complex(v)) return I(0);
    if constexpr (std::is_same_v<I, __int128>) return ValueAccess::stored(v, part);
    else return ValueAccess::big(v, part);
}

// v * 2^shift, shift >= 0 (exact; the caller guarantees the room).
template <class I>
I scaleUp(const I& v, int shift)
{
    if constexpr (std::is_same_v<I, __int128>) {
        return static_cast<__int128>(static_cast<unsigned __int128>(v) << shift);
    } else {
        return v << static_cast<unsigned>(shift);
    }
}

// Quantises mant * 2^-frac to f with the codes; ORs events in.
inline __int128 quantize(__int128 mant, int frac, const numformat::FixptFormat& f, int rnd, int ovf,
                         unsigned& events)
{
    return nfQuantizeI128(mant, frac, f.isSigned, f.wordLength, f.fracLength, rnd, ovf, &events);
}
inline BigInt quantize(const BigInt& mant, int frac, const numformat::FixptFormat& f, int rnd, int ovf,
                       unsigned& events)
{
    const numformat::Quantized q = numformat::quantize(mant, frac, f, static_cast<fxpModeRounding_tag>(rnd),
                                                       static_cast<fxpModeOverflow_tag>(ovf));
    events |= q.events();
    return q.stored;
}

// A stored integer as FixptValue and host storage hold it.
inline __int128 toStored(__int128 v, const numformat::FixptFormat&) { return v; }
inline __int128 toStored(const BigInt& v, const numformat::FixptFormat& f) { return numformat::fromBigInt(v, f); }

}  // namespace VELDSPFixpt::exact
