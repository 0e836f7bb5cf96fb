// The pieces every fixed-point hard decision of the M-PSK demodulator is
// phrased in: element predicates, the six ordered operations of a
// derotation, the quadrant and 8-PSK sector rules, the symbol values and the
// output writers.
#pragma once

#include <cstdint>

#include "velnumeric/Fixpt.h"

namespace psk_fixpt {

using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptValue;

inline bool elemIsPositive(const FixptValue& v) { return v.isPositive(); }
inline bool elemIsNegative(const FixptValue& v) { return v.isNegative(); }
inline bool elemIsZero(const FixptValue& v) { return v.isZero(); }
inline int elemSign(const FixptValue& v) { return v.isZero() ? 0 : (v.isPositive() ? 1 : -1); }

// x * (cos - j sin) into (re, im) with productTemp as scratch, in the order
// the logs and roundings depend on: re = real(x); re *= cos; tmp = imag(x);
// tmp *= sin; re += tmp; im = imag(x); im *= cos; tmp = real(x); tmp *= sin;
// im -= tmp.
inline void derotate(const Fixpt& input, int i, const Fixpt& cosPhase, const Fixpt& sinPhase, Fixpt& productTemp,
                     Fixpt& re, Fixpt& im) {
    const FixptValue x = input[i].value();
    re[0] = x.real();
    re[0] *= cosPhase[0].value();
    productTemp[0] = x.imag();
    productTemp[0] *= sinPhase[0].value();
    re[0] += productTemp[0].value();
    im[0] = x.imag();
    im[0] *= cosPhase[0].value();
    productTemp[0] = x.real();
    productTemp[0] *= sinPhase[0].value();
    im[0] -= productTemp[0].value();
}

// Quadrant of (reSign, imSign): each half-axis to the quadrant that begins
// there counter-clockwise, the origin 0.
inline int qpskQuadrantIndex(int reSign, int imSign, int idxI, int idxII, int idxIII, int idxIV) {
    if (reSign > 0) return imSign >= 0 ? idxI : idxIV;
    if (reSign < 0) return imSign > 0 ? idxII : idxIII;
    if (imSign > 0) return idxII;
    if (imSign < 0) return idxIV;
    return 0;
}

// The 8-PSK sector from the frame-1 parts (X, Y) and the frame-2 parts
// (Z, W): the frame-1 quadrant picks a pair of sectors, one frame-2 sign
// splits it.
inline int m8pskSectorIndex(const FixptValue& X, const FixptValue& Y, const FixptValue& Z, const FixptValue& W) {
    if (X.isPositive()) {
        if (Y.isNegative()) return W.isNegative() ? 6 : 7;
        return Z.isPositive() ? 0 : 1;
    }
    if (!X.isZero()) {
        if (Y.isPositive()) return W.isPositive() ? 2 : 3;
        return Z.isNegative() ? 4 : 5;
    }
    if (Y.isZero()) return 0;
    return Y.isPositive() ? 2 : 6;
}

enum class Mapping { binary, gray, user };
enum class Form { bits, integers };

// Value of symbol index k.
template <Mapping Map>
inline std::int32_t symbolValue(int k, const std::int32_t* mappingTable) {
    if constexpr (Map == Mapping::binary) return k;
    else if constexpr (Map == Mapping::gray) return k ^ (k >> 1);
    else return mappingTable[k];
}

// Low-order bits of v in T.
template <class T>
inline T lowBits(std::int64_t v) {
    return static_cast<T>(static_cast<std::uint64_t>(v));
}

}  // namespace psk_fixpt
