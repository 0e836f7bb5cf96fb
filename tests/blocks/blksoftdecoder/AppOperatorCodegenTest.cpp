// The six metric operators of the generated code, each emitted alone into a
// small output function, compiled, and compared bit for bit with the
// simulation's operators on the same values: rounding, max, max*, the
// true-APP combining at its clamps, the logarithm with a floor, and
// normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "appdec/AppMetricOps.h"
#include "codegen/ORVCGAPPDEC.h"
#include "fixture_bench.h"

namespace {

using fixture::Bench;
using IdxRef = CG::CoreConstructionFacade::IdxRef;

// Each test hands OperatorGen a body that emits a few operators, lets the bench generate and
// compile it, fills inputs and parameters, and runs one step. The same values then go through the
// simulation's operators, and the results are compared as bits. Literal expectations follow, so
// that an error shared by both sides would still show. This path is passed with the line number to
// the emitting calls.
constexpr const char* kTestPath = "tests/blocks/blksoftdecoder";

// A generator whose output function is the test's body, with the emitters
// reachable. One state, k = 1, n = 2, frames of one symbol.
class OperatorGen : public ORVCGAPPDEC {
public:
    using Body = std::function<void(OperatorGen&)>;
    // Only the algorithm and the max* table length vary between tests; the trellis sizes and other
    // settings are fixed. The body is stored here and runs later, when the output function is
    // generated.
    OperatorGen(void* context, int8_t algorithm, int32_t tableLength, Body body)
        : ORVCGAPPDEC(nullptr, context, 1, 2, 1, 1, algorithm, 1, tableLength, 1, false), body_(std::move(body))
    {
    }
    void generateOutputFcn() override { body_(*this); }

    // for (i = 0; i < count; ++i) operation(i)
    void forEach(int count, const std::function<void(const IdxRef&)>& operation)
    {
        // The operation is called once, while code is being generated, with a symbolic index; the
        // repetition happens in the compiled loop. C++ code inside an operation therefore cannot
        // depend on the element's value.
        IdxRef i = localIdxVar(sint32T(), "i");
        beginCFor(i = 0, i < idxConst(count, sint32T()), ++i, kTestPath, __LINE__);
        operation(i);
        endCFor(kTestPath, __LINE__);
    }
    NumRef in(int port) { return toStaticSingletonMatrix(getInputNumRef(port), 1); }
    NumRef out(int port) { return toStaticSingletonMatrix(getOutputNumRef(port), 1); }

