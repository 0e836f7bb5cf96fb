/*
 * Converts frame lengths between the coded and the decoded side of a convolutional code, with or
 * without puncturing. Both directions go through the count of trellis symbols, and each test for a
 * whole multiple comes before its division, so no remainder is lost. The functions keep no state
 * and raise nothing: a failure comes back as a fault value for the caller to report.
 */
#include "ports/frame_relation.h"

#include <limits>

namespace {

constexpr std::int64_t kMaxSize = std::numeric_limits<std::int32_t>::max();

FrameSizes fault(FrameFault f) {
    FrameSizes result;
    result.fault = f;
    return result;
}

FrameSizes sizes(std::int64_t symbols, std::int64_t rows) {
    // Symbols are tested apart from rows, because puncturing can make the coded rows fewer than
    // the symbols.
    if (rows > kMaxSize || symbols > kMaxSize) {
        return fault(FrameFault::sizeTooLarge);
    }
    FrameSizes result;
    result.symbols = symbols;
    result.rows = rows;
    return result;
}

}  // namespace

FrameSizes codedToDecoded(std::int64_t r, std::int64_t k, std::int64_t n, const PunctureCounts* punct) {
    // Rules out zero divisors before the remainders below.
    if (r < 0 || k < 1 || n < 1 || (punct != nullptr && (punct->kept < 1 || punct->period < 1))) {
        return fault(FrameFault::sizeTooLarge);
    }
    std::int64_t codeBits = r;
    if (punct == nullptr) {
        if (r % n != 0) {
            return fault(FrameFault::inNotMultipleOfN);
        }
    } else {
        if (r % punct->kept != 0) {
            return fault(FrameFault::inNotMultipleOfKept);
        }
        // With 4 of 6 positions kept, k = 1 and n = 2, r = 8 is two periods: 12 code bits, 6
        // symbols and 6 decoded rows.
        codeBits = (r / punct->kept) * punct->period;  // r, period < 2^31: no overflow
        if (codeBits > kMaxSize) {
            return fault(FrameFault::sizeTooLarge);
        }
        if (codeBits % n != 0) {
            return fault(FrameFault::depuncturedNotMultipleOfN);
        }
    }
    const std::int64_t symbols = codeBits / n;
    return sizes(symbols, symbols * k);
}

FrameSizes decodedToCoded(std::int64_t s, std::int64_t k, std::int64_t n, const PunctureCounts* punct) {
    if (s < 0 || k < 1 || n < 1 || (punct != nullptr && (punct->kept < 1 || punct->period < 1))) {
        return fault(FrameFault::sizeTooLarge);
    }
    if (s % k != 0) {
        return fault(FrameFault::outNotMultipleOfK);
    }
    const std::int64_t symbols = s / k;
    const std::int64_t codeBits = symbols * n;
    if (punct == nullptr) {
        return sizes(symbols, codeBits);
    }
    // With the same pattern and code, s = 6 gives 12 code bits, two periods and 8 coded rows. s =
    // 4 gives 8 code bits, which is no multiple of 6.
    if (codeBits % punct->period != 0) {
        return fault(FrameFault::outNotWholePeriods);
    }
    return sizes(symbols, (codeBits / punct->period) * punct->kept);
}
