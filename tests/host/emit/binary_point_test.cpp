// Built-in integer values follow the fixed-point rules (sums, differences,
// products, negations and conjugates formed exactly and quantised with the
// overflow mode where assigned, products into the default product type),
// read through the operators or asBinaryPoint alike, while index arithmetic
// keeps C's; constants beside far fraction lengths stay exact or are
// refused. Values worked out by hand.
#include "fixture_bench.h"

#include <codegen/fixpt_width_error.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using fixture::Bench;
using fixture::Gen;
using fixture::kPath;

namespace {

TEST(EmitBinaryPointForm, Int32SumsAndNegationsSaturateOrWrapByTheMode)
{
    const CG::ScalarType* int32 = CG::TypeFactory::intT(true, 32);
    const CG::ScalarType* sfix33 = CG::TypeFactory::fixedT(true, 33, 0);
    Bench b("bpf", {{6, 4}, {6, 1, "", true}, {7, 1}}, {{6, 12}, {6, 2, "", true}, {7, 2}});
    b.generate([&](Gen& g) {
        auto x = g.getInputNumRef(0);
        const Gen::IdxRef xi = x;  // the same storage read as indices
        auto c = g.getInputNumRef(1)[0];
        auto u = g.getInputNumRef(2)[0];
        auto y = g.getOutputNumRef(0);
        EXPECT_EQ(g.binaryPointT(int32), CG::TypeFactory::fixedT(true, 32, 0));
        EXPECT_EQ(g.asBinaryPoint(x[0]).getValType(), CG::TypeFactory::fixedT(true, 32, 0));
        EXPECT_EQ((x[0] + x[1]).getValType(), sfix33);
        EXPECT_EQ((x[0] + 1).getValType(), sfix33);
        EXPECT_EQ((-x[0]).getValType(), sfix33);
        EXPECT_EQ((xi[0] + xi[1]).getValType(), int32);  // C's rules for indices
        EXPECT_EQ((xi[0] + 1).getValType(), int32);
        for (int ovf = 0; ovf < 2; ++ovf) {
            g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
            const int k = 6 * ovf;
            g.append(y[k + 0] = x[0] + x[1], kPath, 1);
            g.append(y[k + 1] = -x[2], kPath, 2);
            g.append(y[k + 2] = x[2] - x[1], kPath, 3);
            g.append(y[k + 3] = xi[0] + xi[1], kPath, 4);
            g.append(y[k + 4] = g.asBinaryPoint(x[0]) + x[1], kPath, 5);
            g.append(y[k + 5] = x[0], kPath, 6);
            g.append(y[k + 5] += x[1], kPath, 7);
            g.append(g.getOutputNumRef(1)[ovf] = g.complexConjugate(c), kPath, 8);
            g.append(g.getOutputNumRef(2)[ovf] = u - x[1], kPath, 9);
        }
    });
    b.compile();
    const int32_t x[] = {INT32_MAX, 1, INT32_MIN, -1};
    for (int i = 0; i < 4; ++i) b.in<int32_t>(0)[i] = x[i];
    b.in<int32_t>(1)[0] = INT32_MIN;
    b.in<int32_t>(1)[1] = INT32_MIN;
    b.in<uint32_t>(2)[0] = 0;
    b.step();
    const int32_t* y = b.out<int32_t>(0);
    // wrap: 2^31 - 1 + 1, -(-2^31) and -2^31 - 1 wrap; indices wrap
    EXPECT_EQ(y[0], INT32_MIN);
    EXPECT_EQ(y[1], INT32_MIN);
    EXPECT_EQ(y[2], INT32_MAX);
    EXPECT_EQ(y[3], INT32_MIN);
    EXPECT_EQ(y[4], INT32_MIN);
    EXPECT_EQ(y[5], INT32_MIN);
    // saturate: the values saturate, through asBinaryPoint or not, in a
    // compound assignment too; indices still wrap
    EXPECT_EQ(y[6], INT32_MAX);
    EXPECT_EQ(y[7], INT32_MAX);
    EXPECT_EQ(y[8], INT32_MIN);
    EXPECT_EQ(y[9], INT32_MIN);
    EXPECT_EQ(y[10], INT32_MAX);
    EXPECT_EQ(y[11], INT32_MAX);
    const int32_t* conj = b.out<int32_t>(1);
    EXPECT_EQ(conj[0], INT32_MIN);  // wrap: -2^31 - 2^31 i conjugated stays
    EXPECT_EQ(conj[1], INT32_MIN);
    EXPECT_EQ(conj[2], INT32_MIN);  // saturate: the imaginary part becomes 2^31 - 1
    EXPECT_EQ(conj[3], INT32_MAX);
    EXPECT_EQ(b.out<uint32_t>(2)[0], UINT32_MAX);  // uint32 0 - 1 wraps
    EXPECT_EQ(b.out<uint32_t>(2)[1], 0u);          // and saturates at 0
}

// Products of built-in integer values are exact (int32 times int32 in 64
// bits), then take the default product type and the overflow mode, as
// fixed-point products do, through * and *= alike; C's rules would wrap
// them at 32 bits whatever the mode. Index products keep C's rules.
TEST(EmitBinaryPointForm, IntegerProductsTakeTheProductTypeAndTheMode)
{
    const CG::ScalarType* int16 = CG::TypeFactory::intT(true, 16);
    const CG::ScalarType* int32 = CG::TypeFactory::intT(true, 32);
    Bench b("bpp", {{6, 4}, {4, 2}, {7, 1}}, {{6, 14}, {7, 2}});
    b.generate([&](Gen& g) {
        auto x = g.getInputNumRef(0);
        const Gen::IdxRef xi = x;  // the same storage read as indices
        auto h = g.getInputNumRef(1);
        auto u = g.getInputNumRef(2)[0];
        auto y = g.getOutputNumRef(0);
        EXPECT_EQ((x[0] * x[1]).getValType(), CG::TypeFactory::fixedT(true, 64, 0));
        EXPECT_EQ((h[0] * h[1]).getValType(), CG::TypeFactory::fixedT(true, 32, 0));
        EXPECT_EQ((u * u).getValType(), CG::TypeFactory::fixedT(false, 64, 0));
        EXPECT_EQ((xi[0] * xi[1]).getValType(), int32);
        for (int ovf = 0; ovf < 2; ++ovf) {
            g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
            const int k = 7 * ovf;
            g.append(y[k + 0] = x[0] * x[1], kPath, 1);
            g.append(y[k + 1] = x[2] * x[3], kPath, 2);
            g.append(y[k + 2] = x[2] * -1, kPath, 3);
            g.append(y[k + 3] = xi[0] * xi[1], kPath, 4);
            g.append(y[k + 4] = x[0], kPath, 5);
            g.append(y[k + 4] *= x[1], kPath, 6);
            g.append(y[k + 5] = h[0] * h[1], kPath, 7);
            g.setDefaultProdType(int16);
            g.append(y[k + 6] = h[0] * h[1], kPath, 8);
            EXPECT_EQ((h[0] * h[1]).getValType(), int16);
            g.setDefaultProdType(nullptr);
            g.append(g.getOutputNumRef(1)[ovf] = u * u, kPath, 9);
        }
    });
    b.compile();  // also clean C99 for a 32-bit target: 64-bit products need no 128-bit type
    EXPECT_EQ(b.c().find("__int128"), std::string::npos);
    const int32_t x[] = {65536, 65536, INT32_MIN, -1};
    for (int i = 0; i < 4; ++i) b.in<int32_t>(0)[i] = x[i];
    b.in<int16_t>(1)[0] = 300;
    b.in<int16_t>(1)[1] = 300;
    b.in<uint32_t>(2)[0] = UINT32_MAX;
    b.step();
    const int32_t* y = b.out<int32_t>(0);
    // wrap: 2^32 gives 0, 2^31 gives -2^31; indices wrap alike
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(y[1], INT32_MIN);
    EXPECT_EQ(y[2], INT32_MIN);
    EXPECT_EQ(y[3], 0);
    EXPECT_EQ(y[4], 0);
    EXPECT_EQ(y[5], 90000);  // exact without a product type
    EXPECT_EQ(y[6], 90000 - 65536);
    // saturate: the values saturate, in a compound assignment too; indices
    // still wrap; 300 * 300 saturates in the int16 product type
    EXPECT_EQ(y[7], INT32_MAX);
    EXPECT_EQ(y[8], INT32_MAX);
    EXPECT_EQ(y[9], INT32_MAX);
    EXPECT_EQ(y[10], 0);
    EXPECT_EQ(y[11], INT32_MAX);
    EXPECT_EQ(y[12], 90000);
    EXPECT_EQ(y[13], INT16_MAX);
    EXPECT_EQ(b.out<uint32_t>(1)[0], 1u);          // (2^32 - 1)^2 wraps to 1
    EXPECT_EQ(b.out<uint32_t>(1)[1], UINT32_MAX);  // and saturates
}

// Sums, differences and negations of values of up to 64 bits are exact and
// then saturate or wrap by the mode, as narrower ones do, and the unit needs
// no 128-bit type (it compiles for the 32-bit targets): int64 and uint64
// sums, -(-2^63), a sum with a 10-bit fraction rounded into int64, a
// difference whose fraction lengths lie 150 bits apart (a 215-bit exact
// value), a compound assignment, a sum put into a 64-bit accumulator type,
// and comparisons across signedness.
TEST(EmitBinaryPointForm, SixtyFourBitSumsSaturateOrWrapWithoutA128BitType)
{
    using TF = CG::TypeFactory;
    const CG::ScalarType* i64 = TF::intT(true, 64);
    const CG::ScalarType* u64 = TF::intT(false, 64);
    Bench b("w64", {{9, 4, "", false, i64}, {9, 2, "", false, u64}, {9, 1, "", false, TF::fixedT(true, 16, 10)},
                    {9, 1, "", false, TF::fixedT(true, 16, 150)}, {2, 1}},
            {{9, 14, "", false, i64}, {9, 4, "", false, u64}, {3, 3}});
    b.generate([&](Gen& g) {
        auto x = g.getInputNumRef(0);
        auto u = g.getInputNumRef(1);
        auto q = g.getInputNumRef(2)[0];
        auto far = g.getInputNumRef(3)[0];
        auto c = g.getInputNumRef(4)[0];
        auto y = g.getOutputNumRef(0);
        auto yu = g.getOutputNumRef(1);
        for (int ovf = 0; ovf < 2; ++ovf) {
            g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
            const int k = 7 * ovf;
            g.append(y[k + 0] = x[0] + x[1], kPath, 1);
            g.append(y[k + 1] = -x[2], kPath, 2);
            g.append(y[k + 2] = x[2] - x[1], kPath, 3);
            g.append(y[k + 3] = x[0] + q, kPath, 4);
            g.append(y[k + 4] = x[3] - far, kPath, 5);
            g.append(y[k + 5] = x[0], kPath, 6);
            g.append(y[k + 5] += x[1], kPath, 7);
            g.setDefaultAccumType(TF::fixedT(true, 64, 0));
            g.append(y[k + 6] = x[0] + c, kPath, 8);
            g.setDefaultAccumType(nullptr);
            g.append(yu[2 * ovf] = u[0] + x[1], kPath, 9);
            g.append(yu[2 * ovf + 1] = u[1] - x[1], kPath, 10);
        }
        auto flags = g.getOutputNumRef(2);
        g.append(flags[0] = g.logicalCondition(g.asBinaryPoint(x[2]) < g.asBinaryPoint(u[0]), 1.0, 0.0), kPath, 11);
        g.append(flags[1] = g.logicalCondition(g.asBinaryPoint(x[1]) > g.asBinaryPoint(u[1]), 1.0, 0.0), kPath, 12);
        g.append(flags[2] = g.logicalCondition(g.asBinaryPoint(x[2]) == g.asBinaryPoint(u[1]), 1.0, 0.0), kPath, 13);
    });
    EXPECT_EQ(b.c().find("__int128"), std::string::npos) << b.c();
    b.compile();  // also clean C99 for the 32-bit ARM and i386 targets
    const int64_t x[] = {INT64_MAX, 1, INT64_MIN, 5};
    for (int i = 0; i < 4; ++i) b.in<int64_t>(0)[i] = x[i];
    b.in<uint64_t>(1)[0] = UINT64_MAX;
    b.in<uint64_t>(1)[1] = 0;
    b.in<int16_t>(2)[0] = 1536;  // 1.5
    b.in<int16_t>(3)[0] = 1;     // 2^-150
    b.in<int8_t>(4)[0] = 100;
    b.step();
    const int64_t* y = b.out<int64_t>(0);
    // wrap; the fixture rounds to the floor: 2^63 - 1 + 1.5 is 2^63, 5 - 2^-150 is 4
    const int64_t wrapped[] = {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MIN, 4, INT64_MIN, INT64_MIN + 99};
    const int64_t saturated[] = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MAX, 4, INT64_MAX, INT64_MAX};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(y[i], wrapped[i]) << "wrap " << i;
        EXPECT_EQ(y[7 + i], saturated[i]) << "saturate " << i;
    }
    const uint64_t* yu = b.out<uint64_t>(1);
    EXPECT_EQ(yu[0], 0u);           // 2^64 - 1 + 1 wraps
    EXPECT_EQ(yu[1], UINT64_MAX);   // 0 - 1 wraps
    EXPECT_EQ(yu[2], UINT64_MAX);   // and saturates
    EXPECT_EQ(yu[3], 0u);
    const uint8_t* flags = b.out<uint8_t>(2);
    EXPECT_EQ(flags[0], 1);  // -2^63 < 2^64 - 1, not by C's unsigned conversion
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
}

