// Dialog checks and readers of the OSTBC encoder, and the readers both
// OSTBC blocks share.
#include <gtest/gtest.h>

#include "encoder_harness.h"
#include "ostbc/ostbc_params.h"
#include "params/encoder_params.h"

namespace {

// Checks the encoder's four popup parameters from two sides: validation, which registerAndCheck
// runs and which reports a bad entry, and the reader functions, which turn an entry into a mode,
// an antenna count or a rate. The reader tests build a block and call the readers directly,
// without validation, so they also cover entries that validation would refuse. The position of a
// popup is its parameter number throughout, and the tables of entry counts and names are indexed
// by it.
constexpr const char* kPopupInvalid = "velshared:system:popupParamInvalid";
// The number of entries in each popup, which is also its highest valid value, as entries count
// from 1.
constexpr int kPopupEntries[4] = {3, 2, 7, 2};
// How the refusal names each popup: its number and its name on the page.
constexpr const char* kPopupFields[4] = {"Parameter 0 (Number of transmit antennas)", "Parameter 1 (Code rate)",
                                         "Parameter 2 (Rounding mode)", "Parameter 3 (Overflow mode)"};

}  // namespace

TEST(OstbcEncoderParameters, PopupsOutsideTheirRangesAreRefusedInOrder) {
    struct Case {
        EncoderParams p;
        int paramReported;  // -1: accepted
    };
    const auto with = [](int index, const char* value) {
        EncoderParams p;
        // The order must match the parameter numbers, since the same index selects the expected
        // name and entry count.
        std::string* fields[] = {&p.numTx, &p.rate, &p.rounding, &p.overflow};
        *fields[index] = value;
        return p;
    };
    // Values just outside each end of a range, a fraction between two valid entries, and the last
    // valid entry of the rounding and overflow popups.
    const Case cases[] = {
        {with(0, "4"), 0},  {with(0, "0"), 0},  {with(1, "3"), 1},  {with(2, "0"), 2},  {with(2, "8"), 2},
        {with(2, "2.5"), 2}, {with(3, "3"), 3}, {with(3, "0"), 3},  {with(2, "7"), -1}, {with(3, "2"), -1},
    };
    for (const Case& c : cases) {
        EncoderBlock b(c.p);
        const std::string error = b.registerAndCheck();
        if (c.paramReported < 0) {
            EXPECT_EQ(error, "") << c.p.rounding << " " << c.p.overflow;
        } else {
            EXPECT_EQ(error, kPopupInvalid) << c.paramReported;
            const auto args = b.firstErrorArgs();
            // Stops the test before args[2] is read if the refusal carries fewer arguments.
            ASSERT_EQ(args.size(), 3u);
            EXPECT_EQ(args[0], kPopupFields[c.paramReported]);
            EXPECT_EQ(args[2], std::to_string(kPopupEntries[c.paramReported]));
        }
    }
    // The antenna popup is checked first: a bad rounding entry is not reached.
    EncoderParams both = with(0, "9");
    both.rounding = "0";
    EncoderBlock b(both);
    b.registerAndCheck();
    // Both entries are bad, so a second error would mean that checking went on after the first
    // refusal.
    EXPECT_EQ(b.errors().size(), 1u);
}

TEST(OstbcEncoderParameters, RoundingAndOverflowEntriesGiveTheirCodes) {
    // Listed in popup order, which is not the numeric order of the codes: entry 1 gives ceiling,
    // code 2, and entry 7 gives zero, code 0. A reader that just passed the entry through or
    // subtracted one would fail.
    const fxpModeRounding_tag rounding[7] = {FXP_ROUND_CEIL,         FXP_ROUND_CONVERGENT, FXP_ROUND_FLOOR,
                                             FXP_ROUND_NEAREST,      FXP_ROUND_NEAREST_AWAY,
                                             FXP_ROUND_NEAREST_ZERO, FXP_ROUND_ZERO};
    static_assert(FXP_ROUND_CEIL == 2 && FXP_ROUND_CONVERGENT == 6 && FXP_ROUND_FLOOR == 3 &&
                  FXP_ROUND_NEAREST == 1 && FXP_ROUND_NEAREST_AWAY == 5 && FXP_ROUND_NEAREST_ZERO == 4 &&
                  FXP_ROUND_ZERO == 0);
    for (int entry = 1; entry <= 7; ++entry) {
        EncoderParams p;
        p.rounding = std::to_string(entry);
        EncoderBlock b(p);
        EXPECT_EQ(getEncoderRoundingMode(b.block()), rounding[entry - 1]) << entry;
    }
    for (int entry = 1; entry <= 2; ++entry) {
        EncoderParams p;
        p.overflow = std::to_string(entry);
        EncoderBlock b(p);
        // Entry 1, wrap, reads as 0 and entry 2, saturate, as 1.
        EXPECT_EQ(static_cast<int>(getEncoderOverflowMode(b.block())), entry - 1);
    }
}

TEST(OstbcEncoderParameters, SharedReadersGiveTheCodeSizes) {
    struct Case {
        const char* numTx;
        const char* rate;
        int expNumTx;
        double expRate;
        int K;
        int T;
    };
    // The antenna count is the entry plus one, and K is T times the rate: 4 * 0.75 = 3 and 4 * 0.5
    // = 2. With two antennas both rate entries read as 1.0, giving 2 symbols in 2 slots.
    const Case cases[] = {
        {"1", "1", 2, 1.0, 2, 2}, {"1", "2", 2, 1.0, 2, 2},  {"2", "1", 3, 0.75, 3, 4},
        {"2", "2", 3, 0.5, 2, 4}, {"3", "1", 4, 0.75, 3, 4}, {"3", "2", 4, 0.5, 2, 4},
        {"258", "2", 3, 0.5, 2, 4},  // the low byte of 258 is 2
    };
    for (const Case& c : cases) {
        EncoderParams p;
        p.numTx = c.numTx;
        p.rate = c.rate;
        EncoderBlock b(p);
        const int numTx = getNumTransmitAntennas(b.block());
        const double rate = getCodeRate(b.block());
        EXPECT_EQ(numTx, c.expNumTx) << c.numTx;
        EXPECT_EQ(rate, c.expRate) << c.numTx << " " << c.rate;
        EXPECT_EQ(getSymbolsPerBlock(numTx, rate), c.K);
        EXPECT_EQ(getSlotsPerBlock(numTx), c.T);
    }
    // The combiner's receive antennas sit in parameter 2: 2..8, else 1.
    for (const auto& [literal, numRx] : {std::pair{"1", 1}, {"2", 2}, {"8", 8}, {"9", 1}, {"0", 1}}) {
        EncoderParams p;
        // The rounding field is used only because it fills parameter 2 of this block, the position
        // that the receive-antenna reader looks at. Entries outside 2 to 8 read as 1 instead of
        // raising an error.
        p.rounding = literal;
        EncoderBlock b(p);
        EXPECT_EQ(getNumReceiveAntennas(b.block()), numRx) << literal;
    }
}
