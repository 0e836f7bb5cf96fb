// The floating shift-register steps the frame decoder runs (the vector double
// step where the processor has AVX2, the float step) against the plain scalar
// step, bit for bit: state and temporary metrics, every ring entry and the best
// state, step after step, over trellises K = 3 to 11, one to five code bits,
// noisy metrics, ties, candidates at and above the ceiling, signed zeros (the
// smallest candidate a -0 or a +0), infinities and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "DoubleShiftStep.h"
#include "ShiftRegisterEncoder.h"
#include "ShiftRegisterPath.h"
#include "vitdec/DecoderState.h"

namespace vittest {
namespace {

enum class Values { noisy, ties, ceiling, signedZeros, specials, nanCeiling, infCeiling };

struct StepCase {
    int32_t constraintLength;
    int32_t n;
    Values values;
    bool single; // float metrics
    bool codeTable; // outputs of a real code, else random output symbols
};

std::string caseName(const ::testing::TestParamInfo<StepCase>& info)
{
    static const char* names[] = {"noisy", "ties", "ceiling", "signedZeros", "specials", "nanCeiling", "infCeiling"};
    const StepCase& c = info.param;
    return "K" + std::to_string(c.constraintLength) + "_n" + std::to_string(c.n) + "_" +
           names[static_cast<int>(c.values)] + (c.single ? "_single" : "_double") + (c.codeTable ? "_code" : "");
}

// The NaN that x86 arithmetic produces itself, so that results never depend on
// which of two NaN operands an addition passes on.
template <typename M>
M defaultNan()
{
    return -std::numeric_limits<M>::quiet_NaN();
}

template <typename M>
bool sameBits(M a, M b)
{
    return std::memcmp(&a, &b, sizeof(M)) == 0;
}

template <typename M>
class Generator {
public:
    Generator(Values values, uint32_t seed) : values_(values), rng_(seed) {}

    M ceiling() const
    {
        switch (values_) {
        case Values::ceiling: return M(6);
        case Values::nanCeiling: return defaultNan<M>();
        case Values::infCeiling: return std::numeric_limits<M>::infinity();
        default: return std::numeric_limits<M>::max();
        }
    }

    M value()
    {
        switch (values_) {
        case Values::noisy: return static_cast<M>(std::uniform_real_distribution<double>(0.0, 12.0)(rng_));
        case Values::ties: return static_cast<M>(rng_() % 3);
        case Values::ceiling: return static_cast<M>(rng_() % 9) * M(0.75);
        case Values::signedZeros: {
            const M zerosFirst[] = {M(0), -M(0), -M(0), M(1), M(2)};
            return zerosFirst[rng_() % 5];
        }
        default: break;
        }
        const M specials[] = {M(0),
                              -M(0),
                              M(1),
                              M(2.5),
                              -M(1.5),
                              std::numeric_limits<M>::infinity(),
                              -std::numeric_limits<M>::infinity(),
                              defaultNan<M>(),
                              std::numeric_limits<M>::max(),
                              std::numeric_limits<M>::denorm_min(),
                              M(1e30)};
        return specials[rng_() % (sizeof(specials) / sizeof(specials[0]))];
    }

