// The attribute records of the filter's ports and working values, field by
// field; with a floating input every working value is of that floating type.
#include <gtest/gtest.h>

#include <string>

#include "diffeq/filter_attributes.h"
#include "diffeq/filter_params.h"
#include "filter_fixture.h"

namespace {

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptStorage;

// What a record must hold; word lengths of -1 are not compared.
struct Expected {
    // A value of -1 skips the fraction length too, so floating records are compared by their
    // storage instead.
    int wordLength;
    int fracLength;
    int prodWordLength;
    int prodFracLength;
    int accumWordLength;
    int accumFracLength;
    // Numeric mode codes, overflow before rounding. The calls below pass their defaults in the
    // same order, 0 and then 3.
    int overflow;
    int rounding;
    bool isComplex;
    bool isSigned;
    const char* label;
    // Fixed-point rows leave this out. Floating rows name double or single, which identifies their
    // type when the word length is skipped.
    FixptStorage storage = FixptStorage::fixedPoint;
};

// The product and accumulator labels and the override are the same for all records tested here, so
// they are compared with constants and are not part of Expected.
void expectRecord(const DSPDataAttributesHandle& h, const Expected& e) {
    if (e.wordLength >= 0) {
        EXPECT_EQ(h.getWordLength(), static_cast<unsigned>(e.wordLength));
        EXPECT_EQ(h.getFracLength(), e.fracLength);
    }
    EXPECT_EQ(h.getProdWordLength(), static_cast<unsigned>(e.prodWordLength));
    EXPECT_EQ(h.getProdFracLength(), e.prodFracLength);
    EXPECT_EQ(h.getAccumWordLength(), static_cast<unsigned>(e.accumWordLength));
    EXPECT_EQ(h.getAccumFracLength(), e.accumFracLength);
    EXPECT_EQ(static_cast<int>(h.getOverflowMode()), e.overflow);
    EXPECT_EQ(static_cast<int>(h.getRoundingMode()), e.rounding);
    EXPECT_EQ(h.isComplex(), e.isComplex);
    EXPECT_EQ(h.isSigned(), e.isSigned);
    EXPECT_EQ(h.getLabel(), e.label);
    EXPECT_EQ(h.getProdLabel(), "Product output");
    EXPECT_EQ(h.getAccumLabel(), "Accumulator");
    EXPECT_EQ(h.getOverride(), VELSimCommon::DT_OVERRIDE_OFF);
    EXPECT_EQ(h.getStorage(), e.storage);
}

// Rounding popup 4 (code 1) and overflow popup 2 (code 1), so that the
// dialog's modes differ from the defaults 0 and 3.
FilterDialog dialog() {
    // Several word lengths in the dialog equal the numbers of their own parameters: 38 product, 41
    // accumulator, 20 tap sum, 29 multiplicand, and 23, 24 and 26 for the sections. An expected
    // value therefore shows which parameter it was read from.
    return FilterDialog().set(49, "4").set(50, "2");
}

// Gives the two ports different fraction lengths, 12 and 15, and separate complexities, so a
// record that follows the wrong port fails.
void fixptPorts(FilterFixture& f, int inputComplexity, int outputComplexity) {
    f.setInput(0, sfix(16, 12), {4, 1}, inputComplexity, 1);
    f.setOutput(sfix(16, 15), outputComplexity);
}

TEST(FilterAttributes, DataAttributesOfAFixedPointType) {
    FilterFixture f(dialog());
    fixptPorts(f, 0, 0);
    // Zero lengths take the dialog's product and accumulator formats.
    expectRecord(makeFilterDataAttributes(f.block(), sfix(16, 15), true, "Coefficient", 0, 0, 0, 0, "Product output",
                                          "Accumulator", 0, 3, 2),
                 {16, 15, 38, 30, 41, 42, 1, 1, true, true, "Coefficient"});
    // A pair the caller gives is kept.
    expectRecord(makeFilterDataAttributes(f.block(), sfix(16, 15), false, "x", 20, 3, 24, 5, "Product output",
                                          "Accumulator", 0, 3, 2),
                 {16, 15, 20, 3, 24, 5, 1, 1, false, true, "x"});
    // A double type: no product or accumulator format, the default modes.
    expectRecord(makeFilterDataAttributes(f.block(), 0, false, "y", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3,
                                          2),
                 {-1, 0, 0, 0, 0, 0, 0, 3, false, true, "y", FixptStorage::doubleFloat});
}

// Type and complexity must come from the port itself, while the product and accumulator formats
// come from the dialog because zeros are passed for them.
TEST(FilterAttributes, PortsTakeTheirTypeAndComplexity) {
    FilterFixture f(dialog());
    fixptPorts(f, 1, 1);
    expectRecord(makeFilterInputAttributes(f.block(), 0, "Input", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3),
                 {16, 12, 38, 30, 41, 42, 1, 1, true, true, "Input"});
    expectRecord(makeFilterOutputAttributes(f.block(), 0, "Output", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3,
                                            2),
                 {16, 15, 38, 30, 41, 42, 1, 1, true, true, "Output"});
}

TEST(FilterAttributes, WorkingValuesOfAFixedPointInput) {
    // Source 3 gives the section input and output their own word lengths, 24 and 26; the next test
    // covers the shared one, 23.
    FilterFixture f(dialog().set(0, "3"));
    // Input 0 is complex and the output real, so that each record shows which port decides its
    // complexity.
    fixptPorts(f, 1, 0);
    expectRecord(makeAccumulatorAttributes(f.block(), 1), {41, 42, 38, 30, 41, 42, 1, 1, true, true, "Accumulator"});
    expectRecord(makeAccumulatorAttributes(f.block(), 0), {41, 42, 38, 30, 41, 42, 1, 1, false, true, "Accumulator"});
    expectRecord(makeNumDenAccumulatorAttributes(f.block(), 0, 0),
                 {41, 42, 38, 30, 41, 42, 1, 1, false, true, "Accumulator"});
    // With 1 and 1 the record takes the denominator's fraction lengths, 31 for the product and 32
    // for the accumulator; the word lengths 38 and 41 are the same as the numerator's.
    expectRecord(makeNumDenAccumulatorAttributes(f.block(), 1, 1),
                 {41, 32, 38, 31, 41, 32, 1, 1, true, true, "Accumulator"});
    // The tap sum follows input 0's complexity, the others output 0's.
    expectRecord(makeTapSumAttributes(f.block()), {20, 12, 38, 30, 41, 42, 1, 1, true, true, "Tap sum"});
    expectRecord(makeMultiplicandAttributes(f.block()), {29, 9, 38, 30, 41, 42, 1, 1, false, true, "Multiplicand"});
    expectRecord(makeSectionIOAttributes(f.block(), 0), {24, 11, 38, 30, 41, 42, 1, 1, false, true, "Section input"});
    expectRecord(makeSectionIOAttributes(f.block(), 1), {26, 10, 38, 30, 41, 42, 1, 1, false, true, "Section output"});
}

TEST(FilterAttributes, SectionModeTwoOutsideFilterObjectModeSharesTheWordLength) {
    FilterFixture f(dialog());
    // The reverse of the test above: the input is real and the output complex, and both section
    // records must come out complex.
    fixptPorts(f, 0, 1);
    expectRecord(makeSectionIOAttributes(f.block(), 0), {23, 11, 38, 30, 41, 42, 1, 1, true, true, "Section input"});
    expectRecord(makeSectionIOAttributes(f.block(), 1), {23, 10, 38, 30, 41, 42, 1, 1, true, true, "Section output"});
}

// Logging on with a floating input runs the fixed-point objects; their
// working values stay in the input's floating type under every mode.
TEST(FilterAttributes, WorkingValuesOfAFloatingInputKeepItsType) {
    const char* modes[] = {"0", "1", "2", "3", "4"};
    for (int inputType : {0, 1}) {
        const FixptStorage storage = inputType == 0 ? FixptStorage::doubleFloat : FixptStorage::singleFloat;
        for (const char* mode : modes) {
            SCOPED_TRACE(::testing::Message() << "input " << inputType << " mode " << mode);
            FilterDialog d = dialog();
            // Sets the modes of tap sum, section, multiplicand, product and accumulator together.
            // The dialog check refuses some of these values, such as product mode 1, but this test
            // does not call it, so the functions below meet every mode in the list.
            for (int m : {19, 22, 28, 37, 40}) d.set(m, mode);
            FilterFixture f(d);
            f.setInput(0, inputType, {4, 1}, 1, 1);
            f.setOutput(inputType, 1);
            f.settings().minMaxOverflowLogging = 1;
            const DSPDataAttributesHandle records[] = {
                makeAccumulatorAttributes(f.block(), 1), makeNumDenAccumulatorAttributes(f.block(), 1, 1),
                makeTapSumAttributes(f.block()),         makeMultiplicandAttributes(f.block()),
                makeSectionIOAttributes(f.block(), 0),   makeSectionIOAttributes(f.block(), 1)};
            // Must keep the order of records above, since the loop pairs the two arrays by index.
            const char* labels[] = {"Accumulator", "Accumulator",   "Tap sum",
                                    "Multiplicand", "Section input", "Section output"};
            for (int i = 0; i < 6; ++i) {
                // The zero formats and the default modes 0 and 3 must replace the dialog's lengths
                // 38 and 41 and its mode codes 1 and 1, whatever the mode.
                expectRecord(records[i], {-1, 0, 0, 0, 0, 0, 0, 3, true, true, labels[i], storage});
            }
            EXPECT_EQ(getMultiplicandDataTypeId(f.block()), inputType);
            // Making the records must not report an error on the block in any of the modes.
            EXPECT_EQ(f.firstErrorId(), "");
        }
    }
}

}  // namespace
