// Every container type counts exactly, real and complex (an error in
// either part counts); fixed-point inputs take the kernel of their
// container, and words above 32 bits are refused.
#include <gtest/gtest.h>

#include "ErrorRateModel.h"
#include "callbackbridge/host_services.h"

namespace {

// Built-in ids 0 double ... 8 boolean.
constexpr int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

TEST(ErrorRateContainers, EveryTableEntryCountsExactly) {
    for (int type : kTypes) {
        SCOPED_TRACE(type);
        ErrorRateSetup s;
        s.dataType = type;
        s.txFrame = s.rxFrame = 4;
        s.tx = {1, 0, 1, 1};
        s.rx = {1, 1, 1, 0};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 2), "");
        EXPECT_EQ(resultTriples(*model).back(), triple(4, 8));
    }
}

// Values beyond the 8-bit range keep the 16- and 32-bit kernels honest: a
// kernel of the wrong width would compare other bits.
TEST(ErrorRateContainers, WideValuesCompareInTheirOwnWidth) {
    const struct {
        int type;
        double a, b;
    } rows[] = {{4, 300, 301}, {5, 60000, 60001}, {6, 100000, 100001}, {7, 4000000000.0, 4000000001.0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        ErrorRateSetup s;
        s.dataType = r.type;
        s.txFrame = s.rxFrame = 2;
        s.tx = {r.a, r.a};
        s.rx = {r.a, r.b};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 1), "");
        EXPECT_EQ(resultTriples(*model)[0], triple(1, 2));
    }
}

// Complex inputs of every container except boolean: position 0 agrees,
// position 1 differs in the real part only, position 2 in the imaginary
// part only, position 3 agrees.
TEST(ErrorRateContainers, ComplexInputsCountEitherPart) {
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(type);
        ErrorRateSetup s;
        s.dataType = type;
        s.complex = true;
        s.txFrame = s.rxFrame = 4;
        s.tx = {1, 2, 3, 4};
        s.txIm = {5, 6, 7, 8};
        s.rx = {1, 0, 3, 4};
        s.rxIm = {5, 6, 0, 8};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 1), "");
        EXPECT_EQ(resultTriples(*model)[0], triple(2, 4));
    }
}

// With rd = 1, complex samples must move through the ring whole: the
// received frame is the transmitted one a sample later.
TEST(ErrorRateContainers, ComplexIntegerRingHoldsWholeSamples) {
    ErrorRateSetup s;
    s.set(0, "1");
    s.dataType = 4;
    s.complex = true;
    s.txFrame = s.rxFrame = 3;
    s.tx = {1, 2, 3};
    s.txIm = {-1, -2, -3};
    s.rx = {0, 1, 2};
    s.rxIm = {0, -1, -2};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 1), "");
    EXPECT_EQ(resultTriples(*model)[0], triple(0, 2));
}

TEST(ErrorRateContainers, FixedPointUsesItsContainer) {
    const int s12 = sysobj::host::registerFixptType(true, 12, 0);
    const int u20 = sysobj::host::registerFixptType(false, 20, 0);
    // The differing rows differ only above the low byte (12 bits) or the
    // low 16 bits (20 bits), which a narrower kernel would not see.
    const struct {
        int type;
        double a, b;
    } rows[] = {{s12, 1024, 1280}, {s12, -5, -5}, {u20, 65536 * 4, 65536 * 5}, {u20, 7, 7}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        ErrorRateSetup s;
        s.dataType = r.type;
        s.tx = {r.a};
        s.rx = {r.b};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 1), "");
        EXPECT_EQ(resultTriples(*model)[0], triple(r.a == r.b ? 0 : 1, 1));
    }
}

TEST(ErrorRateContainers, FixedPointAbove32BitsIsRefused) {
    ErrorRateSetup s;
    s.dataType = sysobj::host::registerFixptType(true, 40, 0);
    s.tx = {1};
    s.rx = {1};
    auto model = errorRateModel(s);
    EXPECT_EQ(runModel(*model, 1), "comm:system:fixptWordLenGT32");
}

}  // namespace
