// Attribute handles built from ports, work vectors and explicit types.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "foundation/data_attributes.h"

namespace {

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::FixptStorage;

// Shared by every handle below, so the tests can check that a handle returns exactly the modes it
// was given.
constexpr auto kOverflow = FXP_OVERFLOW_SATURATE;
constexpr auto kRounding = FXP_ROUND_NEAREST;

// An input port of the given type and complexity; the caller's accumulator
// pair is (40, 3), its product-output pair (32, 2).
DSPDataAttributesHandle inputHandle(BlockFixture& f, int type, int complexity) {
    // Creates the port on the first call for a fixture only; a later call would reuse it and
    // change just its type and complexity.
    if (f.record().inputs.empty()) {
        EXPECT_TRUE(sysobj::bsSetNumInputPorts(f.block(), 1));
    }
    f.record().inputs[0].dataType = type;
    f.record().inputs[0].complexity = complexity;
    int port = 0;
    return makeInputPortDataAttributes(f.block(), port, "Input", 40, 3, 32, 2, "Prod", "Acc", kOverflow, kRounding);
}

TEST(DataAttributes, FloatingInputHasNoArithmeticLengths) {
    // Types 0 and 1 are double and single. The caller's 40, 3, 32 and 2 are dropped for them,
    // since product and accumulator lengths have no use in floating point, and the override reads
    // 2 although inputHandle passes none.
    for (int type : {0, 1}) {
        BlockFixture f;
        const DSPDataAttributesHandle h = inputHandle(f, type, 0);
        EXPECT_EQ(h.getWordLength(), type == 0 ? 64u : 32u);
        EXPECT_EQ(h.getProdWordLength(), 0u);
        EXPECT_EQ(h.getProdFracLength(), 0);
        EXPECT_EQ(h.getAccumWordLength(), 0u);
        EXPECT_EQ(h.getAccumFracLength(), 0);
        EXPECT_EQ(static_cast<int>(h.getOverride()), 2);
        EXPECT_EQ(h.getStorage(), type == 0 ? FixptStorage::doubleFloat : FixptStorage::singleFloat);
    }
}

TEST(DataAttributes, IntegerInputTakesTheCallersLengthsInTheirPlaces) {
    BlockFixture f;
    // The four lengths 40, 3, 32 and 2 all differ, so a swap of the accumulator and product pairs,
    // or of word and fraction length, would show in the checks below.
    const DSPDataAttributesHandle h = inputHandle(f, 4, 1);  // int16, complex
    EXPECT_EQ(h.getWordLength(), 16u);
    EXPECT_EQ(h.getFracLength(), 0);
    EXPECT_TRUE(h.isSigned());
    EXPECT_TRUE(h.isComplex());
    EXPECT_EQ(h.getAccumWordLength(), 40u);
    EXPECT_EQ(h.getAccumFracLength(), 3);
    EXPECT_EQ(h.getProdWordLength(), 32u);
    EXPECT_EQ(h.getProdFracLength(), 2);
    EXPECT_EQ(h.getLabel(), "Input");
    EXPECT_EQ(h.getProdLabel(), "Prod");
    EXPECT_EQ(h.getAccumLabel(), "Acc");
    EXPECT_EQ(h.getOverflowMode(), kOverflow);
    EXPECT_EQ(h.getRoundingMode(), kRounding);
    EXPECT_EQ(h.getBlock(), f.block());
}

TEST(DataAttributes, FixedPointInputKeepsItsScaling) {
    BlockFixture f;
    // Registers a signed 12-bit type with 5 fraction bits and uses the returned id as the port's
    // data type. Word and fraction length must come from that registration, not from the caller's
    // pairs.
    const int sfix12En5 = sysobj::host::registerFixptType(true, 12, 5);
    const DSPDataAttributesHandle h = inputHandle(f, sfix12En5, 0);
    EXPECT_EQ(h.getWordLength(), 12u);
    EXPECT_EQ(h.getFracLength(), 5);
    EXPECT_TRUE(h.isSigned());
    EXPECT_FALSE(h.isComplex());
    EXPECT_EQ(h.getStorage(), FixptStorage::fixedPoint);
}

TEST(DataAttributes, NoDataTypeDescribesNothing) {
    BlockFixture f;
    // For this type the caller's lengths, labels and complex flag are all ignored: lengths are 0,
    // the label is empty, and the product and accumulator labels fall back to fixed texts. The
    // override passed as 0 comes back as 2. Only the overflow and rounding modes are kept.
    int type = -10;
    unsigned char complex = 1;
    const DSPDataAttributesHandle h =
        makeDataAttributesHandle(f.block(), type, complex, "x", 40, 3, 32, 2, "p", "a", kOverflow, kRounding,
                                 VELSimCommon::overrideDType(0));
    EXPECT_EQ(h.getWordLength(), 0u);
    EXPECT_EQ(h.getFracLength(), 0);
    EXPECT_EQ(h.getProdWordLength(), 0u);
    EXPECT_EQ(h.getAccumWordLength(), 0u);
    EXPECT_FALSE(h.isComplex());
    EXPECT_FALSE(h.isSigned());
    EXPECT_EQ(h.getLabel(), "");
    EXPECT_EQ(h.getProdLabel(), "Product output");
    EXPECT_EQ(h.getAccumLabel(), "Accumulator");
    EXPECT_EQ(static_cast<int>(h.getOverride()), 2);
    EXPECT_EQ(h.getOverflowMode(), kOverflow);
    EXPECT_EQ(h.getRoundingMode(), kRounding);
}

TEST(DataAttributes, WorkVectorIsComplexOnlyForComplexityOne) {
    // The values -1 and 2 are non-zero but must not make the handle complex, so complexity has to
    // be compared with 1.
    for (int complexity : {-1, 0, 1, 2}) {
        BlockFixture f;
        ASSERT_TRUE(sysobj::bsSetNumDWork(f.block(), 1));
        // Type 5 is a 16-bit unsigned integer, as the word length and sign checks below confirm.
        // Being an integer type, it keeps the override of 0 the caller passed.
        f.record().dworks[0].dataType = 5;
        f.record().dworks[0].complexity = complexity;
        int index = 0;
        const DSPDataAttributesHandle h = makeDWorkDataAttributes(
            f.block(), index, "w", 0, 0, 0, 0, "p", "a", kOverflow, kRounding, VELSimCommon::overrideDType(0));
        EXPECT_EQ(h.isComplex(), complexity == 1) << complexity;
        EXPECT_EQ(h.getWordLength(), 16u);
        EXPECT_FALSE(h.isSigned());
        EXPECT_EQ(static_cast<int>(h.getOverride()), 0);
    }
}

TEST(DataAttributes, OutputPortKeepsTheCallersOverrideKind) {
    BlockFixture f;
    ASSERT_TRUE(sysobj::bsSetNumOutputPorts(f.block(), 1));
    // Type 7 has 32 bits, as single precision does, yet the override must stay at the caller's 0
    // where a floating input reports 2.
    f.record().outputs[0].dataType = 7;
    f.record().outputs[0].complexity = 1;
    int port = 0;
    const DSPDataAttributesHandle h = makeOutputPortDataAttributes(f.block(), port, "Output", 0, 0, 0, 0, "p", "a",
                                                                   kOverflow, kRounding, VELSimCommon::overrideDType(0));
    EXPECT_EQ(h.getWordLength(), 32u);
    EXPECT_TRUE(h.isComplex());
    EXPECT_EQ(static_cast<int>(h.getOverride()), 0);
}

}  // namespace
