// The search state a block builds from its own work vectors and run-time
// parameters, in double and single.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cpm_harness.h"
#include "runtime/demodulator_init.h"
#include "workvectors/work_vector_layout.h"

namespace {

template <class T>
const T* dworkData(CpmBlock& b, int index) {
    return static_cast<const T*>(b.dwork(index).buffer.data());
}

// M 4, L 3, P 8, h [1/4 3/4], prehistory 3 (memory state 15), offset 0.7.
CpmParams initParams() {
    return CpmParams().set(7, "3").set(12, "3").set(15, "[0.25 0.75]").set(16, "8").set(8, "0.7").set(
        11, "[1 1 1 1; 1 1 1 1; 0 0 0 0]");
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
    const int states = 8 * 16;
    const Real* metrics = dworkData<Real>(b, kPathMemMetric);
    for (int st = 0; st < states; ++st) {
        EXPECT_EQ(metrics[st], st == 15 ? Real(0) : Real(-1e7)) << st;
        EXPECT_EQ(dworkData<Real>(b, kTmpPMemMetric)[st], Real(-1e7));
    }
    EXPECT_EQ(*dworkData<std::int32_t>(b, kDecPathPos), -1);
    EXPECT_FALSE(*dworkData<bool>(b, kDecTBack));
    for (int counter : {kHCurrentIdx, kOutBuffBotIdx, kInBuffTopIdx, kInBuffBotIdx, kInBuffDtAvail}) {
        EXPECT_EQ(*dworkData<std::int32_t>(b, counter), 0) << counter;
    }
    // The D zero decisions of the delay wait in the output buffer.
    EXPECT_EQ(*dworkData<std::int32_t>(b, kOutBuffDtAvail), 5);
    EXPECT_EQ(*dworkData<std::int32_t>(b, kOutBuffTopIdx), 5);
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

struct PreloadCase {
    const char* what;
    CpmParams params;
    bool frameBased;
    int inRows;
    int initLen;
};

// The decision delay waits in the output buffer as zero symbols: D in
// single-rate processing, D + 1 in multirate processing.
TEST(CpmInitialization, OutputBufferHoldsTheDecisionDelay) {
    const PreloadCase cases[] = {
        {"single-rate, D 5", CpmParams(), true, 8, 5},
        {"multirate, D 5", CpmParams().set(10, "2"), false, 1, 6},
        {"by frame, sample-based, D 3", CpmParams().set(10, "3").set(14, "3"), false, 1, 4},
    };
    for (const PreloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b(c.params);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeFrame(0, c.frameBased ? 1 : 0), "");
        ASSERT_EQ(b.proposeInputDims(0, {c.inRows, 1}), "");
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.setWorkWidths(), "");
        b.allocate();
        std::int32_t* buffer = static_cast<std::int32_t*>(b.record().dworks[kOutputBuff].buffer.data());
        for (int k = 0; k < b.dwork(kOutputBuff).width; ++k) {
            buffer[k] = 77;
        }
        EXPECT_EQ(b.call("mdlInitializeConditions"), "");
        EXPECT_EQ(*dworkData<std::int32_t>(b, kOutBuffDtAvail), c.initLen);
        EXPECT_EQ(*dworkData<std::int32_t>(b, kOutBuffTopIdx), c.initLen % b.dwork(kOutputBuff).width);
        EXPECT_EQ(*dworkData<std::int32_t>(b, kOutBuffBotIdx), 0);
        for (int k = 0; k < b.dwork(kOutputBuff).width; ++k) {
            EXPECT_EQ(buffer[k], k < c.initLen ? 0 : 77) << k;
        }
        EXPECT_EQ(b.dwork(kInitCondPtr).width, c.initLen);
    }
}

// A reset runs the initial conditions again: every table and counter is as
// after the first initialisation, whatever the run left in them.
TEST(CpmInitialization, AResetRebuildsEverything) {
    CpmSource source;
    source.frameSize = 8;
    auto model = buildCpmModel(initParams(), source);
    ASSERT_EQ(errorThrough(*model, sim::Stage::initialConditions), "");
    sim::Block& cpm = model->block("cpm");
    std::vector<std::vector<double>> first;
    for (int i = 0; i < cpm.numDWorks(); ++i) {
        first.push_back(cpm.dworkValues(i));
    }
    for (int i : {kPhase, kTrNxtPhase, kPathMemMetric, kPhState, kOutBuffDtAvail, kHCurrentIdx, kTapIdx}) {
        const auto& w = cpm.dwork(i);
        std::memset(cpm.dworkData(i), 0x3f, static_cast<std::size_t>(w.width) * (w.dataType == 0 ? 8 : 4));
    }
    model->resetBlock("cpm");
    for (int i = 0; i < cpm.numDWorks(); ++i) {
        EXPECT_EQ(cpm.dworkValues(i), first[static_cast<std::size_t>(i)]) << cpm.dwork(i).name;
    }
}

}  // namespace
