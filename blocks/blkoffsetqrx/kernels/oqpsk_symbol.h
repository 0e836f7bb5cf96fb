// One OQPSK symbol decision: the in-phase and quadrature sums of a symbol,
// derotated by minus the carrier phase offset, decided by sign. Phase cases
// 0..3 (offsets 0, pi/2, pi, 3 pi/2) swap and negate the components; case 4
// rotates by (c, s) = (cos, sin) of minus the offset. Every comparison is
// strict, so a zero or NaN component decides 0.
#pragma once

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

template <int PhaseCase, class B>
inline Bits decide(B i, B q, Derotation<B>& d) {
    if constexpr (PhaseCase == 0) {
        return {i < 0, q < 0};
    } else if constexpr (PhaseCase == 1) {
        return {q < 0, i > 0};
    } else if constexpr (PhaseCase == 2) {
        return {i > 0, q > 0};
    } else if constexpr (PhaseCase == 3) {
        return {q > 0, i < 0};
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

}  // namespace oqpsk
