// Work vectors, run-time parameters and initial conditions of the decoder,
// through the simulator.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "decoder_harness.h"
#include "sim/errors.h"
#include "velshared/datatypes.h"

namespace {

// Initializes small models holding a decoder and inspects what the block registered: its work
// vectors in order, its run-time parameters, and the values held at start and after a reset. Work
// vectors are addressed by index, so the order checked by expectDWorks is what the later value
// tests rely on. Two closing tests call setWorkWidths on a bare block instead, filling in by hand
// the port and rate data that propagation would have supplied.
struct DWorkSpec {
    const char* name;
    int width;
    int type;
    int usage;
};

void expectDWorks(sim::Block& dec, const std::vector<DWorkSpec>& expected) {
    // Fatal, so that the loop cannot index past the expected list. It leaves only this helper,
    // though, and the calling test continues.
    ASSERT_EQ(dec.numDWorks(), static_cast<int>(expected.size()));
    for (int i = 0; i < dec.numDWorks(); ++i) {
        SCOPED_TRACE(expected[static_cast<std::size_t>(i)].name);
        const auto& d = dec.dwork(i);
        const DWorkSpec& e = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.name, e.name);
        EXPECT_EQ(d.orvIdentifier, e.name);
        EXPECT_EQ(d.orvTypeQualifier, "");
        EXPECT_EQ(d.orvStorageClass, 0);
        EXPECT_EQ(d.width, e.width);
        EXPECT_EQ(d.dataType, e.type);
        EXPECT_EQ(d.complexity, 0);
        EXPECT_EQ(d.usage, e.usage);
        EXPECT_EQ(d.resetForSignalSize, BS_VARIABLE_SIZE_STATE_KEEP);
    }
}

// A trellis of k = 1, n = 3, S = 4.
DecoderParams rateThird() {
    // Only n and the output table change; the next-state table keeps its default, since S and k
    // stay the same.
    return DecoderParams().set(1, "3").set(3, "[0 7; 3 4; 5 2; 6 1]");
}

