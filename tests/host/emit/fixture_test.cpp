// The fixture generator's C compiles warning-free and computes the values
// worked out by hand here.
#include "fixture_bench.h"

#include <numformat/Quantize.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

using fixture::Bench;
using fixture::Gen;
using fixture::kPath;
using Ex = CG::CoreConstructionFacade::ExprH;

namespace {

// Copies the value into a zeroed 64-bit word, so a 4-byte float leaves the other bytes at zero and
// two results can be compared exactly. Unlike ==, this tells -0.0 from 0.0 and lets NaNs with the
// same pattern match.
template <class T>
uint64_t bits(T v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
}

TEST(EmitFixture, IntegerWrapDivisionRemainderAndShifts)
{
    // Each Item is given in field order: type id, width, name, complex, elem, numDims. Id 6 is
    // accessed below as int32_t and id 3 as uint8_t, and those accessor types must agree with the
    // ids, because in() and out() only reinterpret the buffer.
    Bench b("ints", {{6, 4}}, {{6, 16}, {3, 1}});
    // The lambda runs once, while the code is being generated: its operators build expressions for
    // the emitted C, and append() adds a statement tagged with a path and line. No arithmetic on u
    // happens until step().
    b.generate([](Gen& g) {
        auto u = g.getInputIdxRef(0);
        auto y = g.getOutputIdxRef(0);
        auto i32 = g.sint32T();
        g.append(y[0] = u[0] + 1, kPath, 1);                       // INT_MAX + 1 wraps
        g.append(y[1] = u[1] / u[2], kPath, 2);                    // division by zero
        g.append(y[2] = u[1] % u[2], kPath, 3);                    // remainder by zero
        g.append(y[3] = u[3] / -1, kPath, 4);                      // INT_MIN / -1
        // Division truncates toward zero, so -7 / 2 is -3 rather than -4, and the remainder on the
        // next line takes the dividend's sign: -7 - (-3 * 2) = -1.
        g.append(y[4] = g.idxConst(-7, i32) / 2, kPath, 5);
        g.append(y[5] = g.idxConst(-7, i32) % 2, kPath, 6);
        g.append(y[6] = g.shiftLeft(1, 31, i32), kPath, 7);
        // C leaves a 32-bit shift by 32 or more undefined, so the emitted code has to define it:
        // left and logical right shifts give 0, while the arithmetic right shift fills with the
        // sign, making -8 shifted by 40 equal to -1.
        g.append(y[7] = g.shiftLeft(1, 32, i32), kPath, 8);
        g.append(y[8] = g.shiftLeft(1, 40, i32), kPath, 9);
        g.append(y[9] = g.shiftRightArith(-8, 40, i32), kPath, 10);
        // The logical shift works on the unsigned pattern: -8 is 0xFFFFFFF8, and moving it right
        // by 28 leaves 0xF, which is 15. The arithmetic shift of -8 by 2 further down gives -2.
        g.append(y[10] = g.shiftRightLogic(-8, 28, i32), kPath, 11);
        g.append(y[11] = g.shiftRightLogic(-8, 32, i32), kPath, 12);
        g.append(y[12] = g.shiftRightArith(-8, 2, i32), kPath, 13);
        g.append(y[13] = u[3] - 1, kPath, 14);                     // INT_MIN - 1 wraps
        g.append(g.getOutputIdxRef(1)[0] = g.idxConst(300, i32), kPath, 15);  // to uint8: wraps to 44
    });
    // compile() binds the bench's own buffers, so inputs are written after it through in() and the
    // results are read back through out() after step().
    b.compile();
    int32_t* u = b.in<int32_t>(0);
    u[0] = INT_MAX;
    u[1] = 17;
    u[2] = 0;
    u[3] = INT_MIN;
    b.step();
    int32_t* y = b.out<int32_t>(0);
    // Entries follow the append order y[0] to y[13]. A zero divisor gives 0 for both quotient and
    // remainder, and INT_MIN / -1 wraps back to INT_MIN. The last two of the 16 output elements
    // are not written.
    const int32_t want[] = {INT_MIN, 0, 0, INT_MIN, -3, -1, INT_MIN, 0, 0, -1, 15, 0, -2, INT_MAX};
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(y[i], want[i]) << "element " << i;
    EXPECT_EQ(b.out<uint8_t>(1)[0], 44);
}

TEST(EmitFixture, FloatToIntegerConversions)
{
    Bench b("f2i", {{0, 8}}, {{6, 8}, {7, 2}, {3, 1}});
    b.generate([](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputIdxRef(0);
        // Here the conversion comes from assigning a double to an integer output; the loop below
        // asks for it with an explicit cast. Both routes have to agree on NaN, range and
        // truncation.
        g.append(g.getOutputIdxRef(1)[0] = u[0], kPath, 4);
        g.append(g.getOutputIdxRef(1)[1] = u[6], kPath, 5);
        g.append(g.getOutputIdxRef(2)[0] = u[7], kPath, 6);
        for (int i = 0; i < 8; ++i) g.append(y[i] = g.cast(u[i], g.sint32T()), kPath, 10 + i);
    });
    b.compile();
    const double x[] = {NAN, INFINITY, -INFINITY, 3e9, -3e9, -2.7, 2.99, -1.5};
    std::memcpy(b.in<double>(0), x, sizeof x);
    b.step();
    // NaN becomes 0, values beyond the int32 range clamp to the nearer limit (3e9 to INT_MAX,
    // -infinity to INT_MIN), and the rest lose their fraction toward zero, so -2.7 gives -2.
    const int32_t want[] = {0, INT_MAX, INT_MIN, INT_MAX, INT_MIN, -2, 2, -1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.out<int32_t>(0)[i], want[i]) << "element " << i;
    EXPECT_EQ(b.out<uint32_t>(1)[0], 0u);   // NaN
    EXPECT_EQ(b.out<uint32_t>(1)[1], 2u);   // 2.99 toward zero
    EXPECT_EQ(b.out<uint8_t>(2)[0], 0u);    // -1.5 saturates at 0
}

// Host-side expectation for one intrinsic id; b is ignored by the one-argument cases. An id
// without a case falls through to atan2, which is how 25 is served, so an id added to the test's
// table needs its own case here.
double ref(int id, double a, double b)
{
    switch (id) {
    case 6: return std::cos(a);
    case 7: return std::sin(a);
    case 11: return std::tanh(a);
    case 13: return std::exp(a);
    case 14: return std::log(a);
    case 15: return std::log10(a);
    case 16: return std::sqrt(a);
    case 17: return std::ceil(a);
    case 18: return std::fabs(a);
    case 22: return std::floor(a);
    case 23: return std::pow(a, b);
    case 24: return std::fmod(a, b);
    default: return std::atan2(a, b);
    }
}

TEST(EmitFixture, EveryIntrinsicInDoubleAndSingle)
{
    // Kept in ascending order with the two-argument functions last, and the position k of an id is
    // also its output element. The test on 23 below depends on the numbering, not on the position.
    const int ids[] = {6, 7, 11, 13, 14, 15, 16, 17, 18, 22, 23, 24, 25};
    const int n = static_cast<int>(std::size(ids));
    Bench b("intr", {{0, 2}, {1, 2}}, {{0, n}, {1, n}});
    b.generate([&](Gen& g) {
        for (int k = 0; k < n; ++k) {
            // Ids 23, 24 and 25 are pow, fmod and atan2, which take both inputs; the smaller ids
            // use u[0] alone.
            bool two = ids[k] >= 23;
            for (int s = 0; s < 2; ++s) {
                auto u = g.getInputNumRef(s);
                const CG::Type* t = s ? g.singleT() : g.doubleT();
                // The lookup is by id and operand type, so each id yields a separate double and
                // single function, written to output port 0 or 1 to match the input port s.
                auto* f = CG::IntrinsicFcn::lookup(g.context(), ids[k], t);
                auto v = two ? g.callNumVal(f, u[0], u[1]) : g.callNumVal(f, u[0]);
                g.append(g.getOutputNumRef(s)[k] = v, kPath, 100 + k);
            }
        }
    });
    b.compile();
    // The first argument is positive in both types, which keeps log, log10, sqrt and pow in their
    // real domain, so the bitwise checks compare ordinary numbers instead of NaN patterns.
    const double xd[] = {2.375, 0.8125};
    std::memcpy(b.in<double>(0), xd, sizeof xd);
    const float xf[] = {1.3f, -0.7f};
    std::memcpy(b.in<float>(1), xf, sizeof xf);
    b.step();
    for (int k = 0; k < n; ++k) {
        // No tolerance is allowed: the compiled block must give the same bits as the host's math
        // functions.
        EXPECT_EQ(bits(b.out<double>(0)[k]), bits(ref(ids[k], xd[0], xd[1]))) << "double intrinsic " << ids[k];
        // single: evaluated in double on the widened arguments, then rounded
        float wantF = static_cast<float>(ref(ids[k], static_cast<double>(xf[0]), static_cast<double>(xf[1])));
        EXPECT_EQ(bits(b.out<float>(1)[k]), bits(wantF)) << "single intrinsic " << ids[k];
    }
}

TEST(EmitFixture, ComplexSmithDivisionAndProducts)
{
    // Width counts complex elements, and the bench doubles the bytes for them. Four complex
    // doubles therefore take eight doubles, laid out as real, imaginary pairs, and y[2 * i] and
    // y[2 * i + 1] below are the parts of element i.
    Bench b("cplx", {{0, 4, "", true}}, {{0, 5, "", true}, {1, 1, "", true}});
    b.generate([](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        g.append(y[0] = g.division(u[0], u[1], g.complexT(g.doubleT())), kPath, 1);
        g.append(y[1] = g.division(u[0], u[2], g.complexT(g.doubleT())), kPath, 2);  // by 0 + 0i
        g.append(y[2] = u[0] * u[1], kPath, 3);
        // With the inputs below this is (1 - 2i) + 2(3 - 4i) = 7 - 10i, which is checked as y[6]
        // and y[7].
        g.append(y[3] = g.complexConjugate(u[0]) + 2.0 * u[1], kPath, 4);
        g.append(g.getOutputNumRef(1)[0] = g.cast(g.division(u[0], u[3], g.complexT(g.doubleT())), g.complexT(g.singleT())), kPath, 5);
        // Swapping the parts of 3 - 4i gives the divisor -4 + 3i, so the larger part is now the
        // real one and the other branch of the division runs.
        g.append(y[4] = g.division(u[0], g.complex(u[1].im(), u[1].re()), g.complexT(g.doubleT())), kPath, 6);  // |D| < |C|
    });
    b.compile();
    // The four elements are 1 + 2i, 3 - 4i, 0 + 0i and NaN + 1i.
    const double u[] = {1, 2, 3, -4, 0, 0, NAN, 1};
    std::memcpy(b.in<double>(0), u, sizeof u);
    b.step();
    const double* y = b.out<double>(0);
    // Smith, |D| >= |C|: r = C/D, t = r*C + D; ((P r + Q)/t, (Q r - P)/t)
    double r = 3.0 / -4.0, t = r * 3.0 + -4.0;
    // Here r = -0.75 and t = -6.25, so the quotient is about -0.2 + 0.4i. Comparing bits also pins
    // the order of the operations, since the textbook formula over C*C + D*D may round
    // differently.
    EXPECT_EQ(bits(y[0]), bits((1 * r + 2) / t));
    EXPECT_EQ(bits(y[1]), bits((2.0 * r - 1.0) / t));
    EXPECT_TRUE(std::isnan(y[2]) && std::isnan(y[3]));  // division by 0 + 0i
    EXPECT_EQ(y[4], 1 * 3 - 2 * -4.0);
    EXPECT_EQ(y[5], 1 * -4.0 + 2 * 3.0);
    EXPECT_EQ(y[6], 1 + 2.0 * 3);
    EXPECT_EQ(y[7], -2 + 2.0 * -4);
    // Smith, |D| < |C| with C = -4, D = 3: r = D/C, t = r*D + C; ((Q r + P)/t, (Q - P r)/t)
    double r2 = 3.0 / -4.0, t2 = r2 * 3.0 + -4.0;
    // With r2 = -0.75 and t2 = -6.25 the parts are -0.5 / -6.25 = 0.08 and 2.75 / -6.25 = -0.44.
    EXPECT_EQ(bits(y[8]), bits((2.0 * r2 + 1.0) / t2));
    EXPECT_EQ(bits(y[9]), bits((2.0 - 1.0 * r2) / t2));
    const float* s = b.out<float>(1);
    EXPECT_TRUE(std::isnan(s[0]) && std::isnan(s[1]));  // a NaN divisor part
}

TEST(EmitFixture, FixedPointAssignmentUnderEveryRoundingAndOverflowCode)
{
    // source sfix16_En4 values, target sfix8_En0 under each code
    const CG::ScalarType* src = CG::TypeFactory::fixedT(true, 16, 4);
    // An 8-bit target without fraction bits holds -128 to 127, so the six halves test rounding
    // alone while 200 and -200 also overflow.
    const CG::ScalarType* dst = CG::TypeFactory::fixedT(true, 8, 0);
    // Every value is a multiple of 1/16 and so is exact in the source format: -2.4375 is stored as
    // -39 and 2.5625 as 41. The first six must stay the halves in this order, because the halves
    // table is indexed by the same i.
    const double x[] = {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5, -2.4375, 2.5625, 200.0, -200.0};
    const int nx = static_cast<int>(std::size(x));
    // Both ports can use id 9 with different formats because the bench takes elem, when it is set,
    // in preference to the type looked up from the id. The output holds one block of nx results
    // for each pair of modes.
    Bench b("fxq", {{9, nx, "", false, src}}, {{9, 7 * nx * 2, "", false, dst}});
    b.generate([&](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        for (int ovf = 0; ovf < 2; ++ovf)
            for (int r = 0; r < 7; ++r) {
                // The modes are generator state that applies to the assignments built after the
                // call, so they have to be set before the inner loop. One compiled function then
                // holds all 14 combinations.
                g.setNumRoundingMode(static_cast<fxpModeRounding_tag>(r));
                g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
                for (int i = 0; i < nx; ++i) g.append(y[(ovf * 7 + r) * nx + i] = u[i], kPath, 200 + r);
            }
    });
    b.compile();
    // Stores the scaled integer, x times 2^4: -2.5 becomes -40 and 200 becomes 3200, well inside
    // int16.
    for (int i = 0; i < nx; ++i) b.in<int16_t>(0)[i] = static_cast<int16_t>(std::lround(x[i] * 16));
    b.step();
    // hand-worked roundings of the halves: zero, ties up, ceil, floor, ties to zero, ties away, even
    const int halves[7][6] = {{-2, -1, 0, 0, 1, 2},  {-2, -1, 0, 1, 2, 3},  {-2, -1, 0, 1, 2, 3}, {-3, -2, -1, 0, 1, 2},
                              {-2, -1, 0, 0, 1, 2}, {-3, -2, -1, 1, 2, 3}, {-2, -2, 0, 0, 2, 2}};
    numformat::FixptFormat f{true, 8, 0};
    for (int ovf = 0; ovf < 2; ++ovf)
        for (int r = 0; r < 7; ++r)
            for (int i = 0; i < nx; ++i) {
                int got = b.out<int8_t>(0)[(ovf * 7 + r) * nx + i];
                // The reference core gets the same stored integer and its 4 fraction bits. Its
                // stored field is the raw target integer, directly comparable with the output
                // byte.
                auto q = numformat::quantize(numformat::BigInt(std::lround(x[i] * 16)), 4, f, static_cast<fxpModeRounding_tag>(r),
                                             static_cast<fxpModeOverflow_tag>(ovf));
                EXPECT_EQ(got, static_cast<int>(q.stored)) << "rounding " << r << " overflow " << ovf << " x " << x[i];
                // The hand-worked table covers only the halves, giving a check that does not
                // depend on the core. None of them overflows, so the same row serves both overflow
                // codes.
                if (i < 6) {
                    EXPECT_EQ(got, halves[r][i]) << "rounding " << r << " x " << x[i];
                }
            }
    // The index picks overflow code 0, rounding code 3 and element 8. 200 is whole, so rounding
    // plays no part: 200 - 256 = -56 when wrapping, against the limit 127 when saturating.
    EXPECT_EQ(b.out<int8_t>(0)[(0 * 7 + 3) * nx + 8], -56);   // 200 wraps
    EXPECT_EQ(b.out<int8_t>(0)[(1 * 7 + 3) * nx + 8], 127);   // 200 saturates
    EXPECT_EQ(b.out<int8_t>(0)[(1 * 7 + 3) * nx + 9], -128);
}

TEST(EmitFixture, RepeatedNamesAreDistinctAndCNamesAreRenamed)
{
    Bench b("locals", {}, {{0, 4}});
    // c refers to the bench's own string, which another generate() call would replace.
    const std::string& c = b.generate([](Gen& g) {
        auto y = g.getOutputNumRef(0);
        auto a = g.localIdxVar(g.sint32T(), "tmp", 1, kPath, 1);
        auto d = g.localNumVar(g.doubleT(), "tmp", 2.5, kPath, 2);
        auto p = g.localNumVar(g.doubleT(), "pow", 3.0, kPath, 3);
        auto m = g.localNumVar(g.doubleT(), "fmod", 7.0, kPath, 4);
        g.append(y[0] = a, kPath, 5);
        g.append(y[1] = d, kPath, 6);
        // pow(3, 2) = 9; the next statement gives fmod(7, 3) = 1.
        g.append(y[2] = g.callNumVal(CG::IntrinsicFcn::lookup(g.context(), 23, g.doubleT()), p, 2.0), kPath, 7);
        g.append(y[3] = g.callNumVal(CG::IntrinsicFcn::lookup(g.context(), 24, g.doubleT()), m, p), kPath, 8);
    });
    EXPECT_NE(c.find("tmp_1"), std::string::npos);
    EXPECT_NE(c.find("pow_l"), std::string::npos);
    EXPECT_NE(c.find("fmod_l"), std::string::npos);
    // The path and line passed to append() come out as a comment in the C text, so a generated
    // statement can be traced to its source.
    EXPECT_NE(c.find("/* tests/host/emit/fixture:7 */"), std::string::npos);
    b.compile();
    b.step();
    const double want[] = {1.0, 2.5, 9.0, 1.0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.out<double>(0)[i], want[i]);
}

TEST(EmitFixture, LibraryFunction2RecordsTheErrorAndContinues)
{
    Bench b("chk", {{6, 1}}, {{6, 1}});
    b.generate([](Gen& g) {
        auto* chk = CG::LibraryFcn::lookup(g.context(), 2, g.sint32T());
        // The function compares its two arguments and records an error when they differ. Input 7
        // gives 7 % 3 = 1 against 0, and the next check is given 1 against 0, so both fail.
        g.append(g.callIdxVal(chk, g.getInputIdxRef(0)[0] % 3, 0), "sizes", 41);
        g.append(g.callIdxVal(chk, 1, 0), "sizes", 42);
        g.append(g.getOutputIdxRef(0)[0] = 5, kPath, 43);
    });
    auto& blk = b.compile();
    b.in<int32_t>(0)[0] = 7;
    b.step();
    // Both failures are counted, but the path and line stay those of the first, 41 and not 42. The
    // output of 5 shows that the statement after the failed checks still ran.
    EXPECT_EQ(blk.status().errorCount, 2);
    EXPECT_STREQ(blk.status().errorPath, "sizes");
    EXPECT_EQ(blk.status().errorLine, 41);
    EXPECT_EQ(b.out<int32_t>(0)[0], 5);
}

TEST(EmitFixture, StopRequestLoopsAndBranches)
{
    Bench b("ctl", {{6, 1}}, {{6, 3}});
    b.generate([](Gen& g) {
        auto y = g.getOutputIdxRef(0);
        auto i = g.localIdxVar(g.sint32T(), "i");
        auto s = g.localIdxVar(g.sint32T(), "s", 0, kPath, 1);
        // The three loop parts are expressions for the emitted for statement, not host code.
        // Everything appended up to the matching endCFor() lands in its body, so begin and end
        // calls must nest properly.
        g.beginCFor(i = 0, i < g.getInputIdxRef(0)[0], ++i, kPath, 2);
        g.beginIf(i % 2 == 0, kPath, 3);
        g.append(s += i, kPath, 4);
        g.beginElseIf(i == 3, kPath, 5);
        g.append(s += 100, kPath, 6);
        g.beginElse(kPath, 7);
        g.append(s -= 1, kPath, 8);
        g.endIf(kPath, 9);
        g.endCFor(kPath, 10);
        g.append(y[0] = s, kPath, 11);
        // The loop takes 7 off 104 until the value is 10 or less: 14 passes leave 6, which then
        // makes the condition s > 5 choose 1.
        g.beginWhile(s > 10, kPath, 12);
        g.append(s = s - 7, kPath, 13);
        g.endWhile(kPath, 14);
        g.append(y[1] = s, kPath, 15);
        g.append(y[2] = g.logicalCondition(s > 5, 1, 2), kPath, 16);
        // Calls an external function by name with an argument of 1; the request shows up as
        // stopRequested in the block's status.
        g.append(g.callIdxVal(g.createQebFcn("RTMSetStopRequested", 1, nullptr), g.idxConst(1, g.qebIntegerT())), kPath, 17);
    });
    auto& blk = b.compile();
    b.in<int32_t>(0)[0] = 6;
    b.step();
    // i=0 +0, i=1 -1, i=2 +2, i=3 +100, i=4 +4, i=5 -1
    EXPECT_EQ(b.out<int32_t>(0)[0], 104);
    EXPECT_EQ(b.out<int32_t>(0)[1], 104 - 7 * 14);
    EXPECT_EQ(b.out<int32_t>(0)[2], 1);
    EXPECT_EQ(blk.status().stopRequested, 1);
}

}  // namespace

