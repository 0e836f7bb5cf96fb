// The fixed-point length getters for a fixed-point input of 16 bits with
// fraction length 12, row by row of the mode table.
#include <gtest/gtest.h>

#include <array>

#include "diffeq/filter_params.h"
#include "filter_fixture.h"

namespace {

// Input and output share the word length 16 but differ in fraction length, 12 against 15, so an
// expected {16, 12} points to the input and not to the output.
void makeFixpt(FilterFixture& f) {
    f.setInput(0, sfix(16, 12), {4, 1}, 0, 1);
    f.setOutput(sfix(16, 15));
}

std::array<int, 2> product(const FilterDialog& d) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 2> r{};
    getProductOutputWordFracLengths(f.block(), &r[0], &r[1]);
    return r;
}

std::array<int, 2> accumulator(const FilterDialog& d) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 2> r{};
    getAccumulatorWordFracLengths(f.block(), &r[0], &r[1]);
    return r;
}

// The result holds the shared word length, then the numerator and the denominator fraction length.
std::array<int, 3> accumulatorNumDen(const FilterDialog& d) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 3> r{};
    getAccumulatorNumDenFracLengths(f.block(), &r[0], &r[1], &r[2]);
    return r;
}

std::array<int, 3> productNumDen(const FilterDialog& d) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 3> r{};
    getProductOutputNumDenFracLengths(f.block(), &r[0], &r[1], &r[2]);
    return r;
}

std::array<int, 2> tapSum(const FilterDialog& d) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 2> r{};
    getTapSumWordFracLengths(f.block(), &r[0], &r[1]);
    return r;
}

// The result holds input word, input fraction, output word and output fraction length, in that
// order.
std::array<int, 4> sectionIO(const FilterDialog& d) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 4> r{};
    getSectionIOWordFracLengths(f.block(), &r[0], &r[1], &r[2], &r[3]);
    return r;
}

// maxAbs is the largest coefficient magnitude; it affects the result in the modes that pick the
// best fraction length, and mode 0 ignores it.
std::array<int, 2> coefficient(const FilterDialog& d, double maxAbs) {
    FilterFixture f(d);
    makeFixpt(f);
    std::array<int, 2> r{};
    getCoefficientWordFracLengths(f.block(), &r[0], &r[1], maxAbs, true);
    return r;
}

using A2 = std::array<int, 2>;
using A3 = std::array<int, 3>;
using A4 = std::array<int, 4>;

// The dialog's default numbers mostly differ from one another, so a result shows which parameter
// it came from: 38 is parameter 38, and 30 is parameter 39.
TEST(FilterLengths, ProductOutput) {
    EXPECT_EQ(product(FilterDialog()), (A2{38, 30}));
    EXPECT_EQ(product(FilterDialog().set(37, "2")), (A2{16, 12}));  // 2: as input 0
    EXPECT_EQ(product(FilterDialog().set(37, "1")), (A2{0, 0}));
    EXPECT_EQ(productNumDen(FilterDialog()), (A3{38, 30, 30}));
    // Coefficient source 3 takes the denominator fraction from parameter 31, while the numerator
    // keeps 30 from parameter 39.
    EXPECT_EQ(productNumDen(FilterDialog().set(0, "3")), (A3{38, 30, 31}));
    // Mode 2 outranks the coefficient source: both fractions are the input's 12, and parameter 31
    // is not used.
    EXPECT_EQ(productNumDen(FilterDialog().set(37, "2").set(0, "3")), (A3{16, 12, 12}));
    EXPECT_EQ(productNumDen(FilterDialog().set(37, "5")), (A3{0, 0, 0}));
}

TEST(FilterLengths, Accumulator) {
    EXPECT_EQ(accumulator(FilterDialog()), (A2{41, 42}));
    EXPECT_EQ(accumulator(FilterDialog().set(40, "2")), (A2{16, 12}));
    EXPECT_EQ(accumulator(FilterDialog().set(40, "3")), (A2{38, 30}));                 // as product output
    EXPECT_EQ(accumulator(FilterDialog().set(40, "3").set(37, "2")), (A2{16, 12}));  // ... which is input 0's
    EXPECT_EQ(accumulator(FilterDialog().set(40, "4")), (A2{0, 0}));
    // Only filter-object mode gives the denominator its own fraction length.
    EXPECT_EQ(accumulatorNumDen(FilterDialog().set(0, "3")), (A3{41, 42, 32}));
    EXPECT_EQ(accumulatorNumDen(FilterDialog().set(0, "1")), (A3{41, 42, 42}));
    // Mode 3 follows the product output for the denominator as well, so the last value is 31 from
    // parameter 31 and not the accumulator's own 32.
    EXPECT_EQ(accumulatorNumDen(FilterDialog().set(40, "3").set(0, "3")), (A3{38, 30, 31}));
    EXPECT_EQ(accumulatorNumDen(FilterDialog().set(40, "2")), (A3{16, 12, 12}));
}

TEST(FilterLengths, TapSumAndSectionsTakeTheInputUnderMode1) {
    EXPECT_EQ(tapSum(FilterDialog().set(19, "1")), (A2{16, 12}));
    EXPECT_EQ(tapSum(FilterDialog().set(19, "2")), (A2{20, 12}));
    // Parameter 21 is 12, the same as the input's fraction length, so the word length 20 is what
    // tells the dialog from the input here.
    EXPECT_EQ(tapSum(FilterDialog().set(19, "3")), (A2{20, 12}));
    EXPECT_EQ(tapSum(FilterDialog().set(19, "0")), (A2{0, 0}));
    EXPECT_EQ(sectionIO(FilterDialog().set(22, "1")), (A4{16, 12, 16, 12}));
    // Mode 2 uses one word length, 23, for both sides with fractions 11 and 10; mode 3 below reads
    // separate word lengths, 24 and 26.
    EXPECT_EQ(sectionIO(FilterDialog().set(22, "2").set(0, "1")), (A4{23, 11, 23, 10}));
    EXPECT_EQ(sectionIO(FilterDialog().set(22, "3").set(0, "3")), (A4{24, 11, 26, 10}));
    EXPECT_EQ(sectionIO(FilterDialog().set(22, "0")), (A4{0, 0, 0, 0}));
}

TEST(FilterLengths, CoefficientsWithBestPrecision) {
    // Mode 0 returns parameters 35 and 36 as they stand, although a magnitude of 3 does not fit 16
    // bits with 15 fraction bits.
    EXPECT_EQ(coefficient(FilterDialog(), 3.0), (A2{16, 15}));
    // A largest magnitude of 3 in 8 signed bits: 3 * 2^5 = 96 fits, 3 * 2^6 does not.
    EXPECT_EQ(coefficient(FilterDialog().set(34, "1").set(35, "8"), 3.0), (A2{8, 5}));
    // With 16 signed bits, 3 * 2^13 = 24576 is within 32767 and 3 * 2^14 = 49152 is not, so the
    // fraction length is 13.
    EXPECT_EQ(coefficient(FilterDialog().set(34, "2"), 3.0), (A2{16, 13}));  // input 0's word length
    EXPECT_EQ(coefficient(FilterDialog().set(34, "3"), 3.0), (A2{0, 0}));
}

}  // namespace
