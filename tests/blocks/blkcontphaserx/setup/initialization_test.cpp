// The search state a block builds from its own work vectors and run-time
// parameters, in double and single.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cpm_harness.h"
#include "runtime/demodulator_init.h"
#include "workvectors/work_vector_layout.h"

namespace {

template <class T>
const T* dworkData(CpmBlock& b, int index) {
    return static_cast<const T*>(b.dwork(index).buffer.data());
}

// M 4, L 3, P 2, h [1/4 3/4], prehistory 3 (memory state 15), offset 0.7.
CpmParams initParams() {
    return CpmParams().set(7, "3").set(12, "3").set(15, "[0.25 0.75]").set(8, "0.7").set(11,
                                                                                       "[1 1 1 1; 1 1 1 1; 0 0 0 0]");
}

template <class Real>
void checkInitialState(int inputType, void (*initialize)(SysObjAdaptorSFun*)) {
    CpmBlock b(initParams());
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(b.proposeInputType(0, inputType), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    initialize(b.block());
    ASSERT_TRUE(b.errors().empty());
    const int states = 2 * 16;
    const Real* metrics = dworkData<Real>(b, kPathMemMetric);
    for (int st = 0; st < states; ++st) {
        EXPECT_EQ(metrics[st], st == 15 ? Real(0) : Real(-1e7)) << st;
        EXPECT_EQ(dworkData<Real>(b, kTmpPMemMetric)[st], Real(-1e7));
    }
    EXPECT_EQ(*dworkData<std::int32_t>(b, kDecPathPos), -1);
    EXPECT_FALSE(*dworkData<bool>(b, kDecTBack));
    for (int counter : {kHCurrentIdx, kOutBuffTopIdx, kOutBuffBotIdx, kOutBuffDtAvail, kInBuffTopIdx, kInBuffBotIdx,
                        kInBuffDtAvail}) {
        EXPECT_EQ(*dworkData<std::int32_t>(b, counter), 0) << counter;
    }
    // Every branch of both index positions has a next state within range,
    // and its symbol.
    const Real* next = dworkData<Real>(b, kTrNxtPhase);
    for (int j = 0; j < 2 * states * 4; ++j) {
        EXPECT_TRUE(next[j] >= 0 && next[j] < states) << j;
    }
    EXPECT_EQ(dworkData<std::int32_t>(b, kTrInput)[4 * 7 + 2], 1);
}

TEST(CpmInitialization, DoubleBlock) {
    checkInitialState<double>(0, initializeDemodulatorDouble);
}

TEST(CpmInitialization, SingleBlock) {
    checkInitialState<float>(1, initializeDemodulatorSingle);
}

// The starting memory carries the dialog's phase offset: with one index the
// trellis of position 0 starts from the offsets as computed.
TEST(CpmInitialization, StartingMemoryCarriesThePhaseOffset) {
    CpmBlock b(initParams().set(15, "0.25"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    initializeDemodulatorDouble(b.block());
    EXPECT_NEAR(dworkData<double>(b, kPhase)[15], 0.7, 1e-15);
}

}  // namespace