namespace {

TEST(EmitFixture, ComplexFixedPointArithmetic)
{
    // With 8 fraction bits a stored value is 256 times the real one: 384 is 1.5 and -576 is -2.25.
    // The outputs have 16 fraction bits, hence the factor 65536 in the checks.
    const CG::ScalarType* in = CG::TypeFactory::fixedT(true, 16, 8);
    const CG::ScalarType* out = CG::TypeFactory::fixedT(true, 32, 16);
    const CG::ScalarType* narrow = CG::TypeFactory::fixedT(true, 16, 2);
    Bench b("cfx", {{10, 2, "", true, in}}, {{11, 4, "", true, out}, {11, 1, "", false, out}});
    b.generate([&](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        // (1.5 - 2.25i)(0.5 + 3i) has real part 0.75 + 6.75 = 7.5 and imaginary part 4.5 - 1.125 =
        // 3.375.
        g.append(y[0] = u[0] * u[1], kPath, 1);
        g.append(y[1] = u[0] + g.complexConjugate(u[1]), kPath, 2);
        // The narrow type has 2 fraction bits, a step of 0.25. No mode is set in this test, so the
        // floor and wrap defaults from the constructor of Gen apply, and the imaginary part
        // becomes 4.5 - 1.25 = 3.25.
        g.append(y[2] = g.multiply(u[0], u[1], g.complexT(narrow), g.complexT(narrow)), kPath, 3);  // floor
        auto z = g.localNumVar(g.complexT(in), "z", u[0], kPath, 4);
        g.append(y[3] = z * 2, kPath, 5);
        // The squared magnitude is real, 2.25 + 5.0625 = 7.3125, so it goes to the non-complex
        // port.
        g.append(g.getOutputNumRef(1)[0] = g.normSq(u[0]), kPath, 6);
    });
    b.compile();
    const int16_t x[] = {384, -576, 128, 768};  // 1.5 - 2.25i, 0.5 + 3i
    std::memcpy(b.in<int16_t>(0), x, sizeof x);
    b.step();
    const int32_t* y = b.out<int32_t>(0);
    const double want[] = {7.5, 3.375, 2.0, -5.25, 7.5, 3.25, 3.0, -4.5};  // (q u = -1.125 floors to -1.25)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(y[i], static_cast<int32_t>(want[i] * 65536)) << "part " << i;
    EXPECT_EQ(b.out<int32_t>(1)[0], static_cast<int32_t>(7.3125 * 65536));
}

}  // namespace

