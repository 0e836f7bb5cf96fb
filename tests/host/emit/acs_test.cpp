// The first real user of outlined functions: an add-compare-select library
// function written as its generator describes it, called from a block's
// output function, against an add-compare-select step written here.
#include "fixture_bench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using fixture::Bench;
using fixture::Gen;

namespace {

// Builds an add-compare-select step as a generated library function, runs it from a small block
// and checks every step against a plain C++ version of the same arithmetic. A four-state trellis
// supplies the next-state and output tables as block parameters, while path metrics and traceback
// rows live in the block's work vectors. The block and the reference each carry their own metrics
// from step to step, so a difference in one step can show up again in later ones. Tables and
// starting metrics must be in place before the first step.
constexpr const char* kAcsPath = "tests/host/emit/acs";

// Describes the function's signature by argument position and emits its body through overloaded
// operators, so the C++ expressions in constructBody write C code and compute no metrics
// themselves. The positions in getInputType, getInputName, constructBody and the call in runAcs
// must all agree.
class AcsFcn : public SIGEMIT::LibGenerator {
public:
    AcsFcn(SIGEMIT::ConstructionFacade& owner, bool integerMetrics, const CG::Type* metric, const CG::Type* branch)
        : LibGenerator(owner), integer_(integerMetrics), metric_(metric), branch_(branch)
    {
    }
    std::string getFcnName() const override
    {
        auto* m = CG::TypeTools::scalarBase(metric_);
        auto* b = CG::TypeTools::scalarBase(branch_);
        // Both type names go into the function name, so different metric and branch types give
        // different names; runAcs searches the generated C for this prefix.
        if (integer_) return "ACS_fxp_" + fixptTypeShortName(m) + "_" + fixptTypeShortName(b);
        return "ACS_" + floatTypeSymbol(m) + "_" + floatTypeSymbol(b);
    }
    int getNumInputs() const override { return 11; }
    const CG::Type* getInputType(int i) const override
    {
        // Array arguments are pointers to matrices of unknown size, which is why the body
        // dereferences them and the caller passes addresses.
        auto arr = [&](const CG::Type* t) { return pointerT(staticUnknownMatrixT(t)); };
        switch (i) {
        case 0: case 2: return sint32T();
        case 1: case 4: return arr(metric_);
        case 3: return arr(branch_);
        case 5: case 6: case 8: case 9: return arr(uint32T());
        case 7: return arr(sint32T());
        default: return metric_;
        }
    }
    std::string getInputName(int i) const override
    {
        static const char* names[] = {"numStates", "pTempMetric", "alpha", "pBMet", "pStateMet", "pTbState",
                                      "pTbInput", "pTbPtr", "pNxtSt", "pEncOut", "maxValue"};
        return names[i];
    }
    int getNumOutputs() const override { return 1; }
    const CG::Type* getOutputType(int) const override { return sint32T(); }
    std::string getOutputName(int) const override { return "minstate"; }

