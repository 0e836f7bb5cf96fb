// Internal to the fixed-point library (included by Fixpt.h for its inline
// fast paths): the resolved attributes of one value and its three logs.
#pragma once

#include <cstdint>

#include "numformat/FixptFormat.h"
#include "velnumeric/DSPDataAttributesHandle.h"
#include "velnumeric/FixptLog.h"

namespace VELDSPFixpt::detail {

// How a value's elements are held and computed. fixedFast: word length up to
// 63 bits, so products and aligned sums of two such values fit 128 bits.
enum class Kind : std::uint8_t { fixedFast, fixedWide, doubleFloat, singleFloat };

constexpr Kind kindOf(const numformat::FixptFormat& f)
{
    return f.wordLength <= 63 ? Kind::fixedFast : Kind::fixedWide;
}
constexpr bool isFloating(Kind k)
{
    return k == Kind::doubleFloat || k == Kind::singleFloat;
}

// One log: the statistics record plus the extremes of stored integers of one
// format (up to 64 bits) not yet folded into it.
class LogState {
public:
    // rawFormat: the format whose stored integers note() takes; valid only
    // when rawUsable.
    void init(const numformat::FixptFormat& rawFormat, bool rawUsable, bool trackRange);

    // A stored integer of the raw format was written, with these events.
    void note(__int128 stored, unsigned events, int overflowMode)
    {
        if (events != 0) count(events, overflowMode);
        if (trackRange_) {
            if (stored < rawMin_) rawMin_ = stored;
            if (stored > rawMax_) rawMax_ = stored;
        }
    }
    // The same for a stored integer that fits 64 bits.
    void note64(std::int64_t stored, unsigned events, int overflowMode)
    {
        if (events != 0) count(events, overflowMode);
        if (trackRange_) {
            if (stored < rawMin64_) rawMin64_ = stored;
            if (stored > rawMax64_) rawMax64_ = stored;
        }
    }
    // A stored integer of any fixed format was written.
    void noteStored(__int128 stored, const numformat::FixptFormat& f, unsigned events, int overflowMode);
    // A real-world value was written.
    void noteDouble(double v);
    void count(unsigned events, int overflowMode);
    void countSaturation() { ++record_.counters[1]; }
    // Forgets everything recorded; keeps the configuration.
    void reset();

    bool trackRange() const { return trackRange_; }
    bool recordedAnything() const;
    // The record, with every extreme noted so far folded in.
    FixptLogRecord& record();

private:
    FixptLogRecord record_;
    __int128 rawMin_ = static_cast<__int128>(~(static_cast<unsigned __int128>(1) << 127));
    __int128 rawMax_ = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
    std::int64_t rawMin64_ = INT64_MAX;
    std::int64_t rawMax64_ = INT64_MIN;
    numformat::FixptFormat rawFormat_;
    bool rawUsable_ = false;
    bool trackRange_ = true;
    bool anyDouble_ = false;
};

// Everything one value needs besides its storage.
struct Attributes {
    explicit Attributes(const DSPDataAttributesHandle& h);

    DSPDataAttributesHandle handle;
    Kind kind;
    bool complex;
    numformat::FixptFormat own;
    // Formats of products and of combined partial products; word length 0
    // means full precision of the operands (capped at 128 bits).
    numformat::FixptFormat prod;
    numformat::FixptFormat accum;
    Kind prodKind;
    bool prodFast;  // prod has a word length of 1..64
    // Ranges of own and prod (formats of up to 64 bits), for the fast paths.
    __int128 ownMin = 0, ownMax = 0, prodMin = 0, prodMax = 0;
    // The same clamped to 64 bits: an int64 is in range exactly when it lies
    // between them.
    std::int64_t ownMin64 = 0, ownMax64 = 0, prodMin64 = 0, prodMax64 = 0;
    // max64 - min64 of each, for range tests with one comparison.
    std::uint64_t ownSpan64 = 0, prodSpan64 = 0;
    int rounding;
    int overflow;
    LogState ownLog;
    LogState prodLog;
    LogState accumLog;
};

// nfQuantizeI128 out of line, for the rare branches of the inline fast
// paths (keeps the hot loops small).
__int128 quantizeKernel(__int128 mant, int mantFrac, const numformat::FixptFormat& f, int rounding, int overflow,
                        unsigned* events);

// Whether a handle describes a value the library can hold: a fixed-point own
// format of 1..128 bits, product and accumulator word lengths of 0..128, and
// fraction lengths within numformat::kMaxFracLength.
bool isValidHandle(const DSPDataAttributesHandle& h);

}  // namespace VELDSPFixpt::detail