    using ORVCGAPPDEC::emitCombine;
    using ORVCGAPPDEC::emitLogWithFloor;
    using ORVCGAPPDEC::emitMax;
    using ORVCGAPPDEC::emitMaxStar;
    using ORVCGAPPDEC::emitNormalize;
    using ORVCGAPPDEC::emitRoundToInteger;

private:
    Body body_;
};

template <class T>
constexpr int typeIdOf()
{
    // These are the type codes AppSetup::dataType uses as well, 0 for double and 1 for single.
    return sizeof(T) == 8 ? 0 : 1;
}

template <class T>
bool sameBits(T a, T b)
{
    // Comparing bytes tells -0 from 0, which == would not.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
void expectSameBits(const T* got, const std::vector<T>& want, const char* what)
{
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(sameBits(got[i], want[i])) << what << " " << i << ": " << got[i] << " against " << want[i];
    }
}

// Storage of the operator benches: inputs a and b, outputs y0 ... y2, the
// six run-time parameters of the decoder (2: the max* table or IntMax).
template <class T>
Bench operatorBench(int count, int tableSize)
{
    // Both tables have 2 entries, one state times two input values. Tests reach the parameters by
    // position: 2 is the table or IntMax, 3 the floor, 4 exp(IntMax), 5 exp(floor). The count must
    // equal the number of values loaded later.
    const int R = typeIdOf<T>();
    return Bench("ops", {{R, count}, {R, count}}, {{R, count}, {R, count}, {R, count}}, {},
                 {{7, 2, "OutputVec"}, {7, 2, "StateVec"}, {R, tableSize, "p2"}, {R, 1, "p3"}, {R, 1, "p4"},
                  {R, 1, "p5"}});
}

template <class T>
void load(T* dst, const std::vector<T>& values)
{
    std::copy(values.begin(), values.end(), dst);
}

// Rounding, max and max* (table [0.75 0.5 0.25 0.125], length 3).
template <class T>
void roundingMaxAndMaxStar()
{
    // The vectors are read in pairs by index, and the checks at the end use these positions: 0 to
    // 3 exercise rounding, 4 equal operands, 5 and 6 zeros of opposite sign, 7 and 8 differences
    // of 2.9 and 3. Insert new pairs at the end.
    const std::vector<T> a = {T(2.5), T(-2.5), T(0.49), T(-0.4), T(1), T(0.0), T(-0.0), T(4), T(4), T(1), T(-7.5)};
    const std::vector<T> b = {T(0), T(0), T(0), T(0), T(1), T(-0.0), T(0.0), T(1.1), T(1), T(4), T(-7.5)};
    const int count = static_cast<int>(a.size());
    const std::vector<T> table = {T(0.75), T(0.5), T(0.25), T(0.125)};
    Bench bench = operatorBench<T>(count, 4);
    // Length 3 is given to the generator although four entries are loaded, so any use of the last
    // one, 0.125, would show in the results.
    bench.generateWith<OperatorGen>(int8_t{2}, int32_t{3}, [count](OperatorGen& g) {
        g.forEach(count, [&](const auto& i) {
            g.emitRoundToInteger(g.in(0)[i], g.out(0)[i]);
            g.emitMax(g.in(0)[i], g.in(1)[i], g.out(1)[i]);
            g.emitMaxStar(g.in(0)[i], g.in(1)[i], g.out(2)[i]);
        });
    });
    bench.compile();
    load(bench.in<T>(0), a);
    load(bench.in<T>(1), b);
    load(bench.param<T>(2), table);
    bench.step();

    // The simulation gets the same table and length as the generated code; its other rules are not
    // needed for max*.
    AppMetricRules<T> rules;
    rules.maxStarTable = table.data();
    rules.maxStarTableLength = 3;
    std::vector<T> rounded, maxima, maxStars;
    for (int i = 0; i < count; ++i) {
        rounded.push_back(roundToInteger(a[static_cast<std::size_t>(i)]));
        maxima.push_back(maxMetric(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]));
        maxStars.push_back(maxStarMetric(rules, a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]));
    }
    expectSameBits(bench.out<T>(0), rounded, "rounding");
    expectSameBits(bench.out<T>(1), maxima, "max");
    expectSameBits(bench.out<T>(2), maxStars, "max*");

    // The cases of the operators' own rules.
    const T* r = bench.out<T>(0);
    EXPECT_EQ(r[0], T(3));
    EXPECT_EQ(r[1], T(-3));
    EXPECT_EQ(r[2], T(0));
    EXPECT_TRUE(std::signbit(r[3]) && r[3] == T(0));
    const T* m = bench.out<T>(1);
    EXPECT_FALSE(std::signbit(m[5]));  // 0 against -0: the first
    EXPECT_TRUE(std::signbit(m[6]));   // -0 against 0: the first
    const T* s = bench.out<T>(2);
    // The table index is the difference cut to an integer, so 4 against 1.1 takes entry 2 and
    // gives 4.25.
    EXPECT_EQ(s[4], T(1.75));                    // equal operands: entry 0
    EXPECT_EQ(s[7], T(4) + T(0.25));             // difference 2.9: entry 2
    EXPECT_EQ(s[8], T(4));                       // difference 3, the length: nothing
}

TEST(AppOperatorCode, RoundingMaxAndMaxStarDouble) { roundingMaxAndMaxStar<double>(); }
TEST(AppOperatorCode, RoundingMaxAndMaxStarSingle) { roundingMaxAndMaxStar<float>(); }

