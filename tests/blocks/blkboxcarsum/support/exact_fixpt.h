// Exact integer arithmetic of fixed-point formats, written for the tests:
// a value is its stored integer and a format; requantising shifts exactly,
// rounds by the mode's meaning and wraps or saturates to the word length.
// Word lengths stay within 40 bits, so every intermediate fits 64 bits.
#pragma once

#include <cstdint>

namespace boxcar_test {

struct Format {
    int wordLength;
    int fracLength;
    bool isSigned;
};

// What one quantisation did.
struct Events {
    bool overflow = false;
    bool precisionLoss = false;
};

// Rounding codes: 0 zero, 1 nearest (ties up), 2 ceiling, 3 floor,
// 4 nearest (ties toward zero), 5 nearest (ties away), 6 convergent.
// Overflow codes: 0 wrap, 1 saturate.
inline std::int64_t requantize(std::int64_t v, int fromFrac, const Format& to, int rounding, int overflow,
                               Events* events = nullptr) {
    std::int64_t q = v;
    if (to.fracLength >= fromFrac) {
        q = v * (std::int64_t{1} << (to.fracLength - fromFrac));
    } else {
        const std::int64_t d = std::int64_t{1} << (fromFrac - to.fracLength);
        std::int64_t fl = v / d;
        if (v % d != 0 && v < 0) fl -= 1;  // floor
        const std::int64_t rem = v - fl * d;  // 0 <= rem < d
        bool up = false;
        switch (rounding) {
            case 0: up = rem != 0 && v < 0; break;
            case 1: up = 2 * rem >= d; break;
            case 2: up = rem != 0; break;
            case 3: up = false; break;
            case 4: up = 2 * rem > d || (2 * rem == d && v < 0); break;
            case 5: up = 2 * rem > d || (2 * rem == d && v >= 0); break;
            case 6: up = 2 * rem > d || (2 * rem == d && (fl & 1) != 0); break;
        }
        q = fl + (up ? 1 : 0);
        if (events && rem != 0) events->precisionLoss = true;
    }
    const std::int64_t lo = to.isSigned ? -(std::int64_t{1} << (to.wordLength - 1)) : 0;
    const std::int64_t hi = to.isSigned ? (std::int64_t{1} << (to.wordLength - 1)) - 1
                                        : (std::int64_t{1} << to.wordLength) - 1;
    if (q < lo || q > hi) {
        if (events) events->overflow = true;
        if (overflow == 1) {
            q = q < lo ? lo : hi;
        } else {
            const std::int64_t span = std::int64_t{1} << to.wordLength;
            q = ((q - lo) % span + span) % span + lo;
        }
    }
    return q;
}

inline double realWorld(std::int64_t stored, int fracLength) {
    return static_cast<double>(stored) / static_cast<double>(std::int64_t{1} << fracLength);
}

}  // namespace boxcar_test
