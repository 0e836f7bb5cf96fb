// Variable-size inputs: the combiner follows the current sizes at every
// step, writes only the current symbols, and refuses current sizes that do
// not fit together, each with its message.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "combiner_harness.h"
#include "sim/model_file.h"

namespace {

using Dims = std::vector<int>;

// Builds a complex source for frames up to maxDims. Entry i of current gives the dimensions in
// force at step i, so the tests list the maximum first and the size under test second. The
// generator is taken by reference, so a later call draws fresh values instead of repeating the
// earlier source.
sim::SourceSpec varSource(const Dims& maxDims, const std::vector<Dims>& current, std::mt19937& gen) {
    sim::SourceSpec s;
    s.complex = true;
    s.dims = maxDims;
    int n = 1;
    for (int d : maxDims) n *= d;
    s.frameSize = n;
    s.variableDims = current;
    std::normal_distribution<double> g(0.0, 1.0);
    // Four frames at the maximum size, more than the two steps taken by the tests that use it. For
    // {8, 2}, n is 16 and 64 samples are drawn.
    for (int i = 0; i < 4 * n; ++i) {
        s.re.push_back(g(gen));
        s.im.push_back(g(gen));
    }
    return s;
}

// The combiner tells its inputs apart by port, so the received signal must go to port 0 and the
// channel estimate to port 1. The caller owns the model and gets it uninitialized, which lets
// start-up errors surface inside the caller's own try block.
std::unique_ptr<sim::Model> varModel(const CombinerParams& p, const sim::SourceSpec& rx, const sim::SourceSpec& ch) {
    auto model = std::make_unique<sim::Model>("model");
    model->addSource("rx", rx);
    model->addSource("chan", ch);
    model->addBlock("comb", "blkspacetimerx", sim::literalParams(p.literals()));
    model->addSink("snk");
    model->connect("rx", 0, "comb", 0);
    model->connect("chan", 0, "comb", 1);
    model->connect("comb", 0, "snk", 0);
    return model;
}

}  // namespace

// Two antennas at rate 1 give one output per slot, so a step of 8 slots writes 8 values and a step
// of 4 writes 4. The second result is compared with a fixed-size run on the same data, and the
// rest of the buffer with what the first step left there.
TEST(OstbcCombinerVariableSize, ShrinkingFrameCombinesTheCurrentBlocksOnly) {
    std::mt19937 gen(4);
    const sim::SourceSpec rx = varSource({8, 2}, {{8, 2}, {4, 2}}, gen);
    const sim::SourceSpec ch = varSource({8, 2, 2}, {{8, 2, 2}, {4, 2, 2}}, gen);
    auto model = varModel(combinerCode(2, 1.0, 2), rx, ch);
    model->initialize();
    model->step();
    sim::Block& comb = model->block("comb");
    EXPECT_EQ(comb.currentOutputDims(0), (Dims{8, 1}));
    // The pointer is fetched once and used again after the second step, so the test relies on the
    // output buffer staying in place. The copy in first is needed because that step overwrites the
    // leading four values.
    const auto* y = static_cast<const creal_T*>(sysobj::bsGetOutputPortSignal(comb.record(), 0));
    const std::vector<creal_T> first(y, y + 8);
    model->step();
    EXPECT_EQ(comb.currentOutputDims(0), (Dims{4, 1}));

    // The same [4 x 2] frame through a fixed-size combiner.
    DirectCombiner fixed(combinerCode(2, 1.0, 2), {4, 2}, 0);
    ASSERT_EQ(fixed.error(), "");
    // The copies rely on the current frame being packed at its current size: 4 * 2 = 8 received
    // values and 4 * 2 * 2 = 16 estimates.
    std::memcpy(fixed.received<creal_T>(), sysobj::bsGetInputPortSignal(comb.record(), 0), 8 * sizeof(creal_T));
    std::memcpy(fixed.channel<creal_T>(), sysobj::bsGetInputPortSignal(comb.record(), 1), 16 * sizeof(creal_T));
    ASSERT_EQ(fixed.step(), "");
    EXPECT_EQ(std::memcmp(y, fixed.out<creal_T>(), 4 * sizeof(creal_T)), 0);
    // Elements 4 to 7 must still hold the first step's results bit for bit, so even clearing the
    // unused tail would fail here.
    EXPECT_EQ(std::memcmp(y + 4, first.data() + 4, 4 * sizeof(creal_T)), 0);
}