    uint32_t below(uint32_t limit) { return rng_() % limit; }

private:
    Values values_;
    std::mt19937 rng_;
};

std::vector<uint32_t> outputTable(const StepCase& c, int32_t S, Generator<double>& pick)
{
    if (c.codeTable) {
        const std::vector<uint32_t> generators[] = {{}, {03}, {0171, 0133}, {0133, 0165, 0171}, {017, 013, 015, 011}};
        std::vector<uint32_t> g = generators[c.n];
        for (uint32_t& x : g) {
            x &= (1u << c.constraintLength) - 1u;
            x |= 1u << (c.constraintLength - 1); // every generator taps the current input
        }
        return ShiftRegisterEncoder(c.constraintLength, g).trellis().outputs;
    }
    std::vector<uint32_t> out(2 * static_cast<size_t>(S));
    for (uint32_t& x : out) {
        x = pick.below(1u << c.n);
    }
    return out;
}

template <typename M>
void compareSteps(const StepCase& c)
{
    const int32_t S = 1 << (c.constraintLength - 1);
    const int32_t symbols = 1 << c.n;
    const int32_t depth = 5;
    const int32_t ringSize = (depth + 1) * S;
    Generator<M> gen(c.values, 1234u + static_cast<uint32_t>(c.constraintLength * 8 + c.n));
    Generator<double> tableGen(Values::noisy, 99u + static_cast<uint32_t>(c.constraintLength));
    const std::vector<uint32_t> outputs = outputTable(c, S, tableGen);
    vitdec::ShiftBranches branches;
    branches.load(S, outputs.data());
    const M ceiling = gen.ceiling();

    // Reference and tested copies of every work vector, equal at the start.
    std::vector<M> bm(symbols), smRef(S), smNew(S), tempRef(S), tempNew(S);
    std::vector<uint32_t> stateRef(ringSize), inputRef(ringSize);
    for (int32_t i = 0; i < ringSize; ++i) {
        stateRef[i] = 0xDEAD0000u + static_cast<uint32_t>(i); // entries a step keeps stay visible
        inputRef[i] = 0xBEEF0000u + static_cast<uint32_t>(i);
    }
    std::vector<uint32_t> stateNew = stateRef, inputNew = inputRef;
    for (int32_t s = 0; s < S; ++s) {
        smRef[s] = smNew[s] = gen.value();
        tempRef[s] = tempNew[s] = gen.value();
    }

    const vitdec::DoubleShiftStep doubleStep(S, c.n, outputs.data());
    if (!c.single && !doubleStep.wide() && S >= 8) {
        GTEST_SKIP() << "no 256-bit vectors on this processor";
    }
    int32_t tbPtr = 0;
    for (int32_t step = 0; step < 60; ++step) {
        for (M& x : bm) {
            x = gen.value();
        }
        // With signed zeros and special values, also disturb some state metrics
        // (both copies alike): renormalisation would soon leave only +0.
        if (c.values == Values::signedZeros || c.values == Values::specials) {
            for (int32_t i = 0; i < S / 2; ++i) {
                const uint32_t s = gen.below(static_cast<uint32_t>(S));
                smRef[s] = smNew[s] = gen.value();
            }
        }
        const int32_t bestRef = vitdec::shiftStepScalar<M>(S, bm.data(), tempRef.data(), smRef.data(),
                                                           stateRef.data() + tbPtr * S, inputRef.data() + tbPtr * S,
                                                           branches, ceiling);
        int32_t bestNew = 0;
        if constexpr (std::is_same_v<M, double>) {
            bestNew = doubleStep.wide()
                          ? doubleStep.step(bm.data(), tempNew.data(), smNew.data(), stateNew.data(), inputNew.data(),
                                            tbPtr, ceiling)
                          : vitdec::shiftRegisterStep<M>(S, symbols, bm.data(), tempNew.data(), smNew.data(),
                                                         stateNew.data(), inputNew.data(), tbPtr, branches, ceiling);
        } else {
            bestNew = vitdec::shiftRegisterStep<M>(S, symbols, bm.data(), tempNew.data(), smNew.data(),
                                                   stateNew.data(), inputNew.data(), tbPtr, branches, ceiling);
        }
        ASSERT_EQ(bestNew, bestRef) << "step " << step;
        for (int32_t s = 0; s < S; ++s) {
            ASSERT_TRUE(sameBits(smNew[s], smRef[s]))
                << "state metric " << s << " at step " << step << ": " << smNew[s] << " vs " << smRef[s];
            ASSERT_TRUE(sameBits(tempNew[s], tempRef[s])) << "temporary metric " << s << " at step " << step;
        }
        ASSERT_EQ(stateNew, stateRef) << "ring predecessors at step " << step;
        ASSERT_EQ(inputNew, inputRef) << "ring inputs at step " << step;
        tbPtr = tbPtr < depth ? tbPtr + 1 : 0;
    }
}

class FloatingShiftStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FloatingShiftStep, EqualsScalarStepBitForBit)
{
    if (GetParam().single) {
        compareSteps<float>(GetParam());
    } else {
        compareSteps<double>(GetParam());
    }
}

std::vector<StepCase> stepCases()
{
    std::vector<StepCase> cases;
    const Values all[] = {Values::noisy,    Values::ties,       Values::ceiling,   Values::signedZeros,
                          Values::specials, Values::nanCeiling, Values::infCeiling};
    for (bool single : {false, true}) {
        for (Values v : all) {
            for (int32_t K = 3; K <= 9; ++K) {
                for (int32_t n : {2, 3}) {
                    cases.push_back({K, n, v, single, false});
                }
            }
            cases.push_back({7, 1, v, single, false});   // two metrics
            cases.push_back({7, 4, v, single, false});   // sixteen metrics, gathered
            cases.push_back({8, 5, v, single, false});
            cases.push_back({11, 2, v, single, false});  // the largest trellis of the route
            cases.push_back({7, 2, v, single, true});    // [171 133]
            cases.push_back({9, 3, v, single, true});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, FloatingShiftStep, ::testing::ValuesIn(stepCases()), caseName);

} // namespace
} // namespace vittest