// True-APP combining, the logarithm with a floor and normalisation, with the
// decoder's constants.
template <class T>
void trueAppOperators()
{
    const bool isDouble = sizeof(T) == 8;
    // Both limits keep the exponential finite: exp(600) is about 3.8e260 in double, exp(85) about
    // 8.2e36 in single.
    const T intMax = isDouble ? T(600) : T(85);
    const T floor = isDouble ? T(-740) : T(-100);
    // The exponentials are computed in double and then narrowed, for both precisions. The same
    // values go to the compiled code and to the simulation, so a bit difference cannot come from
    // the constants.
    const T intMaxExp = static_cast<T>(std::exp(static_cast<double>(intMax)));
    const T floorExp = static_cast<T>(std::exp(static_cast<double>(floor)));
    // In single, 0.99 of the maximum leaves a gap of about 3.4e36, less than exp(85), so adding
    // that term overflows. In double the gap is far larger than exp(600) and nothing saturates.
    const T big = std::numeric_limits<T>::max() * T(0.99);
    // Pairs 0 to 4 step b across both clamps, 6 and 7 add to a sum near the top of the range, and
    // 8 and 9 give the logarithm arguments at and below exp(floor).
    const std::vector<T> a = {T(2), T(2), T(2), T(2), T(2), T(2), big, big, floorExp, T(0)};
    const std::vector<T> b = {intMax + T(0.5), intMax, intMax - T(1), -intMax, -intMax - T(0.5), T(0.25),
                              intMax + T(1), intMax, T(-3), T(-3)};
    const int count = static_cast<int>(a.size());
    Bench bench = operatorBench<T>(count, 1);
    bench.generateWith<OperatorGen>(int8_t{1}, int32_t{0}, [count](OperatorGen& g) {
        g.forEach(count, [&](const auto& i) {
            g.emitCombine(g.in(0)[i], g.in(1)[i], g.out(0)[i]);
            g.emitLogWithFloor(g.in(0)[i], g.out(1)[i]);
            // Normalisation works in place, so b is first copied to the third output and the input
            // stays as it was for the combining.
            g.append(g.out(2)[i] = g.in(1)[i], kTestPath, __LINE__);
        });
        IdxRef zero = g.localIdxVar(g.sint32T(), "zero", 0, kTestPath, __LINE__);
        // Only the first four entries are normalised. Their maximum is IntMax + 0.5, so in double
        // they become 0, -0.5, -1.5 and -1200.5; the rest must still equal b.
        g.emitNormalize(g.out(2), 4, zero);
    });
    bench.compile();
    load(bench.in<T>(0), a);
    load(bench.in<T>(1), b);
    *bench.param<T>(2) = intMax;
    *bench.param<T>(3) = floor;
    *bench.param<T>(4) = intMaxExp;
    *bench.param<T>(5) = floorExp;
    bench.step();

    AppMetricRules<T> rules;
    rules.intMax = intMax;
    rules.floor = floor;
    rules.intMaxExp = intMaxExp;
    rules.floorExp = floorExp;
    // normalized starts as a copy of b, which lets the comparison also cover the entries past the
    // fourth.
    std::vector<T> sums, logs, normalized(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        sums.push_back(trueAppSum(rules, a[i], b[i]));
        logs.push_back(logWithFloor(rules, a[i]));
    }
    normalizeMetrics(normalized.data(), 4);
    expectSameBits(bench.out<T>(0), sums, "combine");
    expectSameBits(bench.out<T>(1), logs, "log");
    expectSameBits(bench.out<T>(2), normalized, "normalize");

    const T* s = bench.out<T>(0);
    EXPECT_EQ(s[0], T(2) + intMaxExp);                                         // above the clamp
    EXPECT_EQ(s[1], T(2) + static_cast<T>(std::exp(static_cast<double>(intMax))));  // at it: the exponential
    EXPECT_EQ(s[4], T(2) + T(1) / intMaxExp);                                  // below -IntMax
    if (!isDouble) {
        // The overflowing sum must stop at the largest float; an infinity would carry on into the
        // ratios.
        EXPECT_EQ(s[6], std::numeric_limits<float>::max());  // saturated
    }
    EXPECT_EQ(bench.out<T>(1)[8], floor);  // exactly exp(Floor)
    EXPECT_EQ(bench.out<T>(1)[9], floor);  // 0
}

TEST(AppOperatorCode, TrueAppOperatorsDouble) { trueAppOperators<double>(); }
TEST(AppOperatorCode, TrueAppOperatorsSingle) { trueAppOperators<float>(); }

// Normalisation of equal values gives zeros, of values all -1e30 gives
// -1e30 + 32768.
template <class T>
void normalization()
{
    // Two groups of three metrics lie in one vector, and the offset passed to emitNormalize
    // selects the group.
    const std::vector<T> values = {T(-5), T(-5), T(-5), T(-1e30), T(-1e30), T(-1e30)};
    Bench bench = operatorBench<T>(6, 1);
    bench.generateWith<OperatorGen>(int8_t{3}, int32_t{0}, [](OperatorGen& g) {
        g.forEach(6, [&](const auto& i) { g.append(g.out(0)[i] = g.in(0)[i], kTestPath, __LINE__); });
        IdxRef zero = g.localIdxVar(g.sint32T(), "zero", 0, kTestPath, __LINE__);
        IdxRef three = g.localIdxVar(g.sint32T(), "three", 3, kTestPath, __LINE__);
        g.emitNormalize(g.out(0), 3, zero);
        g.emitNormalize(g.out(0), 3, three);
    });
    bench.compile();
    load(bench.in<T>(0), values);
    bench.step();
    const T* y = bench.out<T>(0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(y[i], T(0));
    // The maximum -1e30 lies under the bound of -32768, so the group does not become zeros. The
    // 32768 added is lost in rounding at this size in both precisions, which keeps the values at
    // -1e30.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(y[i], T(-1e30) + T(32768));
}

TEST(AppOperatorCode, NormalizationDouble) { normalization<double>(); }
TEST(AppOperatorCode, NormalizationSingle) { normalization<float>(); }

}  // namespace
