// Contents the generated initialize function gives the work vectors, read
// from the generated side after it ran: the starting state of a prehistory,
// the next states with one phase state, the priming order, and the decision
// delay.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "demod_run.h"
#include "workvectors/work_vector_layout.h"

namespace {

using cpmtest::CpmScheme;

struct Initialized {
    std::unique_ptr<sim::Model> model;
    std::unique_ptr<emit::SimParity> parity;

    explicit Initialized(const CpmScheme& s, int traceback = 4) {
        model = cpmtest::demodModel(cpmtest::schemeParams(s, traceback), std::vector<std::complex<double>>(24), {});
        parity = std::make_unique<emit::SimParity>(*model, "cpm");
        const emit::Difference d = parity->checkInitialization();
        EXPECT_FALSE(d.found) << d.describe();
    }
    template <class T>
    const T* work(int index) {
        return static_cast<const T*>(parity->generatedStorage().dworks[static_cast<std::size_t>(index)].data);
    }
};

// h 1/4 on the grid of P 8; h 2 on the grid of P 1.
CpmScheme quaternaryL3(int p, std::vector<int> prehistory, double h = 0.25) {
    CpmScheme s;
    s.m = 4;
    s.l = 3;
    s.p = p;
    s.h = {h};
    s.q = cpmtest::raisedCosine(3);
    s.prehistory = std::move(prehistory);
    return s;
}

// M 4, L 3: all most-negative symbols are pattern 0, all most-positive
// K - 1 = 15, and the single value 3 stands for both symbols (15).
TEST(CpmGeneratedInitializeCases, PrehistoryGivesTheStartingState) {
    const struct {
        std::vector<int> prehistory;
        int state;
    } cases[] = {{{-3, -3}, 0}, {{3, 3}, 15}, {{3}, 15}, {{1, -3}, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Initialized init(quaternaryL3(8, c.prehistory));
        const double* metrics = init.work<double>(kPathMemMetric);
        for (int st = 0; st < 8 * 16; ++st) {
            EXPECT_EQ(metrics[st], st == c.state ? 0.0 : -1e7) << st;
        }
    }
}

// With one phase state the next state is the pattern part alone:
// u M^(L-2) + (m div M) for symbol u from memory state m.
TEST(CpmGeneratedInitializeCases, OnePhaseStateLeavesThePatternPart) {
    Initialized init(quaternaryL3(1, {1}, 2.0));
    const double* next = init.work<double>(kTrNxtPhase);
    for (int m = 0; m < 16; ++m) {
        for (int u = 0; u < 4; ++u) {
            EXPECT_EQ(next[m * 4 + u], u * 4 + m / 4) << m << " " << u;
        }
    }
}

// Priming feeds the memory values oldest first: "ModInVec" holds the last
// branch's scaled memory reversed.
TEST(CpmGeneratedInitializeCases, PrimingReversesTheMemory) {
    Initialized init(quaternaryL3(8, {1}));
    const double* modInVec = init.work<double>(kModInVec);
    const double* tmpInitData = init.work<double>(kTmpInitData);
    EXPECT_EQ(modInVec[0], tmpInitData[1]);
    EXPECT_EQ(modInVec[1], tmpInitData[0]);
    EXPECT_EQ(tmpInitData[0], 3 * 0.25);  // the last state's memory: 3, 3
}

// The generated pulse filter, read from the last branch the initialisation
// built (M 2, L 2, P 4, h 1/2, sps 4, three filter rows so Q 2): the priming
// symbol x on a zeroed delay line wrote x times tap 0 at "OutBuff" 0 to 3,
// the branch symbol u then u tap 0 + x tap 1 at 4 to 7, and both ring
// positions are back at 0.
TEST(CpmGeneratedInitializeCases, PulseFilterFillsTheOutputRingInHalves) {
    CpmScheme s;
    s.l = 2;
    s.p = 4;
    s.q = cpmtest::raisedCosine(2);
    Initialized init(s);
    const std::vector<double> filter = cpmtest::pulseFilter<double>(s.q, 2, 4);
    const double* outBuff = init.work<double>(kOutBuff);
    const double x = 1 * 0.5;  // the last state's memory symbol times h
    const double u = 1 * 0.5;  // the last branch's symbol times h
    for (int k = 0; k < 4; ++k) {
        const double* column = filter.data() + 3 * k;
        EXPECT_EQ(outBuff[k], x * column[0] + 0.0 * column[1]) << k;
        EXPECT_EQ(outBuff[4 + k], (u * column[0] + x * column[1]) + 0.0 * column[2]) << k;
    }
    EXPECT_EQ(*init.work<std::int32_t>(kWrIdx), 0);
    EXPECT_EQ(*init.work<std::int32_t>(kRdIdx), 0);
    EXPECT_EQ(*init.work<std::int32_t>(kTapIdx), 0);
}

// D 1 single-rate: one zero decision waits; the search is reset.
TEST(CpmGeneratedInitializeCases, DecisionDelayOfOne) {
    Initialized init(CpmScheme(), 1);
    EXPECT_EQ(*init.work<std::int32_t>(kOutBuffDtAvail), 1);
    EXPECT_EQ(*init.work<std::int32_t>(kOutBuffTopIdx), 1);
    EXPECT_EQ(*init.work<std::int32_t>(kDecPathPos), -1);
    EXPECT_EQ(*init.work<std::int32_t>(kHCurrentIdx), 0);
}

}  // namespace