    void constructBody() override
    {
        const char* p = kAcsPath;
        auto numStates = getInputIdxRef(0);
        auto pTempMetric = derefToRef(getInputNumRef(1));
        auto alpha = getInputIdxRef(2);
        auto pBMet = derefToRef(getInputNumRef(3));
        auto pStateMet = derefToRef(getInputNumRef(4));
        // Declaring IdxRef rather than auto makes the stored words read as indices, with C's
        // integer arithmetic instead of the fixed-point rules.
        IdxRef pTbState = derefToRef(getInputNumRef(5));
        IdxRef pTbInput = derefToRef(getInputNumRef(6));
        IdxRef pTbPtr = derefToRef(getInputNumRef(7));
        IdxRef pNxtSt = derefToRef(getInputNumRef(8));
        auto pEncOut = derefToRef(getInputNumRef(9));
        auto maxValue = getInputNumRef(10);
        auto minstate = getOutputIdxRef(0);
        auto stateIdx = localIdxVar(sint32T(), "stateIdx");
        auto renorm = localNumVar(metric_, "renorm");
        // The modes in force are saved here and put back at the end of the body, so the floor and
        // saturate settings apply to this function's arithmetic alone.
        auto savedR = getNumRoundingMode();
        auto savedO = getNumOverflowMode();
        setNumRoundingMode(FXP_ROUND_FLOOR);
        setNumOverflowMode(FXP_OVERFLOW_SATURATE);
        // Starting at maxValue makes it the ceiling: a path is taken only if its sum is strictly
        // below it. If no path is, every metric ends up zero and minstate is the last state.
        append(renorm = maxValue, p, 1);
        beginCFor(stateIdx = 0, stateIdx < numStates, ++stateIdx, p, 2);
        append(pTempMetric[stateIdx] = renorm, p, 3);
        endCFor(p, 4);
        beginCFor(stateIdx = 0, stateIdx < numStates, ++stateIdx, p, 5);
        {
            auto currmetric = localNumVar(metric_, "currmetric");
            append(currmetric = pStateMet[stateIdx], p, 6);
            auto inpIdx = localIdxVar(sint32T(), "inpIdx");
            beginCFor(inpIdx = 0, inpIdx < alpha, ++inpIdx, p, 7);
            auto offsetIdx = localIdxVar(sint32T(), "offsetIdx");
            auto nextStateIdx = localIdxVar(sint32T(), "nextStateIdx");
            auto sum = localNumVar(metric_, "currMetPlusBranchMet");
            // The tables hold all states for input 0, then all for input 1: with 4 states, input 1
            // and state 2 give entry 6.
            append(offsetIdx = inpIdx * numStates + stateIdx, p, 8);
            append(nextStateIdx = pNxtSt[offsetIdx], p, 9);
            append(sum = currmetric + cast(pBMet[pEncOut[offsetIdx]], metric_), p, 10);
            // The strict comparison keeps the first path found on a tie, which is the one from the
            // lower state.
            beginIf(sum < pTempMetric[nextStateIdx], p, 11);
            auto tmpIdx = localIdxVar(sint32T(), "tmpIdx");
            // Each traceback pointer value selects a row of numStates entries: pointer 2 and next
            // state 3 give 4 * 2 + 3 = 11. The pointer must stay within the rows the caller
            // allocated.
            append(tmpIdx = numStates * pTbPtr[0] + nextStateIdx, p, 12);
            append(pTbState[tmpIdx] = stateIdx, p, 13);
            append(pTbInput[tmpIdx] = inpIdx, p, 14);
            append(pTempMetric[nextStateIdx] = sum, p, 15);
            // Only an accepted sum can lower the minimum, so after the loops renorm equals the
            // smallest entry of pTempMetric.
            beginIf(pTempMetric[nextStateIdx] < renorm, p, 16);
            append(renorm = pTempMetric[nextStateIdx], p, 17);
            endIf(p, 18);
            endIf(p, 19);
            endCFor(p, 20);
        }
        endCFor(p, 21);
        append("Update (and renormalize) state metrics, then find ", p, 22);
        append(" minimum metric state for start of traceback", p, 23);
        append(minstate = 0, p, 24);
        beginCFor(stateIdx = 0, stateIdx < numStates, ++stateIdx, p, 25);
        auto tmpVal = localNumVar(metric_, "tmpVal");
        // Subtracting the minimum brings the best state to zero and stops the metrics growing from
        // step to step. The old metrics are overwritten only now, since the loop above still had
        // to read them.
        append(tmpVal = pTempMetric[stateIdx] - renorm, p, 26);
        append(pStateMet[stateIdx] = tmpVal, p, 27);
        // With no early exit, the highest-numbered state wins when several reach zero.
        beginIf(tmpVal == 0, p, 28);
        append(minstate = stateIdx, p, 29);
        endIf(p, 30);
        endCFor(p, 31);
        setNumRoundingMode(savedR);
        setNumOverflowMode(savedO);
    }

private:
    // Affects only the function's name; the arithmetic follows from the two types.
    bool integer_;
    const CG::Type* metric_;
    const CG::Type* branch_;
};

// The same step in C++ (integer metrics, saturating adds are not reached here).
template <class M, class Bm>
int32_t acsReference(int32_t S, std::vector<M>& temp, int32_t A, const std::vector<Bm>& bm, std::vector<M>& state,
                     std::vector<uint32_t>& tbState, std::vector<uint32_t>& tbInput, int32_t tbPtr, const std::vector<uint32_t>& next,
                     const std::vector<uint32_t>& out, M maxValue)
{
    M renorm = maxValue;
    for (int s = 0; s < S; ++s) temp[s] = renorm;
    for (int s = 0; s < S; ++s) {
        M cur = state[s];
        for (int a = 0; a < A; ++a) {
            int off = a * S + s;
            int ns = static_cast<int>(next[off]);
            // Small integer types are promoted to int in the addition, so the outer cast brings
            // the sum back to the metric's width.
            M sum = static_cast<M>(cur + static_cast<M>(bm[out[off]]));
            if (sum < temp[ns]) {
                int t = S * tbPtr + ns;
                tbState[t] = static_cast<uint32_t>(s);
                tbInput[t] = static_cast<uint32_t>(a);
                temp[ns] = sum;
                if (temp[ns] < renorm) renorm = temp[ns];
            }
        }
    }
    int32_t minstate = 0;
    for (int s = 0; s < S; ++s) {
        M v = static_cast<M>(temp[s] - renorm);
        state[s] = v;
        // In the second step of runAcs, temp is {2, 8, 2, 4} and renorm 2, so state becomes {0, 6,
        // 0, 2} and minstate is 2, not 0.
        if (v == 0) minstate = s;
    }
    return minstate;
}

// Rate-1/2, 4-state trellis (7, 5): next state and output of (state, input).
void trellis(std::vector<uint32_t>& next, std::vector<uint32_t>& out)
{
    const int S = 4;
    next.assign(2 * S, 0);
    out.assign(2 * S, 0);
    for (int s = 0; s < S; ++s)
        for (int a = 0; a < 2; ++a) {
            // The input bit sits above the two state bits, and the shift drops the oldest: state 2
            // with input 1 gives reg 6, next state 3 and output 1.
            int reg = (a << 2) | s;
            int o1 = __builtin_parity(reg & 7), o2 = __builtin_parity(reg & 5);
            next[a * S + s] = static_cast<uint32_t>(reg >> 1);
            out[a * S + s] = static_cast<uint32_t>((o1 << 1) | o2);
        }
}

template <class M, class Bm>
void runAcs(int metricId, int branchId, const CG::ScalarType* metricT, const CG::ScalarType* branchT, bool integer)
{
    const int S = 4, D = 3;
    std::vector<uint32_t> next, out;
    trellis(next, out);
    Bench b("acsblk", {{branchId, 4, "", false, branchT}}, {{6, 1}},
            {{metricId, S, "tempMetric", false, metricT}, {metricId, S, "stateMetric", false, metricT}, {7, S * (D + 1), "tbState"},
             {7, S * (D + 1), "tbInput"}, {6, 1, "tbPtr"}},
            {{7, 2 * S, "StateVec"}, {7, 2 * S, "OutputVec"}});
    b.generate([&](Gen& g) {
        AcsFcn acs(g, integer, metricT, branchT);
        auto minstate = g.getOutputIdxRef(0);
        // Work vectors and parameters are picked by their position in the Bench constructor, so
        // reordering either list means changing this call. The ceiling of 100 must match the one
        // given to acsReference.
        g.append(minstate[0] = acs.callOutlineIdxVal(g.idxConst(S, g.sint32T()), g.addressOf(g.getDWorkNumRef(0)), g.idxConst(2, g.sint32T()),
                                                     g.addressOf(g.getInputNumRef(0)), g.addressOf(g.getDWorkNumRef(1)),
                                                     g.addressOf(g.getDWorkNumRef(2)), g.addressOf(g.getDWorkNumRef(3)),
                                                     g.addressOf(g.getDWorkNumRef(4)), g.addressOf(g.getParamNumRef(0)),
                                                     g.addressOf(g.getParamNumRef(1)), g.numConst(100, metricT)),
                 "tests/host/emit/decoder", 1);
    });
    EXPECT_NE(b.c().find(integer ? "ACS_fxp_" : "ACS_d_"), std::string::npos);
    b.compile();
    std::copy(next.begin(), next.end(), b.param<uint32_t>(0));
    std::copy(out.begin(), out.end(), b.param<uint32_t>(1));
    // The 100s equal the ceiling, so no path leaves states 1 to 3 in the first step and decoding
    // starts from state 0.
    std::vector<M> temp(S), state = {0, 100, 100, 100};
    std::copy(state.begin(), state.end(), b.dwork<M>(1));
    // Whole buffers are compared, including entries no path has written yet, so the block's work
    // vectors must start at zero as these do.
    std::vector<uint32_t> tbState(S * (D + 1)), tbInput(S * (D + 1));
    // Each row is one step's branch metrics, indexed by the trellis output value 0 to 3.
    const Bm frames[4][4] = {{0, 2, 2, 4}, {2, 0, 4, 2}, {4, 2, 2, 0}, {2, 2, 0, 4}};
    for (int step = 0; step < 4; ++step) {
        std::vector<Bm> bm(frames[step], frames[step] + 4);
        std::copy(bm.begin(), bm.end(), b.in<Bm>(0));
        b.dwork<int32_t>(4)[0] = step % (D + 1);
        b.step();
        int32_t want = acsReference<M, Bm>(S, temp, 2, bm, state, tbState, tbInput, step % (D + 1), next, out, static_cast<M>(100));
        EXPECT_EQ(b.out<int32_t>(0)[0], want) << step;
        // Exact comparison suits the double run too, because the metrics are small whole numbers.
        for (int s = 0; s < S; ++s) EXPECT_EQ(b.dwork<M>(1)[s], state[s]) << "step " << step << " state " << s;
        for (int k = 0; k < S * (D + 1); ++k) EXPECT_EQ(b.dwork<uint32_t>(2)[k], tbState[k]) << "step " << step << " row entry " << k;
    }
}

TEST(EmitAcs, DoubleMetrics) { runAcs<double, double>(0, 0, CG::TypeFactory::doubleT(), CG::TypeFactory::doubleT(), false); }

TEST(EmitAcs, FixedPointMetrics)
{
    // The C++ types must match the width and signedness of the fixed-point types, as raw storage
    // is copied; with no fraction bits, the stored integers are the values themselves.
    runAcs<int16_t, uint8_t>(9, 10, CG::TypeFactory::fixedT(true, 16, 0), CG::TypeFactory::fixedT(false, 8, 0), true);
}

}  // namespace
