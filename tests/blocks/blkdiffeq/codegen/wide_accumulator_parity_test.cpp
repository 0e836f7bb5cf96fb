// A 64-bit accumulator under formats of at most 64 bits: each sum of the
// accumulator and a product (a 65-bit exact value, or more where fraction
// lengths differ) is formed in 64-bit words, so that the filter's generated
// C needs no 128-bit type and compiles for 32-bit targets (GCC for i386,
// clang for ARM), and it saturates or wraps as the simulation does, bit for
// bit, in every structure.
#include <gtest/gtest.h>

#include <string>

#include "codegen_run.h"

namespace {

constexpr int kWideAccumInt8Id = 2;
constexpr int kWideAccumInt32Id = 6;

struct WideAccumulatorRow {
    int type, structure;
    int overflow;  // 1 wrap, 2 saturate
    bool complexInput;
};

std::string nameOfWideRow(const WideAccumulatorRow& r) {
    static const char* const kTypes[] = {"IIR", "FIR", "all-pole", "sections"};
    return std::string(kTypes[r.type]) + " structure " + std::to_string(r.structure) + (r.overflow == 1 ? ", wrap" : ", saturate") +
           (r.complexInput ? ", complex input" : ", real input");
}

// Integer coefficients of `coeffWord` bits, products of `productWord` bits,
// an accumulator of 64 bits (fraction length accumFrac), every other format
// of `otherWord` bits, all of fraction length 0 but the accumulator.
FilterDialog wideAccumulatorDialog(const WideAccumulatorRow& r, int coeffWord, int productWord, int otherWord, int accumFrac = 0) {
    FilterDialog d = losslessDialog();
    const std::string other = std::to_string(otherWord), af = std::to_string(accumFrac);
    d.set(0, "1").set(1, std::to_string(r.type)).set(2, std::to_string(r.structure)).set(10, "0");
    d.set(5, "[3 -2 1]").set(6, "[1 2 -1]").set(7, "[3 -2 1]").set(8, "[3; -2; 1; 2; -1]").set(9, "[2 -1]");
    d.set(34, "0").set(35, std::to_string(coeffWord)).set(36, "0").set(17, "0").set(18, "0");
    d.set(37, "0").set(38, std::to_string(productWord)).set(39, "0").set(31, "0");
    d.set(40, "0").set(41, "64").set(42, af).set(32, af);
    d.set(43, "0").set(44, other).set(45, "0").set(33, "0");
    d.set(46, "0").set(47, other).set(48, "0");
    d.set(19, "2").set(20, other).set(21, "0");
    d.set(22, "2").set(23, other).set(24, other).set(25, "0").set(26, other).set(27, "0");
    d.set(28, "2").set(29, other).set(30, "0");
    return d.set(49, "3").set(50, std::to_string(r.overflow));
}

const WideAccumulatorRow kEveryStructure[] = {
    {1, 0, 2, false}, {1, 1, 1, true},  {1, 6, 2, true},  {1, 7, 1, false}, {1, 8, 2, false}, {2, 0, 1, true},
    {2, 1, 2, false}, {2, 6, 1, false}, {0, 2, 2, true},  {0, 3, 1, false}, {0, 4, 2, false}, {0, 5, 1, true},
    {3, 2, 1, false}, {3, 3, 2, true},  {3, 4, 1, true},  {3, 5, 2, false},
};

// Six steps of one sample (the real parts only for a real input), a reset
// after three, beside the simulation and on the 32-bit targets: the first
// difference, or "".
std::string wideParityDifference(FilterRunSpec setup, const WideAccumulatorRow& r, const CxVec& samples) {
    setup.input.samples = samples;
    if (!r.complexInput) {
        for (Cx& x : setup.input.samples) x = Cx(x.real(), 0.0);
    }
    ParityOptions options;
    options.steps = 6;
    options.resetAfter = 3;
    options.checkPortable = true;
    options.saturating = r.overflow == 2;
    return parityDifference(setup, options, kUnoptimizedCompiler);
}

}  // namespace

