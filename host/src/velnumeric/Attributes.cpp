/*
 * Expands a data attributes handle into the formats, limits and logs that arithmetic consults, and
 * collects range and overflow statistics. Each log keeps extremes as raw integers when a value has
 * the log's own format and as doubles otherwise. The two are merged when the record is asked for,
 * which puts the cost of conversion at the end. The log's format must be set through init before
 * values are noted.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numformat/Quantize.h"
#include "numformat/Storage.h"
#include "velnumeric/detail/FixptAttributes.h"

namespace VELDSPFixpt::detail {
namespace {

bool validFrac(std::int32_t fl)
{
    return fl >= -numformat::kMaxFracLength && fl <= numformat::kMaxFracLength;
}

}  // namespace

void LogState::init(const numformat::FixptFormat& rawFormat, bool rawUsable, bool trackRange)
{
    rawFormat_ = rawFormat;
    // Raw tracking is limited to words of 1 to 64 bits; other widths go through the double path.
    rawUsable_ = rawUsable && rawFormat.wordLength >= 1 && rawFormat.wordLength <= 64;
    trackRange_ = trackRange;
}

void LogState::reset()
{
    record_ = FixptLogRecord{};
    // Starts with the largest value as minimum and the smallest as maximum, so min <= max holds
    // only once something was noted.
    rawMin_ = static_cast<__int128>(~(static_cast<unsigned __int128>(1) << 127));
    rawMax_ = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
    rawMin64_ = INT64_MAX;
    rawMax64_ = INT64_MIN;
    anyDouble_ = false;
}

void LogState::count(unsigned events, int overflowMode)
{
    // Overflows land in counter 0 for overflow mode 0 and in counter 1 for other modes; inexact
    // results have counter 2.
    if (events & NF_EVENT_OVERFLOW) ++record_.counters[overflowMode == 0 ? 0 : 1];
    if (events & NF_EVENT_INEXACT) ++record_.counters[2];
}

void LogState::noteStored(__int128 stored, const numformat::FixptFormat& f, unsigned events, int overflowMode)
{
    // Raw extremes can be compared only within one format, so a value in another format is
    // converted to double at once.
    if (rawUsable_ && f == rawFormat_) {
        note(stored, events, overflowMode);
        return;
    }
    if (events != 0) count(events, overflowMode);
    if (trackRange_) noteDouble(numformat::toDouble(numformat::toBigInt(stored, f), f.fracLength));
}

void LogState::noteDouble(double v)
{
    if (!trackRange_ || std::isnan(v)) return;
    record_.minimum = std::min(record_.minimum, v);
    record_.maximum = std::max(record_.maximum, v);
    anyDouble_ = true;
}

bool LogState::recordedAnything() const
{
    return anyDouble_ || rawMin_ <= rawMax_ || rawMin64_ <= rawMax64_ || record_.counters[0] != 0 || record_.counters[1] != 0 ||
           record_.counters[2] != 0;
}

FixptLogRecord& LogState::record()
{
    // The 64-bit extremes are folded into the 128-bit ones first, so a single conversion below
    // covers both. Folding again changes nothing, so repeated calls are harmless.
    if (rawMin64_ <= rawMax64_) {
        rawMin_ = std::min<__int128>(rawMin_, rawMin64_);
        rawMax_ = std::max<__int128>(rawMax_, rawMax64_);
    }
    if (rawMin_ <= rawMax_) {
        const double lo = numformat::toDouble(numformat::toBigInt(rawMin_, rawFormat_), rawFormat_.fracLength);
        const double hi = numformat::toDouble(numformat::toBigInt(rawMax_, rawFormat_), rawFormat_.fracLength);
        if (lo < record_.minimum) record_.minimum = lo;
        if (hi > record_.maximum) record_.maximum = hi;
    }
    // The flag marks that minimum and maximum hold real data rather than their starting values.
    if (anyDouble_ || rawMin_ <= rawMax_) record_.rangeFlag = 1;
    return record_;
}

Attributes::Attributes(const DSPDataAttributesHandle& h)
    : handle(h),
      complex(h.isComplex()),
      own{h.isSigned(), static_cast<int>(h.getWordLength()), h.getFracLength()},
      prod{h.isSigned(), static_cast<int>(h.getProdWordLength()), h.getProdFracLength()},
      accum{h.isSigned(), static_cast<int>(h.getAccumWordLength()), h.getAccumFracLength()},
      rounding(static_cast<int>(h.getRoundingMode())),
      overflow(static_cast<int>(h.getOverflowMode()))
{
    switch (h.getStorage()) {
    case FixptStorage::doubleFloat: kind = Kind::doubleFloat; break;
    case FixptStorage::singleFloat: kind = Kind::singleFloat; break;
    default: kind = kindOf(own);
    }
    const bool fixed = !isFloating(kind);
    prodKind = kindOf(prod);
    // The lower bound matters because isValidHandle lets a product word length of 0 through; such
    // a product gets no limits and no raw log.
    prodFast = fixed && prod.wordLength >= 1 && prod.wordLength <= 64;
    if (fixed && own.wordLength <= 64) {
        ownMin = nfMinI128(own.isSigned, own.wordLength);
        ownMax = nfMaxI128(own.isSigned, own.wordLength);
    }
    if (prodFast) {
        prodMin = nfMinI128(prod.isSigned, prod.wordLength);
        prodMax = nfMaxI128(prod.isSigned, prod.wordLength);
    }
    auto clamp64 = [](__int128 v) {
        // An unsigned 64-bit maximum of 2^64 - 1 does not fit int64, so the 64-bit limit stops at
        // INT64_MAX.
        return static_cast<std::int64_t>(std::clamp<__int128>(v, INT64_MIN, INT64_MAX));
    };
    ownMin64 = clamp64(ownMin);
    ownMax64 = clamp64(ownMax);
    prodMin64 = clamp64(prodMin);
    prodMax64 = clamp64(prodMax);
    // Subtracting as unsigned avoids signed overflow: for signed 64 bits the span is 2^64 - 1, and
    // for signed 8 bits it is 127 + 128 = 255.
    ownSpan64 = static_cast<std::uint64_t>(ownMax64) - static_cast<std::uint64_t>(ownMin64);
    prodSpan64 = static_cast<std::uint64_t>(prodMax64) - static_cast<std::uint64_t>(prodMin64);
    const bool trackRange = minMaxLoggingMode(h.getBlock()) == 1;
    ownLog.init(own, fixed, trackRange);
    prodLog.init(prod, prodFast, trackRange);
    accumLog.init(accum, fixed, trackRange);
}

__int128 quantizeKernel(__int128 mant, int mantFrac, const numformat::FixptFormat& f, int rounding, int overflow,
                        unsigned* events)
{
    return nfQuantizeI128(mant, mantFrac, f.isSigned, f.wordLength, f.fracLength, rounding, overflow, events);
}

bool isValidHandle(const DSPDataAttributesHandle& h)
{
    // Floating storage ignores the word and fraction lengths, so they are not checked. For fixed
    // point the fraction bounds are symmetric, since negative fraction lengths are allowed.
    if (h.getStorage() != FixptStorage::fixedPoint) return true;
    return h.getWordLength() >= 1 && h.getWordLength() <= 128 && h.getProdWordLength() <= 128 &&
           h.getAccumWordLength() <= 128 && validFrac(h.getFracLength()) && validFrac(h.getProdFracLength()) &&
           validFrac(h.getAccumFracLength());
}

}  // namespace VELDSPFixpt::detail