namespace {

// Products of 100-bit values need 200-bit intermediates; the generated code
// quantises them exactly as the fixed-point core does.
TEST(EmitFixture, WideIntermediatesQuantiseLikeTheFixedPointCore)
{
    using numformat::BigInt;
    // A 100-bit value is held in 16 bytes, the same as the 128-bit output. The bench sizes both
    // buffers that way, which is why the loops below step by 16.
    const CG::ScalarType* in = CG::TypeFactory::fixedT(true, 100, 50);
    const CG::ScalarType* out = CG::TypeFactory::fixedT(true, 128, 60);
    Bench b("wide", {{12, 4, "", false, in}}, {{13, 14 * 3, "", false, out}});
    b.generate([&](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto y = g.getOutputNumRef(0);
        for (int ovf = 0; ovf < 2; ++ovf)
            for (int r = 0; r < 7; ++r) {
                g.setNumRoundingMode(static_cast<fxpModeRounding_tag>(r));
                g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
                // Each mode pair owns three consecutive outputs, in the order of the exact array
                // below.
                int base = (ovf * 7 + r) * 3;
                g.append(y[base] = u[0] * u[1], kPath, 1);
                // The difference has to be formed at full precision and quantised once. Rounding
                // each product first could miss the expected result by a unit in the last place.
                g.append(y[base + 1] = u[0] * u[1] - u[2] * u[3], kPath, 2);
                g.append(y[base + 2] = u[2] * u[3], kPath, 3);
            }
    });
    b.compile();
    auto big = [](const char* hex) { return BigInt(hex); };
    const BigInt x[] = {big("0x7ffffffffffffffffffff1234"), big("-0x6fedcba9876543210fedcba98"), big("0x123456789abcdef0123456789"),
                        big("-0x3")};
    for (int i = 0; i < 4; ++i) {
        BigInt v = x[i];
        // Turns a negative value into its 128-bit two's complement: -3 becomes 2^128 - 3, whose
        // lowest byte is 0xfd. The sign thus fills all 16 bytes, including the bits above the 100
        // that the type uses.
        if (v < 0) v += BigInt(1) << 128;
        // Writes the lowest byte first, matching the memory layout of a little-endian host.
        for (int k = 0; k < 16; ++k) reinterpret_cast<unsigned char*>(b.in<char>(0))[16 * i + k] = static_cast<unsigned char>(static_cast<unsigned>(v >> (8 * k)) & 0xff);
    }
    b.step();
    numformat::FixptFormat f{true, 128, 60};
    // Multiplying two values with 50 fraction bits gives 100 fraction bits, the figure passed to
    // quantize() below. Going to 60 drops 40 bits, which is where the rounding modes differ.
    const BigInt exact[] = {x[0] * x[1], x[0] * x[1] - x[2] * x[3], x[2] * x[3]};
    for (int ovf = 0; ovf < 2; ++ovf)
        for (int r = 0; r < 7; ++r)
            for (int j = 0; j < 3; ++j) {
                BigInt want = numformat::quantize(exact[j], 100, f, static_cast<fxpModeRounding_tag>(r), static_cast<fxpModeOverflow_tag>(ovf)).stored;
                const unsigned char* p = reinterpret_cast<const unsigned char*>(b.out<char>(0)) + 16 * ((ovf * 7 + r) * 3 + j);
                BigInt got = 0;
                // Rebuilds the integer from the highest byte down; the next line subtracts 2^128
                // when the top bit marks it as negative.
                for (int k = 15; k >= 0; --k) got = (got << 8) + p[k];
                if (p[15] & 0x80) got -= BigInt(1) << 128;
                EXPECT_EQ(got, want) << "rounding " << r << " overflow " << ovf << " expression " << j;
            }
}

}  // namespace

