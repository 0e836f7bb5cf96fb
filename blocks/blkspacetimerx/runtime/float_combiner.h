// The floating-point combiner (C = creal_T or creal32_T): every product is
// (a.re·b.re − a.im·b.im) + i(a.re·b.im + a.im·b.re) with the channel
// operand as a, a conjugate flips the imaginary part first and a − sign
// negates the product; symbol sums accumulate in their output elements and
// the energy in its own element, and each sum is divided in place by the
// energy (divideByEnergy). No std::complex arithmetic: generated code
// computes the same expressions.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "callbackbridge/types.h"
#include "runtime/combining_sums.h"

// x / E, step by step: NaN in both parts when E has a NaN part or the
// divisor it leads to is zero or NaN (a zero energy among them).
template <class C>
C divideByEnergy(const C& x, const C& E) {
    using F = decltype(C::re);
    const F nan = std::numeric_limits<F>::quiet_NaN();
    if (std::isnan(E.re) || std::isnan(E.im)) {
        return C{nan, nan};
    }
    if (std::fabs(E.im) < std::fabs(E.re)) {
        const F q = E.im / E.re;
        const F d = q * E.im + E.re;
        if (std::isnan(d) || d == 0) return C{nan, nan};
        return C{(q * x.im + x.re) / d, (x.im - q * x.re) / d};
    }
    if (E.im == 0) {
        return C{nan, nan};
    }
    const F q = E.re / E.im;
    const F d = q * E.re + E.im;
    if (std::isnan(d) || d == 0) return C{nan, nan};
    return C{(q * x.re + x.im) / d, (q * x.im - x.re) / d};
}

template <class C>
class FloatCombiner {
public:
    FloatCombiner(const void* received, const void* channel, void* output, void* energy)
        : y_(static_cast<const unsigned char*>(received)),
          h_(static_cast<const unsigned char*>(channel)),
          out_(static_cast<unsigned char*>(output)),
          energy_(static_cast<unsigned char*>(energy)) {}

    void begin(const CombPlace& p, int K) {
        for (int k = 0; k < K; ++k) store(out_, p.out(k), C{0, 0});
        place_ = p;
        store(energy_, 0, C{0, 0});
    }

    void add(int k, std::ptrdiff_t hIdx, std::ptrdiff_t yIdx, bool conjH, bool negate) {
        C a = load(h_, hIdx);
        C b = load(y_, yIdx);
        if (conjH) {
            a.im = -a.im;
        } else {
            b.im = -b.im;
        }
        C p = multiply(a, b);
        if (negate) {
            p.re = -p.re;
            p.im = -p.im;
        }
        const std::ptrdiff_t o = place_.out(k);
        C s = load(out_, o);
        s.re = s.re + p.re;
        s.im = s.im + p.im;
        store(out_, o, s);
    }

    void energy(std::ptrdiff_t hIdx) {
        const C h = load(h_, hIdx);
        const C p = multiply(C{h.re, -h.im}, h);
        C e = load(energy_, 0);
        e.re = e.re + p.re;
        e.im = e.im + p.im;
        store(energy_, 0, e);
    }

    void finish(const CombPlace& p, int K) {
        const C e = load(energy_, 0);
        for (int k = 0; k < K; ++k) store(out_, p.out(k), divideByEnergy(load(out_, p.out(k)), e));
    }

private:
    static C multiply(const C& a, const C& b) {
        return C{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    }
    static C load(const unsigned char* base, std::ptrdiff_t i) {
        C v;
        std::memcpy(&v, base + i * static_cast<std::ptrdiff_t>(sizeof(C)), sizeof(C));
        return v;
    }
    static void store(unsigned char* base, std::ptrdiff_t i, const C& v) {
        std::memcpy(base + i * static_cast<std::ptrdiff_t>(sizeof(C)), &v, sizeof(C));
    }

    const unsigned char* y_;
    const unsigned char* h_;
    unsigned char* out_;
    unsigned char* energy_;
    CombPlace place_{};  // the current code block
};
