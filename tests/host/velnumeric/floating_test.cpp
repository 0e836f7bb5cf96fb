// Values over floating-point data compute in their precision and still log
// minimum and maximum; conversions between floating and fixed-point values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;
using VELDSPFixpt::FixptStorage;

// Exercises values over double and single data, their conversion to and from fixed point,
// comparison across formats, negation overflow and the two ways of building a handle. Most tests
// wrap local arrays in factory-made values, so those arrays must outlive the values; a writable
// view delivers its results straight into the array. Expected floating results are written as the
// same expressions in the same precision and compared exactly, not within a tolerance.
DSPDataAttributesHandle floatHandle(FixptStorage storage, bool complex, const char* label)
{
    return DSPDataAttributesHandle({.wordLength = storage == FixptStorage::doubleFloat ? 64u : 32u,
                                    .isComplex = complex,
                                    .label = label,
                                    .storage = storage});
}

TEST(Floating, DoubleValuesComputeInDouble)
{
    LogCapture logs;
    {
        double x[3] = {0.1, 0.2, -3.0};
        std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(floatHandle(FixptStorage::doubleFloat, false, "in"),
                                                            static_cast<const void*>(x), 3));
        std::unique_ptr<Fixpt> acc(FixptFactory::createFixpt(floatHandle(FixptStorage::doubleFloat, false, "acc"), 1, 0));
        (*acc)[0] = (*in)[0];
        (*acc)[0] += (*in)[1];
        // Exact equality holds only if the addition was done in double: 0.1 + 0.2 is not the
        // double nearest to 0.3, so a detour through another precision or a decimal scale would
        // show.
        EXPECT_EQ(0.1 + 0.2, (*acc)[0].value().realDouble());
        // Two elements of one value in one expression need a second value.
        std::unique_ptr<Fixpt> in2(FixptFactory::createFixpt(*in, VELDSPFixpt::copyShareData));
        (*acc)[0] += (*in)[2] * (*in2)[1];
        // The grouping mirrors the order of the operations on acc; floating addition is not
        // associative, so regrouping could change the last bit.
        EXPECT_EQ((0.1 + 0.2) + (-3.0 * 0.2), (*acc)[0].value().realDouble());
        EXPECT_TRUE((*acc)[0].isNegative());
    }
    // The record is looked up after the block has destroyed the values.
    const FixptLogRecord* r = logs.find("acc");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1, r->rangeFlag);
    // The accumulator held 0.1, then about 0.3, then about -0.3, so the minimum is the last value
    // and the maximum the middle one.
    EXPECT_EQ((0.1 + 0.2) + (-3.0 * 0.2), r->minimum);
    EXPECT_EQ(0.1 + 0.2, r->maximum);
}

TEST(Floating, SingleValuesRoundEveryOperation)
{
    // Real and imaginary parts alternate: the samples are 1.1 + 2.3i and 0.7 - 0.4i, and the count
    // of 2 passed to the factory is in samples, not floats.
    float x[4] = {1.1f, 2.3f, 0.7f, -0.4f};  // two complex samples
    std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(floatHandle(FixptStorage::singleFloat, true, "in"),
                                                        static_cast<const void*>(x), 2));
    float out[2] = {0, 0};
    std::unique_ptr<Fixpt> y(FixptFactory::createFixpt(floatHandle(FixptStorage::singleFloat, true, "y"),
                                                       static_cast<void*>(out), 1));
    std::unique_ptr<Fixpt> in2(FixptFactory::createFixpt(*in, VELDSPFixpt::copyShareData));
    (*y)[0] = (*in)[0] * (*in2)[1];
    // The f suffixes matter: double literals would round once at the end instead of after each
    // product, and could differ from the value under test in the last bit.
    const float re = 1.1f * 0.7f - 2.3f * -0.4f;  // each operation in single precision
    const float im = 1.1f * -0.4f + 2.3f * 0.7f;
    EXPECT_EQ(re, out[0]);
    EXPECT_EQ(im, out[1]);
    (*y)[0] = (*in)[0].conj();
    EXPECT_EQ(-2.3f, out[1]);
}

TEST(Floating, FloatToFixedTruncatesAndFixedToFloatIsExact)
{
    double x[3] = {-2.7, std::nan(""), 1e9};
    std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(floatHandle(FixptStorage::doubleFloat, false, "in"),
                                                        static_cast<const void*>(x), 3));
    // Rounding 3 is floor and overflow 0 wraps. Both are chosen to differ from what a floating
    // source does, so the checks below show that the conversion ignores them.
    std::unique_ptr<Fixpt> fx(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 1}, .rounding = 3, .overflow = 0}), 1, 0));
    (*fx)[0] = (*in)[0];
    EXPECT_EQ(-5, (*fx)[0].getSignedValue());  // -5.4 toward zero, not floor
    (*fx)[0] = (*in)[1];
    EXPECT_EQ(0, (*fx)[0].getSignedValue());   // NaN
    (*fx)[0] = (*in)[2];
    EXPECT_EQ(127, (*fx)[0].getSignedValue());  // saturates though the mode wraps
    double back = 0;
    std::unique_ptr<Fixpt> out(FixptFactory::createFixpt(floatHandle(FixptStorage::doubleFloat, false, "out"),
                                                         static_cast<void*>(&back), 1));
    (*fx)[0] = -7;
    (*out)[0] = (*fx)[0];
    // The integer -7 is assigned as a value, not as stored bits: at FL 1 it is held as -14 and
    // comes back as -7.0, where stored bits of -7 would give -3.5.
    EXPECT_EQ(-7.0, back);
}