// The case as found: an int8 input, 8/0 coefficients, 16/0 products and
// output, a 64/0 accumulator. Before, the unit needed __int128 and stopped
// at its guard on 32-bit targets.
TEST(WideAccumulatorParity, NarrowFormatsWithA64BitAccumulatorCompileForThirtyTwoBitTargets) {
    for (const WideAccumulatorRow& r : kEveryStructure) {
        SCOPED_TRACE(nameOfWideRow(r));
        const FilterRunSpec setup = simpleSpec(wideAccumulatorDialog(r, 8, 16, 16), kWideAccumInt8Id, 1, 1, 6, r.complexInput);
        EXPECT_EQ(recordCode(setup).source.find("__int128"), std::string::npos);
        const CxVec samples = {Cx(100, -128), Cx(-128, 127), Cx(127, 0), Cx(-100, 100), Cx(0, -127), Cx(45, 64)};
        EXPECT_EQ(wideParityDifference(setup, r, samples), "");
    }
}

// Sums that leave the 64-bit accumulator: int32 samples at their extremes
// times int32 coefficients of -2^31 give products of 2^62 (64/0), three of
// which pass 2^63; the accumulator saturates or wraps as the simulation's,
// and an accumulator of fraction length 1 (every other row) rounds each
// sum. Outputs, states and the other formats 32/0, so that every product
// fits 64 bits.
TEST(WideAccumulatorParity, SumsBeyondSixtyFourBitsSaturateOrWrapAsTheSimulation) {
    int accumFrac = 0;
    for (WideAccumulatorRow r : kEveryStructure) {
        accumFrac = 1 - accumFrac;  // fraction lengths 1 and 0 by turns
        SCOPED_TRACE(nameOfWideRow(r) + ", accumulator 64/" + std::to_string(accumFrac));
        FilterDialog d = wideAccumulatorDialog(r, 32, 64, 32, accumFrac);
        d.set(5, "[-2147483648 -2147483648 -2147483648]").set(7, "[-2147483648 -2147483648 -2147483648]");
        d.set(6, "[1 -2147483648 -2147483648]").set(8, "[-2147483648; -2147483648; -2147483648; 1; -2147483648]");
        d.set(9, "[-2147483648 1]");
        const double lo = -2147483648.0, hi = 2147483647.0;
        const CxVec samples = {Cx(lo, hi), Cx(lo, lo), Cx(lo, 0), Cx(hi, lo), Cx(hi, hi), Cx(lo, -1)};
        EXPECT_EQ(wideParityDifference(simpleSpec(d, kWideAccumInt32Id, 1, 1, 6, r.complexInput), r, samples), "");
    }
}

// A 64-bit input and 8-bit coefficients whose products are kept in a 72-bit
// format that holds them exactly (fraction length 0 + 0), the accumulator and
// every other format of 64 bits: each product is formed in 64-bit words and
// passes unchanged into the accumulator, so the unit needs no 128-bit type
// and compiles for 32-bit targets, equal to the simulation at the input's
// extremes. A 72-bit product format of another fraction length (2, the
// coefficients' 6) rounds each product into it, which takes 128 bits.
TEST(WideAccumulatorParity, SeventyTwoBitProductsOfASixtyFourBitInputCompileForThirtyTwoBitTargets) {
    const int sfix64 = sfixType(64, 0);
    for (const WideAccumulatorRow& r : kEveryStructure) {
        SCOPED_TRACE(nameOfWideRow(r));
        const FilterRunSpec setup = simpleSpec(wideAccumulatorDialog(r, 8, 72, 64), sfix64, 1, 1, 6, r.complexInput);
        EXPECT_EQ(recordCode(setup).source.find("__int128"), std::string::npos);
        const double lo = -9223372036854775808.0, big = 4611686018427387904.0;
        const CxVec samples = {Cx(lo, big), Cx(-big, lo), Cx(123456789, -987654321), Cx(big, big), Cx(lo, lo),
                               Cx(-3, 7)};
        EXPECT_EQ(wideParityDifference(setup, r, samples), "");
    }
    const WideAccumulatorRow fir = kEveryStructure[0];
    FilterDialog rounded = wideAccumulatorDialog(fir, 8, 72, 64, 2);
    rounded.set(36, "6").set(39, "2").set(31, "2");  // coefficients 8/6, products 72/2
    EXPECT_NE(recordCode(simpleSpec(rounded, sfix64, 1, 1, 6, fir.complexInput)).source.find("__int128"),
              std::string::npos);
}