TEST(OstbcCombinerVariableSize, CurrentSizesAreCheckedAtEveryStep) {
    struct Case {
        int numTx;
        double rate;
        int numRx;
        Dims rxMax;
        Dims rxNow;
        Dims chMax;
        Dims chNow;
        Dims out;  // current output after the second step; empty: refused
        std::string error;
    };
    // With three antennas at rate 3/4 a code block is 4 slots carrying 3 symbols, so 4 slots give
    // 3 outputs, 8 give 6, and 6 are refused. In the row layouts a single row is refused unless
    // the frame is empty: {0, 8} gives {0, 6} and {1, 0} gives {1, 0}. {0, 2} still fails, because
    // 2 is not a multiple of 4 even with no rows.
    const Case cases[] = {
        // column, one receiver
        {3, 0.75, 1, {8, 1}, {4, 1}, {8, 3}, {4, 3}, {3, 1}, ""},
        {3, 0.75, 1, {8, 1}, {6, 1}, {8, 3}, {6, 3}, {}, "comm:system:sigInLenNotMult"},
        {3, 0.75, 1, {8, 1}, {4, 1}, {8, 3}, {8, 2}, {}, "comm:system:chanEstColNotNumAnt"},
        {3, 0.75, 1, {8, 1}, {4, 1}, {8, 3}, {8, 3}, {}, "comm:system:notSameFirstDimSize"},
        // several receivers, one stream
        {3, 0.75, 2, {8, 2}, {4, 2}, {8, 3, 2}, {4, 3, 2}, {3, 1}, ""},
        {3, 0.75, 2, {8, 2}, {8, 1}, {8, 3, 2}, {8, 3, 2}, {}, "comm:system:inColsNotNumAnt"},
        {3, 0.75, 2, {8, 2}, {8, 2}, {8, 3, 2}, {8, 2, 2}, {}, "comm:system:chanEstDim2NotNumAnt"},
        {3, 0.75, 2, {8, 2}, {8, 2}, {8, 3, 2}, {8, 3, 1}, {}, "comm:system:chanEstDim3NotNumRecAnt"},
        {3, 0.75, 2, {8, 2}, {4, 2}, {8, 3, 2}, {8, 3, 2}, {}, "comm:system:notSameFirstDimSize"},
        {3, 0.75, 2, {8, 2}, {6, 2}, {8, 3, 2}, {6, 3, 2}, {}, "comm:system:sigInNumRowsNotMult"},
        // rows, one receiver
        {3, 0.75, 1, {3, 8}, {3, 4}, {3, 8, 3}, {3, 4, 3}, {3, 3}, ""},
        {3, 0.75, 1, {2, 8}, {2, 8}, {2, 8, 3}, {2, 8, 2}, {}, "comm:system:chanEstDim3NotNumTranAnt"},
        {3, 0.75, 1, {2, 8}, {1, 8}, {2, 8, 3}, {2, 8, 3}, {}, "comm:system:notSameFirstDimSize"},
        {3, 0.75, 1, {2, 8}, {2, 4}, {2, 8, 3}, {2, 8, 3}, {}, "comm:system:notSameSecondDimSize"},
        {3, 0.75, 1, {2, 8}, {2, 6}, {2, 8, 3}, {2, 6, 3}, {}, "comm:system:sigInNumColsNotMult"},
        {3, 0.75, 1, {2, 8}, {1, 8}, {2, 8, 3}, {1, 8, 3}, {}, "comm:system:sigRowsNotGT1"},
        {3, 0.75, 1, {2, 8}, {0, 8}, {2, 8, 3}, {0, 8, 3}, {0, 6}, ""},
        {3, 0.75, 1, {2, 8}, {1, 0}, {2, 8, 3}, {1, 0, 3}, {1, 0}, ""},
        {3, 0.75, 1, {2, 8}, {0, 2}, {2, 8, 3}, {0, 2, 3}, {}, "comm:system:sigInNumColsNotMult"},
        // rows, several receivers
        {3, 0.75, 2, {2, 8, 2}, {2, 4, 2}, {2, 8, 3, 2}, {2, 4, 3, 2}, {2, 3}, ""},
        {3, 0.75, 2, {2, 8, 2}, {2, 8, 1}, {2, 8, 3, 2}, {2, 8, 3, 2}, {}, "comm:system:inDim3NotNumAnt"},
        {3, 0.75, 2, {2, 8, 2}, {2, 8, 2}, {2, 8, 3, 2}, {2, 8, 2, 2}, {}, "comm:system:chanEstDim3NotNumTranAnt"},
        {3, 0.75, 2, {2, 8, 2}, {2, 8, 2}, {2, 8, 3, 2}, {2, 8, 3, 1}, {}, "comm:system:chanEstDim4NotNumRecAnt"},
        {3, 0.75, 2, {2, 8, 2}, {1, 8, 2}, {2, 8, 3, 2}, {2, 8, 3, 2}, {}, "comm:system:notSameFirstDimSize"},
        {3, 0.75, 2, {2, 8, 2}, {2, 4, 2}, {2, 8, 3, 2}, {2, 8, 3, 2}, {}, "comm:system:notSameSecondDimSize"},
        {3, 0.75, 2, {2, 8, 2}, {2, 6, 2}, {2, 8, 3, 2}, {2, 6, 3, 2}, {}, "comm:system:inSigDim2NotMult"},
        {3, 0.75, 2, {2, 8, 2}, {1, 8, 2}, {2, 8, 3, 2}, {1, 8, 3, 2}, {}, "comm:system:sigDim1NotGT1"},
        {3, 0.75, 2, {2, 8, 2}, {0, 8, 2}, {2, 8, 3, 2}, {0, 8, 3, 2}, {0, 6}, ""},
        {3, 0.75, 2, {2, 8, 2}, {1, 0, 2}, {2, 8, 3, 2}, {1, 0, 3, 2}, {1, 0}, ""},
        {3, 0.75, 2, {2, 8, 2}, {0, 2, 2}, {2, 8, 3, 2}, {0, 2, 3, 2}, {}, "comm:system:inSigDim2NotMult"},
    };
    std::mt19937 gen(9);
    for (const Case& c : cases) {
        // The two varSource calls share gen and may be evaluated in either order, so the sample
        // values can differ between compilers. The checks below look only at identifiers and
        // sizes, which do not depend on them.
        auto model = varModel(combinerCode(c.numTx, c.rate, c.numRx), varSource(c.rxMax, {c.rxMax, c.rxNow}, gen),
                              varSource(c.chMax, {c.chMax, c.chNow}, gen));
        std::string error;
        try {
            model->initialize();
            model->step();
            model->step();
        } catch (const sim::BlockError& e) {
            error = e.id();
        }
        // Accepted cases expect an empty identifier, so this comparison catches both an unwanted
        // refusal and a missing one.
        EXPECT_EQ(error, c.error) << c.rxNow.size() << "-D " << c.rxNow[0] << "x" << c.rxNow[1];
        if (c.error.empty()) {
            EXPECT_EQ(model->block("comb").currentOutputDims(0), c.out);
        }
    }
}