namespace {

// The output-size function of a variable-size block: y0 has half the rows of
// u0, and the size checks record the first violation and go on.
TEST(EmitFixture, OutputDimsFunctionWithSizeChecks)
{
    // The last field asks for two dimensions, which also makes the bench mark the port as
    // variable-size. The widths 8 and 4 fix the size of the buffers, whatever the current
    // dimensions are.
    Bench b("vs", {{0, 8, "", false, nullptr, 2}}, {{0, 4, "", false, nullptr, 2}});
    // The empty braces after this body mean no initialize function. The second lambda is the
    // output-size body, which the bench builds after the output code.
    b.generate([](Gen& g) { g.append(g.getOutputNumRef(0)[0] = g.getInputDimSizeIdxRef(0, 0), kPath, 1); }, {},
               [](Gen& g) {
                   auto* chk = CG::LibraryFcn::lookup(g.context(), 2, g.sint32T());
                   auto inLen = g.localIdxVar(g.sint32T(), "inLen", g.getInputDimSizeIdxRef(0, 0), kPath, 10);
                   auto zero = g.localIdxVar(g.sint32T(), "zero", 0, kPath, 11);
                   g.append(g.callIdxVal(chk, inLen % 2, zero), kPath, 12);
                   g.append(g.callIdxVal(chk, 3 > inLen / 2, zero), kPath, 13);
                   g.append(g.getOutputDimSizeIdxRef(0, 0) = inLen / 2, kPath, 14);
                   g.append(g.getOutputDimSizeIdxRef(0, 1) = g.getInputDimSizeIdxRef(0, 1), kPath, 15);
               });
    // The sizes have to be in place before compile(), since that is when the storage is bound. The
    // output sizes start at 0, so values found there later come from the size function.
    b.setDims(true, 0, {5, 1});
    b.setDims(false, 0, {0, 0});
    auto& blk = b.compile();
    // Runs the size function alone. The failed checks do not stop it, so 5 / 2 = 2 rows are still
    // written.
    blk.outputDims();
    EXPECT_EQ(b.storage().outputDims[0].data[0], 2);
    EXPECT_EQ(b.storage().outputDims[0].data[1], 1);
    EXPECT_EQ(blk.status().errorCount, 2);  // 5 is odd, and 3 > 2
    EXPECT_EQ(blk.status().errorLine, 12);
    // Changes the bound size array in place, with no new compile. 8 is even and 3 > 4 is false, so
    // both checks pass and the error count stays at 2 from the earlier call.
    b.storage().inputDims[0].data[0] = 8;
    blk.outputDims();
    EXPECT_EQ(b.storage().outputDims[0].data[0], 4);
    EXPECT_EQ(blk.status().errorCount, 2);
    b.step();
    EXPECT_EQ(b.out<double>(0)[0], 8.0);
}

}  // namespace

