// Production-hardware word lengths, the quotient type rule and the
// stored-integer conversion.
#include <gtest/gtest.h>

#include <cstdint>

#include "numformat/DataTypeProp.h"
#include "numformat/HardwareTypes.h"

namespace {

TEST(HWIntegerWordLengths, SmallestTargetSizeOrTheRequest)
{
    const HWIntegerWordLengths hw;
    EXPECT_EQ(32u, hw.intWordLength());
    // A request is rounded up to the next target size: 1 gives 8, 9 gives 16, 33 gives 64. A
    // request above the largest size, such as 70, comes back unchanged.
    EXPECT_EQ(8u, hw.wordLengthFor(1, 0));
    EXPECT_EQ(16u, hw.wordLengthFor(9, 0));
    EXPECT_EQ(32u, hw.wordLengthFor(32, 0));
    EXPECT_EQ(64u, hw.wordLengthFor(33, 0));
    EXPECT_EQ(70u, hw.wordLengthFor(70, 0));
    // This target has nothing below 16 bits, so even 1 bit takes 16, and nothing above 32, so 40
    // is returned as requested.
    const HWIntegerWordLengths dsp(16, 16, 16, 32);
    EXPECT_EQ(16u, dsp.wordLengthFor(1, 0));
    EXPECT_EQ(16u, dsp.intWordLength());
    EXPECT_EQ(40u, dsp.wordLengthFor(40, 0));
    // The third virtual operation is reached through the base, as callers do.
    const HWIntegerWordLengths& base = dsp;
    EXPECT_EQ(32u, base.wordLengthFor(17, 1));
}

TEST(FxpProdHardware, DefaultsAndHarnessSettings)
{
    fxpProdHardware hw;
    EXPECT_EQ(0, hw.getHWDeviceType());
    EXPECT_EQ(32u, hw.getHWIntegerWordlengths().intWordLength());
    hw.setHWDeviceType(1);
    hw.setHWIntegerWordlengths(HWIntegerWordLengths(8, 16, 16, 32));
    EXPECT_EQ(1, hw.getHWDeviceType());
    EXPECT_EQ(16u, hw.getHWIntegerWordlengths().intWordLength());
}

// The fraction length is stored as its negative: fl 10 gives fixedExponent -10. Slope and bias
// keep their defaults, which the expected values below take as 1 and 0.
fxpDataTypeProp prop(bool isSigned, int wl, int fl)
{
    fxpDataTypeProp p;
    p.isSigned = isSigned;
    p.wordLength = wl;
    p.fixedExponent = -fl;
    return p;
}

TEST(FxpDataTypeRuleDiv, QuotientType)
{
    fxpBlockProperties props;
    fxpProdHardware hw;
    fxpDataTypeProp q;
    // sfix16_En10 / ufix8_En4: FL 10, integer bits 6 + 4 + 2 = 12, WL 22, signed.
    fxpDataTypeRuleDiv(props, q, prop(true, 16, 10), prop(false, 8, 4), hw, 2);
    EXPECT_TRUE(q.isSigned);
    EXPECT_EQ(22, q.wordLength);
    EXPECT_EQ(-10, q.fixedExponent);
    EXPECT_EQ(1.0, q.slopeAdjust);
    EXPECT_EQ(0.0, q.bias);
    // The 100 integer bits of the numerator and the 60 fraction bits of the quotient already
    // exceed 128. The limit applies to the word length; the exponent stays at -60.
    fxpDataTypeRuleDiv(props, q, prop(false, 100, 0), prop(false, 100, 60), hw, 2);
    EXPECT_FALSE(q.isSigned);
    EXPECT_EQ(128, q.wordLength);  // clamped
    EXPECT_EQ(-60, q.fixedExponent);
}

TEST(FhpConvertFat2RwvDbl, StoredIntegerToRealWorldValue)
{
    // -3 * 2^-2 is -0.75; a negative fraction length scales up, so 3 * 2^5 is 96.
    EXPECT_EQ(-0.75, fhpConvertFat2RwvDbl(-3, prop(true, 8, 2)));
    EXPECT_EQ(96.0, fhpConvertFat2RwvDbl(3, prop(true, 8, -5)));
    fxpDataTypeProp slope = prop(true, 16, 1);
    slope.slopeAdjust = 1.5;
    slope.bias = 10.0;
    EXPECT_EQ(10.0 + 4 * 1.5 * 0.5, fhpConvertFat2RwvDbl(4, slope));
    // In an unsigned 64-bit type the pattern of -1 reads as 2^64 - 1, which becomes 2^64 when
    // rounded to a double.
    EXPECT_EQ(18446744073709551615.0, fhpConvertFat2RwvDbl(-1, prop(false, 64, 0)));
}

}  // namespace
