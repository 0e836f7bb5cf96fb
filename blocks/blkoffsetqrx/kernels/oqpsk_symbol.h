// One OQPSK symbol decision: the in-phase and quadrature sums of a symbol,
// derotated by minus the carrier phase offset, decided by sign. Phase cases
// 0..3 (offsets 0, pi/2, pi, 3 pi/2) swap and negate the components; case 4
// rotates by (c, s) = (cos, sin) of minus the offset. Every comparison is
// strict, so a zero or NaN component decides 0.
#pragma once

#include <cstdint>

namespace oqpsk {

struct Bits {
    bool msb;  // from the in-phase side
    bool lsb;  // from the quadrature side
};

// Every intermediate is stored in a B, so each is rounded to B.
template <class B>
struct Derotation {
    B c = 0;
    B s = 0;
    B inPhase = 0;
    B quadrature = 0;
    B product = 0;
};

// The strict signs of the in-phase and quadrature sums (a zero or NaN sum is
// neither negative nor positive).
struct Signs {
    bool iNegative;
    bool iPositive;
    bool qNegative;
    bool qPositive;
};

// The bits of phase cases 0..3 from the signs of the sums.
template <int PhaseCase>
inline Bits bitsFromSigns(const Signs& s) {
    static_assert(PhaseCase >= 0 && PhaseCase <= 3);
    if constexpr (PhaseCase == 0) {
        return {s.iNegative, s.qNegative};
    } else if constexpr (PhaseCase == 1) {
        return {s.qNegative, s.iPositive};
    } else if constexpr (PhaseCase == 2) {
        return {s.iPositive, s.qPositive};
    } else {
        return {s.qPositive, s.iNegative};
    }
}

template <int PhaseCase, class B>
inline Bits decide(B i, B q, Derotation<B>& d) {
    if constexpr (PhaseCase < 4) {
        return bitsFromSigns<PhaseCase>({i < 0, i > 0, q < 0, q > 0});
    } else {
        d.product = i * d.c;
        d.inPhase = d.product;
        d.product = d.s * q;
        d.inPhase = d.inPhase - d.product;
        d.product = d.s * i;
        d.quadrature = d.product;
        d.product = q * d.c;
        d.quadrature = d.product + d.quadrature;
        return {d.inPhase < 0, d.quadrature < 0};
    }
}

// Calls f.template operator()<PhaseCase>() for phaseCase 0..3, any other
// value as case 4: a step picks its loop once.
template <class F>
inline void withPhaseCase(int phaseCase, F&& f) {
    switch (phaseCase) {
        case 0: return f.template operator()<0>();
        case 1: return f.template operator()<1>();
        case 2: return f.template operator()<2>();
        case 3: return f.template operator()<3>();
        default: return f.template operator()<4>();
    }
}

// Writes the symbol closed at frame position n (even): the bits at n and
// n + 1, or the integer 2 msb + lsb at n / 2.
template <bool BitOutput, class O>
inline void writeFrameSymbol(O* out, std::int32_t n, Bits b) {
    if constexpr (BitOutput) {
        out[n] = static_cast<O>(b.msb);
        out[n + 1] = static_cast<O>(b.lsb);
    } else {
        out[n / 2] = static_cast<O>(2 * static_cast<int>(b.msb) + static_cast<int>(b.lsb));
    }
}

// The multirate output hit: the stored bits, or their integer.
template <class O>
inline void writeHeldSymbol(O* out, bool bitOutput, std::int8_t msb, std::int8_t lsb) {
    if (bitOutput) {
        out[0] = static_cast<O>(msb);
        out[1] = static_cast<O>(lsb);
    } else {
        out[0] = static_cast<O>(2 * msb + lsb);
    }
}

}  // namespace oqpsk
