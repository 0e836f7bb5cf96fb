// The fixed-point M-PAM decision done again in exact integer arithmetic,
// independently of the fixed-point library: stored integers, shifts and the
// seven rounding rules, with the events each quantisation causes.
#pragma once

#include <cstdint>

namespace pamref {

using i128 = __int128;

// Rounding codes: 0 toward zero, 1 nearest (ties up), 2 ceiling, 3 floor,
// 4 nearest (ties toward zero), 5 nearest (ties away), 6 convergent.
struct Format {
    int wl;
    int fl;
    int rounding = 1;
    int overflow = 1;  // 0 wrap, 1 saturate
};

struct Events {
    unsigned wraps = 0;
    unsigned saturations = 0;
    unsigned precision = 0;
};

// x / 2^d rounded by code (d > 0).
inline i128 roundShift(i128 x, int d, int code) {
    const i128 unit = static_cast<i128>(1) << d;
    const i128 half = unit / 2;
    const bool neg = x < 0;
    const i128 mag = neg ? -x : x;
    const i128 q = mag / unit;
    const i128 r = mag % unit;
    i128 m = q;  // magnitude rounded toward zero
    switch (code) {
        case 0: break;
        case 1: m = neg ? (r > half ? q + 1 : q) : (r >= half ? q + 1 : q); break;
        case 2: m = (!neg && r != 0) ? q + 1 : q; break;
        case 3: m = (neg && r != 0) ? q + 1 : q; break;
        case 4: m = r > half ? q + 1 : q; break;
        case 5: m = r >= half ? q + 1 : q; break;
        default: m = (r > half || (r == half && (q % 2) != 0)) ? q + 1 : q; break;
    }
    return neg ? -m : m;
}

// The stored integer of value x * 2^-fromFl in the signed format f.
inline i128 quantize(i128 x, int fromFl, const Format& f, Events* e) {
    i128 s = x;
    if (f.fl >= fromFl) {
        s = x * (static_cast<i128>(1) << (f.fl - fromFl));
    } else {
        s = roundShift(x, fromFl - f.fl, f.rounding);
        if (s * (static_cast<i128>(1) << (fromFl - f.fl)) != x && e) ++e->precision;
    }
    const i128 hi = (static_cast<i128>(1) << (f.wl - 1)) - 1;
    const i128 lo = -hi - 1;
    if (s > hi || s < lo) {
        if (f.overflow == 1) {
            s = s > hi ? hi : lo;
            if (e) ++e->saturations;
        } else {
            const i128 span = static_cast<i128>(1) << f.wl;
            s = ((s - lo) % span + span) % span + lo;
            if (e) ++e->wraps;
        }
    }
    return s;
}

// One decision: input stored x at inFl; when factor is given, the product
// x * factor (at inFl + factorFl) into product; then the sum; mMinusOne,
// maxSum and half are stored integers of the sum format.
struct Decision {
    int inFl = 0;
    bool scaled = false;
    std::int64_t factor = 0;
    int factorFl = 0;
    Format product{};
    Format sum{};
    std::int64_t mMinusOne = 0;
    std::int64_t maxSum = 0;
    std::int64_t half = 0;
    int M = 2;
    Events productEvents;
    Events sumEvents;

    int index(std::int64_t x) {
        i128 s = 0;
        if (scaled) {
            const i128 p = quantize(static_cast<i128>(x) * factor, inFl + factorFl, product, &productEvents);
            s = quantize(p, product.fl, sum, &sumEvents);
        } else {
            s = quantize(x, inFl, sum, &sumEvents);
        }
        s = quantize(s + mMinusOne, sum.fl, sum, &sumEvents);
        if (s <= 0) return 0;
        if (s >= maxSum) return M - 1;
        s = quantize(s + half, sum.fl, sum, &sumEvents);
        // floor to an integer: the value s * 2^-fl
        const i128 whole = sum.fl > 0 ? roundShift(s, sum.fl, 3) : s * (static_cast<i128>(1) << -sum.fl);
        return static_cast<int>(whole >> 1);
    }
};

}  // namespace pamref
