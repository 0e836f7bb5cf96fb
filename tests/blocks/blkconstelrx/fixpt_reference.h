// An exact integer model of the fixed-point QAM hard decision: each
// quantisation step of the distance computation on stored integers, with
// floor or nearest (ties toward +infinity) rounding and wrap or saturate
// overflow, independent of the fixed-point library.
#pragma once

#include <cstdint>
#include <vector>

namespace qamref {

struct Format {
    int wl;
    int fl;
    bool isSigned = true;
};

enum class Round { floor, nearest };

struct Modes {
    Round round = Round::floor;
    bool saturate = false;
};

// The stored integer at `from` fraction bits, requantised to f.
inline std::int64_t quantise(__int128 stored, int from, const Format& f, const Modes& m) {
    __int128 v = stored;
    if (f.fl >= from) {
        v <<= (f.fl - from);
    } else {
        const int shift = from - f.fl;
        if (m.round == Round::nearest) v += static_cast<__int128>(1) << (shift - 1);
        v >>= shift;  // arithmetic: floor
    }
    const __int128 lo = f.isSigned ? -(static_cast<__int128>(1) << (f.wl - 1)) : 0;
    const __int128 span = static_cast<__int128>(1) << f.wl;
    const __int128 hi = lo + span - 1;
    if (v < lo || v > hi) {
        if (m.saturate) {
            v = v < lo ? lo : hi;
        } else {
            v = ((v - lo) % span + span) % span + lo;
        }
    }
    return static_cast<std::int64_t>(v);
}

struct Lengths {
    Format input, constellation, acc1, prodIn, prodOut, acc2;
};

struct Point {
    std::int64_t re, im;
};

struct Distance {
    std::int64_t prodOutRe, prodOutIm, acc2;
};

inline Distance squaredDistance(const Lengths& L, const Modes& m, Point x, Point c) {
    // Every step quantises with the receiver's modes, the dialog's.
    const int F = L.acc1.fl > L.constellation.fl ? L.acc1.fl : L.constellation.fl;
    const auto part = [&](std::int64_t xs, std::int64_t cs) {
        const std::int64_t a = quantise(xs, L.input.fl, L.acc1, m);
        const __int128 diff = (static_cast<__int128>(a) << (F - L.acc1.fl)) -
                              (static_cast<__int128>(cs) << (F - L.constellation.fl));
        const std::int64_t d = quantise(diff, F, L.acc1, m);
        const std::int64_t p = quantise(d, L.acc1.fl, L.prodIn, m);
        return quantise(static_cast<__int128>(p) * p, 2 * L.prodIn.fl, L.prodOut, m);
    };
    Distance r;
    r.prodOutRe = part(x.re, c.re);
    r.prodOutIm = part(x.im, c.im);
    const std::int64_t ar = quantise(r.prodOutRe, L.prodOut.fl, L.acc2, m);
    const std::int64_t ai = quantise(r.prodOutIm, L.prodOut.fl, L.acc2, m);
    r.acc2 = quantise(static_cast<__int128>(ar) + ai, L.acc2.fl, L.acc2, m);
    return r;
}

// The nearest point: strictly smaller distance wins.
inline int nearest(const Lengths& L, const Modes& m, Point x, const std::vector<Point>& points) {
    int best = 0;
    std::int64_t bestDist = squaredDistance(L, m, x, points[0]).acc2;
    for (std::size_t p = 1; p < points.size(); ++p) {
        const std::int64_t d = squaredDistance(L, m, x, points[p]).acc2;
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(p);
        }
    }
    return best;
}

}  // namespace qamref
