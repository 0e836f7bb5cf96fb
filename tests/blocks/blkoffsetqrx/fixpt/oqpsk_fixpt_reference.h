// An exact-integer model of the fixed-point OQPSK demodulator, written from
// the arithmetic the block documents (stored integers, every quantisation
// spelled out), independent of the fixed-point library: the held samples,
// the accumulator in the dialog's modes, the mapping input and the
// derotation rounding to nearest and saturating.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace oqref {

using Int = __int128;

struct Format {
    int wl;
    int fl;
};

// Rounding codes: 0 toward zero, 1 nearest (ties up), 2 ceil, 3 floor,
// 4 nearest (ties toward zero), 5 nearest (ties away), 6 convergent.
inline Int roundShift(Int v, int shift, int rounding) {
    if (shift <= 0) return v * (Int{1} << -shift);
    const Int one = Int{1} << shift;
    Int q = v >= 0 ? v / one : -((-v + one - 1) / one);  // floor
    const Int rem = v - q * one;
    const Int half = one / 2;
    switch (rounding) {
        case 0: return (v < 0 && rem != 0) ? q + 1 : q;
        case 1: return rem >= half ? q + 1 : q;
        case 2: return rem != 0 ? q + 1 : q;
        case 3: return q;
        case 4: return (rem > half || (rem == half && v < 0)) ? q + 1 : q;
        case 5: return (rem > half || (rem == half && v >= 0)) ? q + 1 : q;
        default: return (rem > half || (rem == half && (q & 1) != 0)) ? q + 1 : q;
    }
}

// v * 2^-fromFl into the signed format f.
inline Int quantize(Int v, int fromFl, Format f, int rounding, bool saturate) {
    Int q = roundShift(v, fromFl - f.fl, rounding);
    const Int lo = -(Int{1} << (f.wl - 1));
    const Int hi = (Int{1} << (f.wl - 1)) - 1;
    if (saturate) return q < lo ? lo : (q > hi ? hi : q);
    const Int span = Int{1} << f.wl;
    q = ((q - lo) % span + span) % span + lo;
    return q;
}

struct Config {
    Format input;
    Format accum;
    int rounding;  // the accumulator's
    bool saturate;
    Format mapping;
    int phaseCase;
    std::int64_t cosNeg = 0;  // stored, sine/cosine format (phase case 4)
    std::int64_t sinNeg = 0;
    int sinCosFl = 0;
};

struct Symbol {
    Int i, q;        // mapping input
    Int re, im;      // derotated (phase case 4)
    Int iCos, iSin;  // the first product of each, held before the second
    bool msb, lsb;
};

// Single-rate decisions of a stream of stored samples, from zeroed held
// samples.
class Demodulator {
public:
    explicit Demodulator(const Config& c) : c_(c) {}

    Symbol close(Int xRe, Int xIm) {
        const Format& a = c_.accum;
        Int sum = quantize(R_, c_.input.fl, a, c_.rounding, c_.saturate);
        sum = quantize(sum * scale(c_.input.fl - a.fl) + L_ * scale(a.fl - c_.input.fl), std::max(a.fl, c_.input.fl), a,
                       c_.rounding, c_.saturate);
        Symbol s{};
        s.i = quantize(sum, a.fl, c_.mapping, 1, true);
        sum = quantize(J_, c_.input.fl, a, c_.rounding, c_.saturate);
        sum = quantize(sum * scale(c_.input.fl - a.fl) + xIm * scale(a.fl - c_.input.fl), std::max(a.fl, c_.input.fl),
                       a, c_.rounding, c_.saturate);
        s.q = quantize(sum, a.fl, c_.mapping, 1, true);
        L_ = xRe;
        decide(s);
        return s;
    }
    void shift(Int xRe, Int xIm) {
        R_ = L_;
        J_ = xIm;
        L_ = xRe;
    }
    std::vector<Symbol> frame(const std::vector<Int>& re, const std::vector<Int>& im) {
        std::vector<Symbol> out;
        for (std::size_t n = 0; n + 1 < re.size(); n += 2) {
            out.push_back(close(re[n], im[n]));
            shift(re[n + 1], im[n + 1]);
        }
        return out;
    }

private:
    // 2^k for k >= 0, else 1 (aligning two grids to the finer one).
    static Int scale(int k) { return k > 0 ? (Int{1} << k) : Int{1}; }

    Int product(Int a, std::int64_t b) const {
        return quantize(a * b, c_.mapping.fl + c_.sinCosFl, c_.mapping, 1, true);
    }
    void decide(Symbol& s) const {
        const Int I = s.i;
        const Int Q = s.q;
        switch (c_.phaseCase) {
            case 0: s.msb = I < 0; s.lsb = Q < 0; return;
            case 1: s.msb = Q < 0; s.lsb = I > 0; return;
            case 2: s.msb = I > 0; s.lsb = Q > 0; return;
            case 3: s.msb = Q > 0; s.lsb = I < 0; return;
            default: break;
        }
        const int fl = c_.mapping.fl;
        s.iCos = product(I, c_.cosNeg);
        s.iSin = product(I, c_.sinNeg);
        s.re = quantize(s.iCos - product(Q, c_.sinNeg), fl, c_.mapping, 1, true);
        s.im = quantize(s.iSin + product(Q, c_.cosNeg), fl, c_.mapping, 1, true);
        s.msb = s.re < 0;
        s.lsb = s.im < 0;
    }

    Config c_;
    Int R_ = 0, J_ = 0, L_ = 0;
};

// The stored value of x in a signed format: nearest, ties away, saturating
// (the host's conversion of run-time parameters).
inline std::int64_t storedOf(double x, Format f) {
    const double lo = -std::ldexp(1.0, f.wl - 1);
    const double hi = std::ldexp(1.0, f.wl - 1) - 1;
    const double v = std::round(std::ldexp(x, f.fl));
    return static_cast<std::int64_t>(v < lo ? lo : (v > hi ? hi : v));
}

}  // namespace oqref