namespace {

// Fixed-point division (zero divisors included) against the fixed-point core,
// and the typed builders add, multiply, normSq and the bitwise forms.
TEST(EmitFixture, FixedDivisionAndTypedBuilders)
{
    // Stored numerators count in 1/256, divisors in 1/16 and quotients in 1/64. For instance 700
    // over 48 is 2.734 / 3 = 0.911, or 58.33 in units of the quotient, so the rounding code
    // decides between 58 and 59.
    const CG::ScalarType* num = CG::TypeFactory::fixedT(true, 16, 8);
    const CG::ScalarType* den = CG::TypeFactory::fixedT(false, 8, 4);
    const CG::ScalarType* q = CG::TypeFactory::fixedT(true, 12, 6);
    // Cases 2 to 4 divide zero, a positive and a negative value by zero. The last, about 128
    // divided by 1/16, lies far beyond the quotient's maximum of 2047 / 64 and so exercises the
    // overflow codes.
    const int16_t n[] = {700, -700, 0, 333, -1, 32767};
    const uint8_t d[] = {48, 48, 0, 0, 0, 1};  // 3.0, 3.0, 0, 0, 0, 1/16
    const int cases = 6;
    Bench b("div", {{13, cases, "", false, num}, {14, cases, "", false, den}, {0, 4}},
            {{15, cases * 7 * 2, "", false, q}, {0, 6}, {6, 4}});
    b.generate([&](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto v = g.getInputNumRef(1);
        auto y = g.getOutputNumRef(0);
        for (int ovf = 0; ovf < 2; ++ovf)
            for (int r = 0; r < 7; ++r) {
                g.setNumRoundingMode(static_cast<fxpModeRounding_tag>(r));
                g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
                // The quotient type is handed to the division itself, so it is rounded once,
                // straight to q, under the modes now in force.
                for (int i = 0; i < cases; ++i) g.append(y[(ovf * 7 + r) * cases + i] = g.division(u[i], v[i], q), kPath, 1);
            }
        auto w = g.getInputNumRef(2);
        auto z = g.getOutputNumRef(1);
        g.append(z[0] = g.add(w[0], w[1], g.singleT()), kPath, 2);
        g.append(z[1] = g.multiply(w[0], w[1], g.singleT()), kPath, 3);
        g.append(z[2] = g.normSq(g.complex(w[0], w[1])), kPath, 4);
        g.append(z[3] = g.constFactory().doubleNaNConst(nullptr), kPath, 5);
        g.append(z[4] = w[2] ^ w[3], kPath, 6);  // integer-valued doubles
        g.append(z[5] = g.constE(0.25) * w[3], kPath, 7);
        auto t = g.getOutputIdxRef(2);
        // 12 is binary 1100: and with 1010 gives 8, or with 0011 gives 15, exclusive or with 0101
        // gives 9, and a right shift by 2 gives 3.
        auto k = g.localIdxVar(g.sint32T(), "k", 12, kPath, 8);
        g.append(t[0] = g.bitwiseAnd(k, 10), kPath, 9);
        g.append(t[1] = g.bitwiseOr(k, 3), kPath, 10);
        g.append(t[2] = g.bitwiseXor(k, 5), kPath, 11);
        g.append(t[3] = k >> 2, kPath, 12);
    });
    b.compile();
    std::memcpy(b.in<int16_t>(0), n, sizeof n);
    std::memcpy(b.in<uint8_t>(1), d, sizeof d);
    const double w[] = {0.1, 0.7, 6.0, 3.0};
    std::memcpy(b.in<double>(2), w, sizeof w);
    b.step();
    numformat::FixptFormat f{true, 12, 6};
    for (int ovf = 0; ovf < 2; ++ovf)
        for (int r = 0; r < 7; ++r)
            for (int i = 0; i < cases; ++i) {
                // The 8 and 4 are the fraction bits of the numerator and divisor, and must follow
                // the num and den types above.
                auto want = numformat::quantizeQuotient(numformat::BigInt(n[i]), 8, numformat::BigInt(d[i]), 4, f,
                                                        static_cast<fxpModeRounding_tag>(r), static_cast<fxpModeOverflow_tag>(ovf));
                EXPECT_EQ(b.out<int16_t>(0)[(ovf * 7 + r) * cases + i], static_cast<int>(want.stored))
                    << "rounding " << r << " overflow " << ovf << " case " << i;
            }
    EXPECT_EQ(b.out<int16_t>(0)[2], 0);        // 0/0
    // Elements 2 to 4 belong to overflow code 0, the wrapping one. A nonzero value over zero still
    // goes to the format's limit there.
    EXPECT_EQ(b.out<int16_t>(0)[3], 2047);     // positive / 0 saturates
    EXPECT_EQ(b.out<int16_t>(0)[4], -2048);    // negative / 0
    const double* z = b.out<double>(1);
    EXPECT_EQ(z[0], static_cast<double>(static_cast<float>(0.1 + 0.7)));  // the sum in the operands' type, then rounded to single
    EXPECT_EQ(z[1], static_cast<double>(static_cast<float>(0.1 * 0.7)));
    EXPECT_EQ(z[2], 0.1 * 0.1 + 0.7 * 0.7);
    EXPECT_TRUE(std::isnan(z[3]));
    EXPECT_EQ(z[4], 5.0);
    EXPECT_EQ(z[5], 0.75);
    const int32_t want[] = {8, 15, 9, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.out<int32_t>(2)[i], want[i]);
}

// A complex fixed-point numerator over a real divisor: each part quantised as
// the real division is, zero divisors included.
TEST(EmitFixture, ComplexFixedNumeratorOverRealDivisor)
{
    const CG::ScalarType* num = CG::TypeFactory::fixedT(true, 16, 8);
    const CG::ScalarType* den = CG::TypeFactory::fixedT(false, 8, 4);
    const CG::ScalarType* q = CG::TypeFactory::fixedT(true, 12, 6);
    const int16_t n[] = {700, -700, 0, 333, -1, 32767};
    const uint8_t d[] = {48, 48, 0, 0, 0, 1};
    const int cases = 6;
    Bench b("cdiv", {{13, cases, "", false, num}, {14, cases, "", false, den}}, {{15, cases * 2, "", true, q}});
    b.generate([&](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto v = g.getInputNumRef(1);
        auto y = g.getOutputNumRef(0);
        for (int ovf = 0; ovf < 2; ++ovf) {
            g.setNumRoundingMode(FXP_ROUND_NEAREST);
            g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
            for (int i = 0; i < cases; ++i)
                g.append(y[ovf * cases + i] = g.division(g.complex(u[i], u[(i + 1) % cases]), v[i], q), kPath, 1);
        }
    });
    b.compile();
    std::memcpy(b.in<int16_t>(0), n, sizeof n);
    std::memcpy(b.in<uint8_t>(1), d, sizeof d);
    b.step();
    numformat::FixptFormat f{true, 12, 6};
    for (int ovf = 0; ovf < 2; ++ovf)
        for (int i = 0; i < cases; ++i) {
            const auto mode = static_cast<fxpModeOverflow_tag>(ovf);
            auto re = numformat::quantizeQuotient(numformat::BigInt(n[i]), 8, numformat::BigInt(d[i]), 4, f, FXP_ROUND_NEAREST, mode);
            auto im = numformat::quantizeQuotient(numformat::BigInt(n[(i + 1) % cases]), 8, numformat::BigInt(d[i]), 4, f,
                                                  FXP_ROUND_NEAREST, mode);
            // Each complex result takes two int16 values, hence the factor 2 on the element index.
            const int16_t* y = b.out<int16_t>(0) + 2 * (ovf * cases + i);
            EXPECT_EQ(y[0], static_cast<int>(re.stored)) << "overflow " << ovf << " case " << i;
            EXPECT_EQ(y[1], static_cast<int>(im.stored)) << "overflow " << ovf << " case " << i;
        }
}

}  // namespace

