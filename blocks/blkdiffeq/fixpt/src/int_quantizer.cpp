/*
 * Turns fixed-point formats into int64 ranges, masks and shift counts, and tracks whether the
 * planned arithmetic fits in 64 bits. The Planner's steps clear exact_ when a result could be too
 * wide and never set it again, so one test after all planning covers every step.
 */
#include "diffeq/int_quantizer.h"

#include <algorithm>

namespace diffeq::intq {

namespace {
constexpr int kIntBits = 64;
constexpr int kMaxShift = 63;  // a floor shift this far leaves 0 or -1 of any int64
}  // namespace

std::optional<IntFormat> intFormatOf(const numformat::FixptFormat& f) {
    if (f.wordLength < 1 || f.wordLength > 63) return std::nullopt;
    if (f.fracLength < -numformat::kMaxFracLength || f.fracLength > numformat::kMaxFracLength) return std::nullopt;
    IntFormat r;
    r.frac = f.fracLength;
    // An unsigned word needs one more bit as an int64: 8 bits unsigned gives bits 9 and range
    // 0..255, 8 bits signed gives bits 8 and range -128..127.
    r.bits = f.wordLength + (f.isSigned ? 0 : 1);
    r.mask = (std::uint64_t{1} << f.wordLength) - 1;
    r.lo = f.isSigned ? -(std::int64_t{1} << (f.wordLength - 1)) : 0;
    r.hi = f.isSigned ? (std::int64_t{1} << (f.wordLength - 1)) - 1 : static_cast<std::int64_t>(r.mask);
    return r;
}

Quant Planner::convert(int fromFrac, int fromBits, const IntFormat& to) {
    Quant q;
    q.lo = to.lo;
    q.hi = to.hi;
    q.mask = to.mask;
    const long long shift = static_cast<long long>(fromFrac) - to.frac;
    if (shift >= 0) {
        q.right = static_cast<int>(std::min<long long>(shift, kMaxShift));
    } else {
        // A left shift widens the value: 40 bits moved left by 30 need 70, so the plan is not
        // exact.
        if (fromBits - shift > kIntBits) exact_ = false;
        q.left = static_cast<int>(std::min<long long>(-shift, kMaxShift));
    }
    return q;
}

Quant Planner::product(const IntFormat& c, const IntFormat& v, const IntFormat& prod) {
    const int bits = c.bits + v.bits;
    if (bits > kIntBits) exact_ = false;
    return convert(c.frac + v.frac, bits, prod);
}

Sum Planner::sum(const IntFormat& acc, const IntFormat& addend) {
    Sum s;
    const int frac = std::max(acc.frac, addend.frac);
    const long long leftAcc = static_cast<long long>(frac) - acc.frac;
    const long long leftAddend = static_cast<long long>(frac) - addend.frac;
    // Both sides align to the finer fraction, plus one carry bit: 32 bits at fraction 10 and 16
    // bits at fraction 15 need 38.
    if (std::max(acc.bits + leftAcc, addend.bits + leftAddend) + 1 > kIntBits) exact_ = false;
    s.leftAcc = static_cast<int>(std::min<long long>(leftAcc, kMaxShift));
    s.leftAddend = static_cast<int>(std::min<long long>(leftAddend, kMaxShift));
    s.q = convert(frac, kIntBits, acc);
    return s;
}

}  // namespace diffeq::intq