TEST(Comparisons, ExactAcrossFormatsAndKinds)
{
    // The same digit 3 is used in three formats, so a comparison of stored integers without
    // aligning the fraction lengths would give wrong answers.
    std::int16_t a[1] = {3};       // 3 * 2^-2 = 0.75
    std::int8_t b[1] = {3};        // 3 * 2^-1 = 1.5
    std::int64_t c[1] = {3LL << 40};  // 0.75 at FL 42
    double d[2] = {0.75, std::nan("")};
    std::unique_ptr<Fixpt> va(FixptFactory::createFixpt(makeHandle({.own = {true, 16, 2}}), static_cast<const void*>(a), 1));
    std::unique_ptr<Fixpt> vb(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 1}}), static_cast<const void*>(b), 1));
    std::unique_ptr<Fixpt> vc(FixptFactory::createFixpt(makeHandle({.own = {true, 64, 42}}), static_cast<const void*>(c), 1));
    std::unique_ptr<Fixpt> vd(FixptFactory::createFixpt(floatHandle(FixptStorage::doubleFloat, false, "d"),
                                                        static_cast<const void*>(d), 2));
    EXPECT_TRUE((*va)[0] < (*vb)[0]);
    EXPECT_FALSE((*vb)[0] < (*va)[0]);
    // The stored integers are 3 and 3 * 2^40; they are equal only once the 40 bits between FL 2
    // and FL 42 are accounted for.
    EXPECT_TRUE((*va)[0] == (*vc)[0]);
    EXPECT_TRUE((*vc)[0] >= (*va)[0]);
    EXPECT_TRUE((*va)[0] == (*vd)[0]);
    // With NaN both < and >= are false, so >= cannot be implemented as the negation of <.
    EXPECT_FALSE((*va)[0] < (*vd)[1]);
    EXPECT_FALSE((*va)[0] >= (*vd)[1]);
    EXPECT_FALSE((*vd)[1] == (*vd)[1]);
}

TEST(UnaryOperations, NegationOverflowFollowsTheMode)
{
    // Negating -128 gives 128, one above the 8-bit maximum: wrapping returns to -128, saturating
    // stops at 127.
    std::int8_t raw[1] = {-128};
    std::unique_ptr<Fixpt> wrap(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .overflow = 0}),
                                                          static_cast<const void*>(raw), 1));
    std::unique_ptr<Fixpt> sat(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .overflow = 1}),
                                                         static_cast<const void*>(raw), 1));
    EXPECT_EQ(-128, (-(*wrap)[0]).storedReal());
    EXPECT_EQ(127, (-(*sat)[0]).storedReal());
    std::int8_t cplx[2] = {5, -128};
    std::unique_ptr<Fixpt> z(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .overflow = 1, .complex = true}),
                                                       static_cast<const void*>(cplx), 1));
    // Conjugation negates the imaginary part only, under the same overflow rule: -128 becomes 127
    // while 5 is unchanged. The result is a new value, so z still has its negative imaginary part
    // below.
    const VELDSPFixpt::FixptValue c = conj((*z)[0]);
    EXPECT_EQ(5, c.storedReal());
    EXPECT_EQ(127, c.storedImag());
    EXPECT_TRUE((*z)[0].imag().isNegative());
    EXPECT_TRUE((*z)[0].real().isPositive());
    EXPECT_FALSE((*z)[0].real().isNonPositive());
}

TEST(Handles, PositionalOrderAndNamedFieldsAgree)
{
    // Only the address of tag is used, as a distinct block pointer to compare; the test never
    // dereferences it as a block.
    int tag = 0;
    auto* block = reinterpret_cast<SysObjAdaptorSFun*>(&tag);
    const DSPDataAttributesHandle positional(16, 15, 32, 30, 40, 30, block, FXP_OVERFLOW_SATURATE, FXP_ROUND_FLOOR, true,
                                             true, "Input", "Product output", "Accumulator",
                                             VELSimCommon::DT_OVERRIDE_OFF);
    // The product and accumulator labels and the override are left out here, so the shared checks
    // below also fix their defaults.
    const DSPDataAttributesHandle named({.wordLength = 16, .fracLength = 15, .prodWordLength = 32, .prodFracLength = 30,
                                         .accumWordLength = 40, .accumFracLength = 30, .block = block,
                                         .overflow = FXP_OVERFLOW_SATURATE, .rounding = FXP_ROUND_FLOOR,
                                         .isComplex = true, .isSigned = true, .label = "Input"});
    for (const DSPDataAttributesHandle* h : {&positional, &named}) {
        EXPECT_EQ(16u, h->getWordLength());
        EXPECT_EQ(15, h->getFracLength());
        EXPECT_EQ(32u, h->getProdWordLength());
        EXPECT_EQ(30, h->getProdFracLength());
        EXPECT_EQ(40u, h->getAccumWordLength());
        EXPECT_EQ(block, h->getBlock());
        EXPECT_EQ("Input", h->getLabel());
        EXPECT_EQ("Product output", h->getProdLabel());
        EXPECT_EQ("Accumulator", h->getAccumLabel());
        EXPECT_EQ(VELSimCommon::DT_OVERRIDE_OFF, h->getOverride());
    }
    const DSPDataAttributesHandle copy = positional;
    EXPECT_EQ("Input", copy.getLabel());
}

}  // namespace