namespace {

// Whole-reference assignments copy an equal-length source and broadcast a
// one-element one, converting each element.
TEST(EmitFixture, WholeArrayAssignmentsCopyAndBroadcast)
{
    // The arguments are inputs, outputs, dworks and params, so this block has no inputs at all.
    // The equal lengths of Init and states call for a copy, and the single Gain for a broadcast
    // over ic.
    Bench b("whole", {}, {{6, 1}}, {{6, 4, "states"}, {0, 3, "ic"}}, {{0, 4, "Init"}, {1, 1, "Gain"}});
    b.generate([](Gen& g) {
        g.append(g.getDWorkNumRef(0) = g.getParamNumRef(0), kPath, 1);  // double -> int32, toward zero
        g.append(g.getDWorkNumRef(1) = g.getParamNumRef(1), kPath, 2);  // single -> double, broadcast
        // Element 3 comes from NaN, so the output is 0, and reading it after the copy in the same
        // step shows the new state.
        g.append(g.getOutputIdxRef(0) = g.getDWorkIdxRef(0)[3], kPath, 3);
    });
    b.compile();
    const double init[] = {1.9, -2.9, 1e10, NAN};
    std::memcpy(b.param<double>(0), init, sizeof init);
    b.param<float>(1)[0] = 0.1f;
    b.step();
    // 1e10 exceeds the int32 range and clamps to the maximum.
    const int32_t want[] = {1, -2, INT32_MAX, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.dwork<int32_t>(0)[i], want[i]);
    // The expected value is the float 0.1f widened to double, which is not the double 0.1, so the
    // constant must keep its f suffix.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.dwork<double>(1)[i], static_cast<double>(0.1f));
    EXPECT_EQ(b.out<int32_t>(0)[0], 0);
}

}  // namespace

namespace {

// Comparisons whose outcome the C compiler can tell from the types (an
// unsigned value against 0, a byte against 300, a value against itself)
// still compile warning-free and give the arithmetic answer.
TEST(EmitFixture, ComparisonsConstantByTypeCompileWarningFree)
{
    Bench b("cmp", {{7, 1}, {3, 1}, {0, 1}, {8, 1}}, {{6, 5}});
    b.generate([](Gen& g) {
        auto y = g.getOutputIdxRef(0);
        g.append(y[0] = g.logicalCondition(g.getInputIdxRef(0)[0] >= 0, 1, 0), kPath, 1);
        g.append(y[1] = g.logicalCondition(g.getInputIdxRef(1)[0] < 300, 1, 0), kPath, 2);
        // This must not be folded to false: the input is NaN, which differs from itself, so the
        // answer is 1.
        g.append(y[2] = g.logicalCondition(g.getInputNumRef(2)[0] != g.getInputNumRef(2)[0], 1, 0), kPath, 3);
        g.append(y[3] = g.logicalCondition(g.getInputIdxRef(3)[0] == 2, 1, 0), kPath, 4);
        // Both sides are unsigned, so nothing is below 0 and 7 gives 0.
        g.append(y[4] = g.logicalCondition(g.getInputIdxRef(0)[0] < g.idxConst(0, g.uint32T()), 1, 0), kPath, 5);
    });
    // compile() expects empty compiler output for the strict C99 builds, and that is where a
    // warning about a constant comparison would show up as a failure.
    b.compile();
    b.in<uint32_t>(0)[0] = 7;
    b.in<uint8_t>(1)[0] = 255;
    b.in<double>(2)[0] = NAN;
    b.in<uint8_t>(3)[0] = 1;
    b.step();
    const int32_t want[] = {1, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.out<int32_t>(0)[i], want[i]) << i;
}

}  // namespace

