// The generated add-compare-select function, compiled with the system
// compiler, against the simulation's step on random trellises and metrics
// drawn from a few values, so equal candidates and equal metrics are common.
#include "acs/AddCompareSelect.h"
#include "acs_codegen/AcsFcnCall.h"
#include "fixture_bench.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using fixture::Bench;
using fixture::Gen;

namespace {

constexpr int kStates = 8;
constexpr int kSymbols = 4;   // input symbols per state
constexpr int kOutputs = 8;   // output symbols
constexpr int kRows = 4;      // traceback rows

// Overloads on the metric type, so that compareWithSimulation can call the matching variant under
// one name.
int32_t simulationAcs(int32_t S, const double* bm, double* tmp, double* sm, uint32_t* ts, uint32_t* ti,
                      const int32_t* p, const uint32_t* o, const uint32_t* nx, int32_t A, const double* mx)
{
    return addCompareSelectDouble(S, bm, tmp, sm, ts, ti, p, o, nx, A, mx);
}
int32_t simulationAcs(int32_t S, const float* bm, float* tmp, float* sm, uint32_t* ts, uint32_t* ti,
                      const int32_t* p, const uint32_t* o, const uint32_t* nx, int32_t A, const float* mx)
{
    return addCompareSelectSingle(S, bm, tmp, sm, ts, ti, p, o, nx, A, mx);
}
int32_t simulationAcs(int32_t S, const int32_t* bm, int32_t* tmp, int32_t* sm, uint32_t* ts, uint32_t* ti,
                      const int32_t* p, const uint32_t* o, const uint32_t* nx, int32_t A, const int32_t* mx)
{
    return addCompareSelectInt32(S, bm, tmp, sm, ts, ti, p, o, nx, A, mx);
}

// typeId selects the metric type for both the generator and the block's ports, integer is handed
// to acsFcnCall, and name is the generated function that must appear in the code.
struct Case {
    int typeId;
    bool integer;
    const char* name;
};

// Generates and compiles a block around one call of the function, then runs it for 40 steps beside
// the simulation. Each side carries its own metrics and rings from step to step, so a difference
// in one step can also show in later ones.
template <class M>
void compareWithSimulation(const Case& c, M maxValue, const std::vector<M>& metricValues, unsigned seed)
{
    const CG::ScalarType* t = CG::TypeFactory::builtinForId(c.typeId);
    // The order of these lists fixes the indices used below: work vectors 0 to 4 are the temporary
    // metrics, state metrics, two rings and the row pointer; parameters 0 and 1 are next states
    // and output symbols.
    Bench b("acs", {{c.typeId, kOutputs}}, {{6, 1}},
            {{c.typeId, kStates, "tempMetric"}, {c.typeId, kStates, "stateMetric"}, {7, kStates * kRows, "tbState"},
             {7, kStates * kRows, "tbInput"}, {6, 1, "tbPtr"}},
            {{7, kStates * kSymbols, "StateVec"}, {7, kStates * kSymbols, "OutputVec"}});
    b.generate([&](Gen& g) {
        acsFcnCall acs(g, c.integer, t, t);
        auto minstate = g.getOutputIdxRef(0);
        g.append(minstate[0] = acs.callOutlineIdxVal(
                     g.idxConst(kStates, g.sint32T()), g.addressOf(g.getDWorkNumRef(0)), g.idxConst(kSymbols, g.sint32T()),
                     g.addressOf(g.getInputNumRef(0)), g.addressOf(g.getDWorkNumRef(1)), g.addressOf(g.getDWorkNumRef(2)),
                     g.addressOf(g.getDWorkNumRef(3)), g.addressOf(g.getDWorkNumRef(4)), g.addressOf(g.getParamNumRef(0)),
                     g.addressOf(g.getParamNumRef(1)), g.numConst(static_cast<double>(maxValue), t)),
                 "tests/blocks/acs_codegen", __LINE__);
    });
    // Looks at the source before compiling it, and prints it when the function is missing.
    ASSERT_NE(b.c().find(std::string("static int32_t ") + c.name + "("), std::string::npos) << b.c();
    ASSERT_NE(b.c().find("/* toolbox/comm/src/sfun/include/cgsharedacssfcncache:"), std::string::npos);
    b.compile();

    std::mt19937 rng(seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<uint32_t> next(kStates * kSymbols), outs(kStates * kSymbols);
    for (auto& v : next) v = static_cast<uint32_t>(pick(kStates));
    for (auto& v : outs) v = static_cast<uint32_t>(pick(kOutputs));
    // The trellis is set once and holds for all 40 steps; only metrics and the row change.
    std::copy(next.begin(), next.end(), b.param<uint32_t>(0));
    std::copy(outs.begin(), outs.end(), b.param<uint32_t>(1));

    std::vector<M> temp(kStates), state(kStates);
    // These rings start at zero, and the comparison covers rows not yet written, so the block's
    // rings must start at zero too.
    std::vector<uint32_t> tbState(kStates * kRows), tbInput(kStates * kRows);
    // Decoding starts in state 0. The others sit at the ceiling, and a sum from there, such as
    // 32767 + 0, is not below the ceiling and so is not accepted.
    for (int s = 0; s < kStates; ++s) state[s] = s == 0 ? M(0) : maxValue;
    std::copy(state.begin(), state.end(), b.dwork<M>(1));

    for (int step = 0; step < 40; ++step) {
        std::vector<M> bm(kOutputs);
        for (auto& v : bm) v = metricValues[pick(metricValues.size())];
        if (step % 10 == 9)  // now and then a whole state row at one metric
            for (int s = 0; s < kStates; ++s) state[s] = b.dwork<M>(1)[s] = metricValues[pick(metricValues.size())];
        std::copy(bm.begin(), bm.end(), b.in<M>(0));
        // Rows go round 0, 1, 2, 3, so each is overwritten ten times in the 40 steps.
        const int32_t row = step % kRows;
        b.dwork<int32_t>(4)[0] = row;
        b.step();
        const int32_t want = simulationAcs(kStates, bm.data(), temp.data(), state.data(), tbState.data(), tbInput.data(),
                                           &row, outs.data(), next.data(), kSymbols, &maxValue);
        // Results are compared exactly, also for floating point, so the generated code has to do
        // the same arithmetic as the simulation and not merely come close.
        ASSERT_EQ(b.out<int32_t>(0)[0], want) << c.name << " step " << step;
        for (int s = 0; s < kStates; ++s) {
            ASSERT_EQ(b.dwork<M>(0)[s], temp[s]) << c.name << " step " << step << " temp " << s;
            ASSERT_EQ(b.dwork<M>(1)[s], state[s]) << c.name << " step " << step << " state " << s;
        }
        // All 32 entries are compared, not just the current row, so that a write to a wrong row is
        // noticed.
        for (int i = 0; i < kStates * kRows; ++i) {
            ASSERT_EQ(b.dwork<uint32_t>(2)[i], tbState[i]) << c.name << " step " << step << " tbState " << i;
            ASSERT_EQ(b.dwork<uint32_t>(3)[i], tbInput[i]) << c.name << " step " << step << " tbInput " << i;
        }
        // The step reads the row pointer and must leave it as it was.
        ASSERT_EQ(b.dwork<int32_t>(4)[0], row);
    }
}

TEST(AcsFcnCall, DoubleEqualsTheSimulationStep)
{
    // With the largest double as ceiling, sums from reached states are accepted freely. 1.0 is
    // listed twice to be drawn more often and make ties likelier.
    for (unsigned seed : {1u, 2u, 3u})
        compareWithSimulation<double>({0, false, "ACS_d_d"}, std::numeric_limits<double>::max(),
                                      {0.0, 0.25, 1.0, 1.0, 4.0, 2.5e-3, 3.0}, seed);
    // a low ceiling: candidates at or above it are never accepted
    compareWithSimulation<double>({0, false, "ACS_d_d"}, 5.0, {0.0, 1.0, 2.0, 5.0, 7.5}, 4);
}

TEST(AcsFcnCall, SingleEqualsTheSimulationStep)
{
    for (unsigned seed : {1u, 2u, 3u})
        compareWithSimulation<float>({1, false, "ACS_r_r"}, std::numeric_limits<float>::max(),
                                     {0.0f, 0.1f, 1.0f, 1.0f, 4.0f, 0.3f}, seed);
    // The metric 3 equals the ceiling, so even from a state at 0 the sum 0 + 3 is discarded.
    compareWithSimulation<float>({1, false, "ACS_r_r"}, 3.0f, {0.0f, 1.0f, 2.0f, 3.0f}, 4);
}

TEST(AcsFcnCall, Int32EqualsTheSimulationStep)
{
    // The ceiling of 32767 is far from the int32 limit: the largest sum, 32767 + 7 = 32774, does
    // not wrap.
    for (unsigned seed : {1u, 2u, 3u})
        compareWithSimulation<int32_t>({6, true, "ACS_fxp_s32_s32"}, 32767, {0, 1, 1, 2, 3, 7}, seed);
    // Of these metrics, 4 and 6 cannot be accepted from any state, as 0 + 4 already meets the
    // ceiling.
    compareWithSimulation<int32_t>({6, true, "ACS_fxp_s32_s32"}, 4, {0, 1, 2, 4, 6}, 4);
}

}  // namespace