TEST(DecoderWorkVectors, RegisteredNameForName) {
    auto model = buildModel(rateThird(), {6, 0, {}, {}});
    ASSERT_EQ(initializeError(*model), "");
    sim::Block& dec = model->block("dec");
    // bMetric has one entry per output symbol, 2^3 = 8, and the metric vectors one per state. The
    // 24 entries of tbState and tbInput are (D + 1) x S, that is 6 x 4.
    expectDWorks(dec, {
                          {"bMetric", 8, 6, 2},
                          {"stateMetric", 4, 6, 1},
                          {"tempMetric", 4, 6, 2},
                          {"tbState", 24, 7, 1},
                          {"tbInput", 24, 7, 1},
                          {"tbPtr", 1, 6, 1},
                          {"maxVal", 1, 6, 1},
                      });
    // The tables are flattened column by column, so the entry for state s and input u sits at s +
    // u x S. For state 1 and input 1 that is index 5, where OutputVec holds 4, as in row [3 4] of
    // the table.
    const std::vector<std::pair<const char*, std::vector<double>>> rtps = {
        {"StateVec", {0, 0, 1, 1, 2, 2, 3, 3}},
        {"OutputVec", {0, 3, 5, 6, 7, 4, 2, 1}},
    };
    for (int i = 0; i < 2; ++i) {
        const bsParamRec_tag* rtp = dec.runTimeParam(i);
        ASSERT_NE(rtp, nullptr);
        EXPECT_STREQ(rtp->name, rtps[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(rtp->dataTypeId, 7);
        EXPECT_EQ(dec.runTimeParamValues(i), rtps[static_cast<std::size_t>(i)].second);
    }
    EXPECT_TRUE(dec.record()->outputDimsRules.empty());
    EXPECT_FALSE(dec.record()->varSizeRuntimeChecker);
    EXPECT_TRUE(dec.record()->multipleExecInstances);
}

TEST(DecoderWorkVectors, PuncturedFrameAddsTheDepuncturingVectors) {
    auto model = buildModel(DecoderParams().set(12, "1").set(13, "[1; 1; 0; 1]"), {6, 1, {}, {}});
    ASSERT_EQ(initializeError(*model), "");
    sim::Block& dec = model->block("dec");
    // The first seven vectors keep their positions and the two extra ones follow. Both are 8 wide,
    // because 6 kept bits at 3 per period expand to two periods of 4. preDecodVect takes the type
    // of the input, here 1.
    expectDWorks(dec, {
                          {"bMetric", 4, 6, 2},
                          {"stateMetric", 4, 6, 1},
                          {"tempMetric", 4, 6, 2},
                          {"tbState", 24, 7, 1},
                          {"tbInput", 24, 7, 1},
                          {"tbPtr", 1, 6, 1},
                          {"maxVal", 1, 6, 1},
                          {"preDecodVect", 8, 1, 2},
                          {"expEraPuncVect", 8, 8, 1},
                      });
    // The puncture vector is appended as the third run-time parameter, so the two trellis tables
    // keep indices 0 and 1.
    const bsParamRec_tag* punc = dec.runTimeParam(2);
    ASSERT_NE(punc, nullptr);
    EXPECT_STREQ(punc->name, "PuncVec");
    EXPECT_EQ(punc->dataTypeId, 8);
    EXPECT_EQ(dec.runTimeParamValues(2), (std::vector<double>{1, 1, 0, 1}));
    EXPECT_STREQ(dec.runTimeParam(0)->name, "StateVec");
    EXPECT_STREQ(dec.runTimeParam(1)->name, "OutputVec");
}

TEST(DecoderWorkVectors, TracebackAgainstSymbolsPerFrame) {
    struct Case {
        const char* mode;
        const char* depth;
        int width;
        const char* error;
    };
    // A width of 12 is 6 symbols at n = 2, so mode 2 accepts a depth of 6 but not 7, while mode 1
    // accepts even 100. A width of 2 is a single symbol, where a depth of 2 gets its own id rather
    // than the general traceback one.
    const Case cases[] = {
        {"2", "7", 12, "comm:system:tracebackNotLENumSymb"},
        {"2", "6", 12, ""},
        {"1", "100", 12, ""},
        {"3", "2", 2, "comm:system:opModeNotContinuous"},
        {"3", "1", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " depth " << c.depth << " width " << c.width);
        auto model = buildModel(DecoderParams().set(8, c.mode).set(7, c.depth), {c.width, 0, {}, {}});
        EXPECT_EQ(initializeError(*model), c.error);
    }
}

// One symbol per frame in truncated or terminated mode: the refusal names
// the mode and the traceback depth, with their values.
TEST(DecoderWorkVectors, OneSymbolPerFrameNamesModeAndDepth) {
    auto model = buildModel(DecoderParams().set(8, "3").set(7, "2"), {2, 0, {}, {}});
    // Calls initialize directly, because the text and detail of the exception are needed as well
    // as its id.
    try {
        model->initialize();
        ADD_FAILURE() << "the model initialized";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:opModeNotContinuous");
        EXPECT_EQ(e.text(), "With one symbol per frame, Parameter 8 (Operation mode) must be 1 (continuous), or "
                            "Parameter 7 (D, traceback depth) must be 1.");
        EXPECT_EQ(e.detail(), "parameter 8 is 3, parameter 7 is 2, 1 symbol per frame");
    }
}

TEST(DecoderWorkVectors, FixedPointMetricsOfAScaledInput) {
    const int ufix3 = sysobj::host::registerFixptType(false, 3, 0);
    auto model = buildModel(DecoderParams().set(5, "3").set(6, "3").set(10, "2"), {4, ufix3, {}, {}});
    ASSERT_EQ(initializeError(*model), "");
    sim::Block& dec = model->block("dec");
    sysobj::host::DataTypeInfo branch;
    // Fixed-point types get their ids when registered, so the properties are looked up rather than
    // an id compared. The largest branch metric is 2 x (2^3 - 1) = 14, which fits in 4 unsigned
    // bits.
    ASSERT_TRUE(sysobj::host::findDataType(dec.dwork(0).dataType, branch));
    EXPECT_EQ(branch.wordLength, 4);
    EXPECT_FALSE(branch.isSigned);
    EXPECT_EQ(branch.fracLength, 0);
    // These are stateMetric, tempMetric and maxVal, which share one word length so that path sums
    // can move between them.
    for (int i : {1, 2, 6}) {
        sysobj::host::DataTypeInfo metric;
        ASSERT_TRUE(sysobj::host::findDataType(dec.dwork(i).dataType, metric));
        EXPECT_EQ(metric.wordLength, 16) << i;
        EXPECT_FALSE(metric.isSigned) << i;
    }
}

TEST(DecoderInitialConditions, StateZeroFreeOthersAtTheCeiling) {
    auto hard = buildModel(DecoderParams(), {4, 0, {}, {}});
    ASSERT_EQ(initializeError(*hard), "");
    sim::Block& dec = hard->block("dec");
    // Decoding starts from state 0: its metric is 0, and the others start at the ceiling so that
    // paths from them lose. The same ceiling is stored in maxVal.
    EXPECT_EQ(dec.dworkValues(1), (std::vector<double>{0, 32767, 32767, 32767}));
    EXPECT_EQ(dec.dworkValues(6), (std::vector<double>{32767}));
    EXPECT_EQ(dec.dworkValues(5), (std::vector<double>{0}));
    EXPECT_EQ(dec.dworkValues(3), std::vector<double>(24, 0.0));
    EXPECT_EQ(dec.dworkValues(4), std::vector<double>(24, 0.0));

    // A reset writes them again.
    auto* metrics = static_cast<std::int32_t*>(dec.dworkData(1));
    // Index 23 is the last entry, so a reset that cleared only part of the vector would show. The
    // casts must match the registered types, 6 as int32 and 7 as uint32.
    auto* ring = static_cast<std::uint32_t*>(dec.dworkData(3));
    metrics[0] = 5;
    ring[23] = 2;
    *static_cast<std::int32_t*>(dec.dworkData(5)) = 3;
    hard->resetBlock("dec");
    EXPECT_EQ(dec.dworkValues(1), (std::vector<double>{0, 32767, 32767, 32767}));
    EXPECT_EQ(dec.dworkValues(3), std::vector<double>(24, 0.0));
    EXPECT_EQ(dec.dworkValues(5), (std::vector<double>{0}));
}

TEST(DecoderInitialConditions, UnquantizedCeilingIsTheLargestFiniteValue) {
    struct Case {
        int type;
        double ceiling;
    };
    // With unquantized decisions the metrics take the type of the input, so the ceiling is FLT_MAX
    // for type 1 and DBL_MAX for type 0. Widening FLT_MAX to double is exact, which permits an
    // equality check.
    for (const Case& c : {Case{1, static_cast<double>(FLT_MAX)}, Case{0, DBL_MAX}}) {
        SCOPED_TRACE(c.type);
        auto model = buildModel(DecoderParams().set(5, "1"), {4, c.type, {}, {}});
        ASSERT_EQ(initializeError(*model), "");
        sim::Block& dec = model->block("dec");
        EXPECT_EQ(dec.dwork(1).dataType, c.type);
        EXPECT_EQ(dec.dwork(6).dataType, c.type);
        EXPECT_EQ(dec.dworkValues(6), (std::vector<double>{c.ceiling}));
        EXPECT_EQ(dec.dworkValues(1), (std::vector<double>{0, c.ceiling, c.ceiling, c.ceiling}));
    }
}

TEST(DecoderWorkVectors, VariableSizeRulesOnlyForVariableSizeOutput) {
    for (const char* mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        // Frames of 8 and 4 rows are 4 and 2 symbols, so the depth of 2 is legal for both sizes
        // and mode 2 initializes too.
        auto model = buildModel(DecoderParams().set(8, mode).set(7, "2"), {8, 0, {8, 4}, {}});
        ASSERT_EQ(initializeError(*model), "");
        const SysObjAdaptorSFun* rec = model->block("dec").record();
        ASSERT_EQ(rec->outputDimsRules.size(), 1u);
        EXPECT_EQ(rec->outputDimsRules[0]->outPort, 0);
        EXPECT_EQ(rec->outputDimsRules[0]->inputPorts, (std::vector<int>{0}));
        EXPECT_EQ(rec->signalSizesComputeType, 0);
        // The run-time check is installed only in mode 2, where a shorter frame could fall below
        // the traceback depth; continuous mode has no such limit.
        EXPECT_EQ(rec->varSizeRuntimeChecker, std::string(mode) == "2");
    }
}

TEST(DecoderWorkWidths, ContinuousSampleTimeRegistersNothing) {
    DecoderBlock d;
    ASSERT_EQ(d.registerAndCheck(), "");
    d.beginPropagation();
    d.record().rates.resize(1);
    // A period of 0 means continuous time. The refusal must come before any work vector is
    // registered, so the list is still empty afterwards.
    d.record().rates[0].period = 0.0;
    EXPECT_EQ(d.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");
    EXPECT_TRUE(d.record().dworks.empty());
}

TEST(DecoderWorkWidths, AllZeroPunctureVectorRejectedBeforeDividing) {
    DecoderBlock d(DecoderParams().set(12, "1").set(13, "[0; 0]"));
    ASSERT_EQ(d.registerAndCheck(), "");
    d.beginPropagation();
    // The size is written directly because proposeInputDims would already refuse this vector. The
    // type and a nonzero period are filled in as well, so that the puncture vector is what stops
    // setWorkWidths.
    d.record().inputs[0].numDims = 2;
    d.record().inputs[0].dims = {6, 1};
    d.record().inputs[0].dataType = 0;
    d.record().rates.resize(1);
    d.record().rates[0].period = 1.0;
    EXPECT_EQ(d.setWorkWidths(), "comm:system:puncVecAllZeros");
}

}  // namespace