namespace {

// Integer arithmetic of constants alone wraps like any other and compiles
// without overflow warnings.
TEST(EmitFixture, ConstantIntegerArithmeticWrapsWarningFree)
{
    Bench b("kwrap", {}, {{6, 4}});
    b.generate([](Gen& g) {
        auto y = g.getOutputIdxRef(0);
        auto i32 = g.sint32T();
        g.append(y[0] = g.idxConst(INT32_MAX, i32) + 1, kPath, 1);
        // The product is 2^32, whose low 32 bits are 0. On the next line negating INT32_MIN gives
        // INT32_MIN again, since its positive counterpart does not fit.
        g.append(y[1] = g.idxConst(65536, i32) * 65536, kPath, 2);
        g.append(y[2] = -g.idxConst(INT32_MIN, i32), kPath, 3);
        g.append(y[3] = g.idxConst(INT32_MIN, i32) - 1, kPath, 4);
    });
    b.compile();
    b.step();
    const int32_t want[] = {INT32_MIN, 0, INT32_MIN, INT32_MAX};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.out<int32_t>(0)[i], want[i]) << i;
}

}  // namespace

namespace {

// Untyped double constants meet fixed-point operands exactly.
TEST(EmitFixture, DoubleConstantsWithFixedPointOperands)
{
    const CG::ScalarType* in = CG::TypeFactory::fixedT(true, 16, 8);
    const CG::ScalarType* out = CG::TypeFactory::fixedT(true, 32, 16);
    Bench b("kfix", {{16, 1, "", false, in}}, {{17, 3, "", false, out}});
    b.generate([&](Gen& g) {
        auto x = g.getInputNumRef(0)[0];
        auto y = g.getOutputNumRef(0);
        // The input below is 1.25, so this gives 0.75 and the product with 1.5 gives 1.875, both
        // exact with 16 fraction bits.
        g.append(y[0] = x - 0.5, kPath, 1);
        g.append(y[1] = x * 1.5, kPath, 2);
        // 1.2 lies between two steps of the input type, at 307.2 / 256, while the input is 320 /
        // 256. The comparison holds, and the chosen 1.0 is stored as 65536.
        g.append(y[2] = g.logicalCondition(x > 1.2, 1.0, 0.0), kPath, 3);
    });
    b.compile();
    b.in<int16_t>(0)[0] = 320;  // 1.25
    b.step();
    EXPECT_EQ(b.out<int32_t>(0)[0], static_cast<int32_t>(0.75 * 65536));
    EXPECT_EQ(b.out<int32_t>(0)[1], static_cast<int32_t>(1.875 * 65536));
    EXPECT_EQ(b.out<int32_t>(0)[2], 65536);
}

}  // namespace

namespace {

// An array of no elements: every index reaches the sink, and the emitted
// test compiles under -Werror (no unsigned comparison with 0).
TEST(EmitFixture, AnArrayOfNoElementsIsReadAndWrittenThroughTheSink)
{
    Bench b("empty", {{6, 1}}, {{0, 2}}, {}, {{0, 0, "none"}});
    b.generate([](Gen& g) {
        auto u = g.getInputIdxRef(0);
        auto y = g.getOutputNumRef(0);
        auto none = g.getParamNumRef(0);
        // The index comes from an input, so it is not known while generating, and with no elements
        // even index 0 is out of range.
        g.append(none[u[0]] = 5.0, kPath, 1);
        g.append(y[0] = none[u[0]] + 1.0, kPath, 2);
        g.append(y[1] = 2.0, kPath, 3);
    });
    b.compile();
    b.in<int32_t>(0)[0] = 0;
    b.step();
    // Checks the statement after the sink accesses, which shows that the code ran on. The value
    // read back through the sink, in element 0, is not pinned.
    EXPECT_EQ(b.out<double>(0)[1], 2.0);
    EXPECT_NE(b.c().find("cg_sink_"), std::string::npos);
}

// After a failed check the code runs on; an index outside an array of known
// length then reaches a sink, never memory outside the block's storage.
TEST(EmitFixture, OutOfRangeElementsAfterAFailedCheckStayInsideTheStorage)
{
    Bench b("oob", {{6, 2}}, {{0, 4}}, {{0, 2, "guard"}});
    b.generate([](Gen& g) {
        auto u = g.getInputIdxRef(0);
        auto y = g.getOutputNumRef(0);
        auto* chk = CG::LibraryFcn::lookup(g.context(), 2, g.sint32T());
        // Compares the truth of u[0] < 4 with 1. The first step passes 1000000, so the check fails
        // and is recorded, yet the accesses below still run with that index.
        g.append(g.callIdxVal(chk, u[0] < 4, 1), kPath, 1);
        g.append(y[u[0]] = 7.0, kPath, 2);
        // Both sides can be out of range at once: in the first step the read uses 1000000 and the
        // write uses -3, so the guard against negative indexes is covered too.
        g.append(y[u[1]] = y[u[0]] + 1.0, kPath, 3);
    });
    auto& blk = b.compile();
    b.dwork<double>(0)[0] = -1;
    b.dwork<double>(0)[1] = -1;
    b.in<int32_t>(0)[0] = 1000000;
    b.in<int32_t>(0)[1] = -3;
    b.step();
    EXPECT_EQ(blk.status().errorCount, 1);
    // The bench zeroes its buffers, so zeros here mean that neither stray write reached an element
    // of y.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.out<double>(0)[i], 0.0);
    EXPECT_EQ(b.dwork<double>(0)[0], -1);
    EXPECT_EQ(b.dwork<double>(0)[1], -1);
    b.in<int32_t>(0)[0] = 3;
    b.in<int32_t>(0)[1] = 0;
    b.step();
    // With valid indexes 3 and 0 the same code stores 7 and then 7 + 1 = 8, so the range handling
    // leaves ordinary accesses alone.
    EXPECT_EQ(b.out<double>(0)[3], 7.0);
    EXPECT_EQ(b.out<double>(0)[0], 8.0);
}

}  // namespace