// A 16-bit value with 1090 fraction bits lies below a double's smallest
// (2^-1074): its sign against the constant 0 is decided on its own grid, and
// an arithmetic constant off that grid is refused as too wide rather than
// quantised into a saturated 64-bit word.
TEST(EmitBinaryPointForm, ConstantsBesideFarFractionLengths)
{
    const CG::ScalarType* far = CG::TypeFactory::fixedT(true, 16, 1090);
    Bench b("kfar", {{9, 4, "", false, far}}, {{3, 12}});
    b.generate([&](Gen& g) {
        auto x = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        for (int i = 0; i < 4; ++i) {
            g.append(y[3 * i] = g.logicalCondition(x[i] < 0.0, 1.0, 0.0), kPath, 1);
            g.append(y[3 * i + 1] = g.logicalCondition(x[i] > 0.0, 1.0, 0.0), kPath, 2);
            g.append(y[3 * i + 2] = g.logicalCondition(x[i] == 0.0, 1.0, 0.0), kPath, 3);
        }
    });
    b.compile();
    const int16_t x[] = {-1, 1, 0, INT16_MIN};
    for (int i = 0; i < 4; ++i) b.in<int16_t>(0)[i] = x[i];
    b.step();
    const uint8_t want[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b.out<uint8_t>(0)[i], want[i]) << "flag " << i;

    Bench wide("kfar2", {{9, 1, "", false, far}}, {{9, 1, "", false, far}});
    EXPECT_THROW(wide.generate([&](Gen& g) { g.append(g.getOutputNumRef(0)[0] = g.getInputNumRef(0)[0] + 0.5, kPath, 1); }),
                 CG::FixptWidthError);
}

}  // namespace