// A frame of one stream in a layout of streams by rows is refused as the
// same frame is when fixed-size: the same identifier and text.
TEST(OstbcCombinerVariableSize, OneStreamFrameIsRefusedAsItsFixedSizeFrame) {
    struct Case {
        int numRx;
        Dims rxMax, rxNow, chMax, chNow;
        std::string error;
    };
    // Each case drops from two or three rows to one and keeps the slots at a multiple of 4, so the
    // row count is what gets refused.
    const Case cases[] = {
        {1, {2, 8}, {1, 8}, {2, 8, 3}, {1, 8, 3}, "comm:system:sigRowsNotGT1"},
        {2, {2, 8, 2}, {1, 8, 2}, {2, 8, 3, 2}, {1, 8, 3, 2}, "comm:system:sigDim1NotGT1"},
        {2, {3, 4, 2}, {1, 4, 2}, {3, 4, 3, 2}, {1, 4, 3, 2}, "comm:system:sigDim1NotGT1"},
    };
    std::mt19937 gen(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        auto variable = varModel(combinerCode(3, 0.75, c.numRx), varSource(c.rxMax, {c.rxMax, c.rxNow}, gen),
                                 varSource(c.chMax, {c.chMax, c.chNow}, gen));
        std::string varId, varText;
        try {
            variable->initialize();
            variable->step();
            variable->step();
        } catch (const sim::BlockError& e) {
            varId = e.id();
            varText = e.text();
        }
        // A count of one shows that the maximum sizes passed and the refusal came at the second
        // step; the identifier alone would not tell the two apart.
        EXPECT_EQ(variable->stepCount(), 1);
        // Here the one-row dimensions are the declared ones, so the refusal has to come during
        // propagation, before a step is run.
        auto fixed = combinerModel(combinerCode(3, 0.75, c.numRx), c.rxNow, c.chNow);
        std::string fixedId, fixedText;
        try {
            fixed->initializeThrough(sim::Stage::propagation);
        } catch (const sim::BlockError& e) {
            fixedId = e.id();
            fixedText = e.text();
        }
        EXPECT_EQ(varId, c.error);
        EXPECT_EQ(fixedId, c.error);
        EXPECT_EQ(varText, fixedText);
    }
}

TEST(OstbcCombinerLifecycle, StartTerminateCyclesLeakNothing) {
    // LeakSanitizer reports any value a cycle leaves behind.
    const int s16 = sysobj::host::registerFixptType(true, 16, 14);
    // Double, single and a 16-bit fixed-point type with 14 fraction bits. Each type goes through
    // 334 cycles, 1002 in all.
    for (int type : {0, 1, s16}) {
        DirectCombiner comb(combinerCode(4, 0.75, 3), {8, 3}, type);
        ASSERT_EQ(comb.error(), "");
        for (int i = 0; i < 1000 / 3 + 1; ++i) {
            // Terminate comes first because a newly built DirectCombiner is already started. Each
            // pass then starts and steps it again, leaving it started for the next one.
            ASSERT_EQ(comb.terminate(), "");
            ASSERT_EQ(comb.block().call("mdlStart"), "");
            ASSERT_EQ(comb.step(), "");
        }
    }
}