namespace {

// The loop forms and local declarations of the trellis and modulation
// generators: a local's initial value runs again on every pass of the
// enclosing loop, loops counting down, doubling the counter, or ending on
// something other than the counter.
TEST(EmitFixture, LoopFormsAndLocalsInitialisedOnEveryPass)
{
    Bench b("loops", {{6, 1}}, {{6, 12}});
    b.generate([](Gen& g) {
        auto y = g.getOutputIdxRef(0);
        auto i32 = g.sint32T();
        auto i = g.localIdxVar(i32, "i");
        g.beginCFor(i = 0, i < 4, ++i, kPath, 1);
        // The declaration sits between beginCFor() and endCFor(), so its initial value belongs to
        // the loop body. Were it set once only, y would be 10, 11, 13, 16 instead of 10, 11, 12,
        // 13.
        auto t = g.localIdxVar(i32, "t", g.getInputIdxRef(0)[0], kPath, 2);  // 10 on every pass
        g.append(t += i, kPath, 3);
        g.append(y[i] = t, kPath, 4);
        g.endCFor(kPath, 5);
        auto k = g.localIdxVar(i32, "k");
        auto pos = g.localIdxVar(i32, "pos", 4, kPath, 6);
        g.beginCFor(k = 3, k >= 0, --k, kPath, 7);  // y[4..7] = 3, 2, 1, 0
        g.append(y[pos] = k, kPath, 8);
        g.append(pos += 1, kPath, 9);
        g.endCFor(kPath, 10);
        auto bitIdx = g.localIdxVar(i32, "bitIdx");
        auto n = g.localIdxVar(i32, "n", 0, kPath, 11);
        // Seven passes, and the counter leaves the loop at 128, the first doubling that fails the
        // test. Both numbers are checked, as y[8] and y[9].
        g.beginCFor(bitIdx = 1, bitIdx < 100, bitIdx += bitIdx, kPath, 12);  // 1, 2, 4, ..., 64
        g.append(n += 1, kPath, 13);
        g.endCFor(kPath, 14);
        g.append(y[8] = n, kPath, 15);
        g.append(y[9] = bitIdx, kPath, 16);
        auto s = g.localIdxVar(i32, "s", 0, kPath, 17);
        // s runs 6, 12, 18, 24, so the loop ends after four passes with k = 4. A pass count worked
        // out from k alone would be wrong.
        g.beginCFor(k = 0, s < 20, ++k, kPath, 18);  // the condition tests s, not k
        g.append(s += 6, kPath, 19);
        g.endCFor(kPath, 20);
        g.append(y[10] = k, kPath, 21);
        auto t2 = g.localIdxVar(i32, "t", 5, kPath, 22);  // a second "t" is another variable
        g.append(y[11] = t2, kPath, 23);
    });
    b.compile();
    b.in<int32_t>(0)[0] = 10;
    b.step();
    const int32_t want[] = {10, 11, 12, 13, 3, 2, 1, 0, 7, 128, 4, 5};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(b.out<int32_t>(0)[i], want[i]) << "element " << i;
}

// Shifts by an unsigned index constant, || and && with a constant first
// operand, a one-element int32 matrix local and a pointer local never assigned.
TEST(EmitFixture, UnsignedShiftCountsConstantFirstOperandsAndOddLocals)
{
    Bench b("odd", {{6, 2}}, {{6, 8}});
    b.generate([](Gen& g) {
        auto u = g.getInputIdxRef(0);
        auto y = g.getOutputIdxRef(0);
        auto i32 = g.sint32T();
        auto three = g.idxConst(3, g.uint32T());
        g.append(y[0] = g.shiftLeft(u[0], three, i32), kPath, 1);                               // 5 << 3
        g.append(y[1] = g.shiftLeft(g.idxConst(1, i32), g.idxConst(31, g.uint32T()), i32), kPath, 2);
        g.append(y[2] = g.logicalCondition(g.idxConst(0, i32) || u[1] > 1, 1, 0), kPath, 3);   // u1 = 2
        // With u[1] = 2 the second operand is false, so the 1 comes from the constant alone; the
        // && with a constant 0 below is the mirror case.
        g.append(y[3] = g.logicalCondition(g.idxConst(1, i32) || u[1] > 5, 1, 0), kPath, 4);
        g.append(y[4] = g.logicalCondition(g.idxConst(0, i32) && u[1] > 1, 1, 0), kPath, 5);
        g.append(y[5] = g.logicalCondition(g.idxConst(1, i32) && u[1] > 1, 1, 0), kPath, 6);
        auto one = g.localIdxVar(g.staticMatrixT(i32, 1), "one");
        g.append(one[0] = u[0] * 3, kPath, 7);
        g.append(y[6] = one[0], kPath, 8);
        // A declared pointer that nothing assigns or reads must still get through the strict
        // compiles without a warning.
        auto unusedPtr = g.localNumVar(g.pointerT(g.staticUnknownMatrixT(g.doubleT())), "pUnused");
        (void)unusedPtr;
        g.append(y[7] = u[0] ^ u[1], kPath, 9);
    });
    b.compile();
    b.in<int32_t>(0)[0] = 5;
    b.in<int32_t>(0)[1] = 2;
    b.step();
    const int32_t want[] = {40, INT32_MIN, 1, 1, 0, 1, 15, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.out<int32_t>(0)[i], want[i]) << "element " << i;
}

}  // namespace

// A loop that starts where the counter stands (j = j) continues from the
// value a one-pass loop before it left: that loop's counter is not a
// constant to fold away.
TEST(EmitFixture, LoopContinuingFromAOnePassLoop)
{
    Bench b("cont", {{6, 1}}, {{6, 3}});
    b.generate([](Gen& g) {
        auto y = g.getOutputIdxRef(0);
        auto i32 = g.sint32T();
        auto j = g.localIdxVar(i32, "j");
        auto n = g.localIdxVar(i32, "n", 0, kPath, 1);
        g.beginCFor(j = 0, j < 1, ++j, kPath, 2);  // one pass
        g.append(n += 1, kPath, 3);
        g.endCFor(kPath, 4);
        // The counter stands at 1 here, so there are two passes and n is 1 + 2 * 10 = 21. Taking j
        // as its earlier constant 0 would give three passes and 31.
        g.beginCFor(j = j, j < 3, ++j, kPath, 5);  // j = 1, 2
        g.append(n += 10, kPath, 6);
        g.endCFor(kPath, 7);
        g.append(y[0] = n, kPath, 8);
        g.append(y[1] = j, kPath, 9);
        auto k = g.localIdxVar(i32, "k");
        // The body does not run, but the start value must still be assigned, because the next loop
        // begins from k.
        g.beginCFor(k = 0, k < 0, ++k, kPath, 10);  // no pass
        g.endCFor(kPath, 11);
        g.beginCFor(k = k, k < 2, ++k, kPath, 12);  // k = 0, 1
        // Accumulates in the output itself, relying on the bench's zeroed storage and on step()
        // being called once; a second step would add 2 more.
        g.append(y[2] += 1, kPath, 13);
        g.endCFor(kPath, 14);
    });
    b.compile();
    b.step();
    EXPECT_EQ(b.out<int32_t>(0)[0], 21);
    EXPECT_EQ(b.out<int32_t>(0)[1], 3);
    EXPECT_EQ(b.out<int32_t>(0)[2], 2);
}
