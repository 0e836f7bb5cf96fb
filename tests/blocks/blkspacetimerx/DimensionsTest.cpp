// Dimension propagation of the OSTBC combiner in its four layouts: every
// row of the rules for a proposal on the received signal (through the
// simulator), on the channel estimate and on the output (through the
// per-callback harness, since the simulator proposes to inputs in port
// order), with each check's message.
#include <gtest/gtest.h>

#include "combiner_harness.h"
#include "hostutil/FaultInjection.h"
#include "sim/model_file.h"

namespace {

using Dims = std::vector<int>;

// The pair of numTx and rate fixes how many slots a block takes and how many symbols it gives. In
// the tables below, 3 antennas at 0.75 turn 8 slots into 6 symbols, 2 antennas at 1.0 turn 6 into
// 6, and 4 antennas at 0.5 turn 4 into 2.
struct Code {
    int numTx;
    double rate;
    int numRx;
};

}  // namespace

TEST(OstbcCombinerDimensions, ReceivedSignalProposedFirst) {
    struct Case {
        Code code;
        Dims received;
        Dims channel;
        Dims out;  // empty: refused
        std::string error;
        std::vector<std::string> args;
    };
    // Both codes take 4 slots for 3 symbols and differ only in the receive antennas. That count
    // decides how a matrix is read: {2, 8} with one receiver is 2 streams of 8 slots, while {8, 2}
    // with two receivers is 8 slots of one stream.
    const Code c31{3, 0.75, 1}, c32{3, 0.75, 2};
    const Case cases[] = {
        {c31, {8, 1}, {8, 3}, {6, 1}, "", {}},
        {c31, {7, 1}, {7, 3}, {}, "comm:system:sigInLenNotMult", {"4"}},
        {c32, {8, 1}, {8, 3, 2}, {}, "comm:system:numAntNotOneCol", {}},
        {c32, {8, 2}, {8, 3, 2}, {6, 1}, "", {}},
        {c32, {6, 2}, {6, 3, 2}, {}, "comm:system:sigInNumRowsNotMult", {"4"}},
        {c32, {8, 3}, {8, 3, 3}, {}, "comm:system:inColsNotNumAnt", {}},
        {c31, {2, 8}, {2, 8, 3}, {2, 6}, "", {}},
        {c31, {1, 8}, {1, 8, 3}, {}, "comm:system:sigRowsNotGT1", {}},
        {c31, {2, 6}, {2, 6, 3}, {}, "comm:system:sigInNumColsNotMult", {"4"}},
        {c32, {2, 8, 2}, {2, 8, 3, 2}, {2, 6}, "", {}},
        {c32, {1, 8, 2}, {1, 8, 3, 2}, {}, "comm:system:sigDim1NotGT1", {}},
        {c32, {2, 6, 2}, {2, 6, 3, 2}, {}, "comm:system:inSigDim2NotMult", {"4"}},
        {c32, {2, 8, 3}, {2, 8, 3, 3}, {}, "comm:system:inDim3NotNumAnt", {}},
        {c32, {2, 2, 2, 2}, {2, 2, 3, 2}, {}, "comm:system:sigNot2D3D", {}},
        {{2, 1.0, 1}, {6, 1}, {6, 2}, {6, 1}, "", {}},
        {{4, 0.5, 8}, {4, 8}, {4, 4, 8}, {2, 1}, "", {}},
        {{4, 0.75, 1}, {3, 8}, {3, 8, 4}, {3, 6}, "", {}},
    };
    for (const Case& c : cases) {
        auto model = combinerModel(combinerCode(c.code.numTx, c.code.rate, c.code.numRx), c.received, c.channel);
        std::vector<std::string> args;
        // Holds the identifier of the refusal, or is empty when the dimensions are accepted; args
        // receives the values that go into the message, such as the block length "4".
        const std::string error = propagate(*model, &args);
        EXPECT_EQ(error, c.error) << c.received.size() << " " << c.received[0];
        if (!c.error.empty()) {
            EXPECT_EQ(args, c.args) << c.error;
            // A refused model has no settled dimensions to compare, so the port checks below are
            // skipped.
            continue;
        }
        EXPECT_EQ(model->block("comb").input(1).dims, c.channel);
        EXPECT_EQ(model->block("comb").output(0).dims, c.out);
    }
}

// A proposal on the estimate must settle both other ports in the same call. The received signal is
// the estimate without its transmit antenna dimension, and the output has 3 symbols for every 4
// slots: {8, 3, 2} gives {8, 2} and {6, 1}.
TEST(OstbcCombinerDimensions, ChannelEstimateProposedFirst) {
    struct Case {
        Code code;
        Dims channel;
        Dims received;  // empty: refused
        Dims out;
        std::string error;
    };
    // The receiver count decides how three dimensions are read. With one receiver, {2, 8, 3} is
    // streams, slots and transmit antennas; with two, {8, 3, 2} is slots, transmit and receive
    // antennas. That is why a wrong size in the same position gives a different identifier for
    // each code.
    const Code c31{3, 0.75, 1}, c32{3, 0.75, 2};
    const Case cases[] = {
        {c31, {8, 3}, {8, 1}, {6, 1}, ""},
        {c31, {6, 3}, {}, {}, "comm:system:inChanEstRowsNotMult"},
        {c31, {8, 2}, {}, {}, "comm:system:chanEstColNotNumAnt"},
        {c32, {8, 3}, {}, {}, "comm:system:numAntennaNotOneMat"},
        {c31, {2, 8, 3}, {2, 8}, {2, 6}, ""},
        {c31, {1, 8, 3}, {}, {}, "comm:system:chanEstDim1NotGT1"},
        {c31, {2, 6, 3}, {}, {}, "comm:system:inChanEstDim2NotMult"},
        {c31, {2, 8, 2}, {}, {}, "comm:system:chanEstDim3NotNumTranAnt"},
        {c32, {8, 3, 2}, {8, 2}, {6, 1}, ""},
        {c32, {6, 3, 2}, {}, {}, "comm:system:inChanEstDim1NotMult"},
        {c32, {8, 2, 2}, {}, {}, "comm:system:chanEstDim2NotNumAnt"},
        {c32, {8, 3, 3}, {}, {}, "comm:system:chanEstDim3NotNumRecAnt"},
        {c32, {2, 8, 3, 2}, {2, 8, 2}, {2, 6}, ""},
        {c32, {1, 8, 3, 2}, {}, {}, "comm:system:chanEstDim1NotGT1"},
        {c32, {2, 6, 3, 2}, {}, {}, "comm:system:inChanEstDim2NotMult"},
        {c32, {2, 8, 2, 2}, {}, {}, "comm:system:chanEstDim3NotNumTranAnt"},
        {c32, {2, 8, 3, 3}, {}, {}, "comm:system:chanEstDim4NotNumRecAnt"},
        {c32, {8}, {}, {}, "comm:system:chanEstNot2D3D4D"},
    };
    for (const Case& c : cases) {
        // Each row gets a new block, so no port still carries dimensions settled by an earlier
        // row.
        CombinerBlock b(combinerCode(c.code.numTx, c.code.rate, c.code.numRx));
        ASSERT_EQ(b.ready(), "");
        EXPECT_EQ(b.proposeInputDims(1, c.channel), c.error) << c.channel.size() << " " << c.channel[0];
        if (c.error.empty()) {
            EXPECT_EQ(b.input(0).dims, c.received);
            EXPECT_EQ(b.output(0).dims, c.out);
        }
    }
}

// Here the rule runs backwards: 6 symbols are 2 blocks of 3, hence 8 slots. A length of 5 is no
// whole number of blocks and is refused.
TEST(OstbcCombinerDimensions, OutputProposedFirst) {
    struct Case {
        Code code;
        Dims out;
        Dims received;  // empty: refused
        Dims channel;
        std::string error;
    };
    const Code c31{3, 0.75, 1}, c32{3, 0.75, 2};
    // The output does not show the number of receivers, so the same {6, 1} leads to {8, 2} with
    // two of them and {8, 1} with one. For a matrix output, two receivers add a third dimension to
    // the received signal.
    const Case cases[] = {
        {c32, {6, 1}, {8, 2}, {8, 3, 2}, ""},
        {c31, {6, 1}, {8, 1}, {8, 3}, ""},
        {c31, {5, 1}, {}, {}, "comm:system:outLenNotMult"},
        {c31, {2, 6}, {2, 8}, {2, 8, 3}, ""},
        {c32, {2, 6}, {2, 8, 2}, {2, 8, 3, 2}, ""},
        {c31, {1, 6}, {}, {}, "comm:system:outputNotColVecOrMat"},
        {c31, {2, 5}, {}, {}, "comm:system:outNumColsNotMult"},
        {c31, {6, 1, 1}, {}, {}, "dspshared:system:outputNot2D"},
        {{2, 1.0, 1}, {4, 1}, {4, 1}, {4, 2}, ""},
    };
    for (const Case& c : cases) {
        CombinerBlock b(combinerCode(c.code.numTx, c.code.rate, c.code.numRx));
        ASSERT_EQ(b.ready(), "");
        // Reading c.out[1] for the label is valid because every row proposes at least two
        // dimensions.
        EXPECT_EQ(b.proposeOutputDims(0, c.out), c.error) << c.out[0] << "x" << c.out[1];
        if (c.error.empty()) {
            EXPECT_EQ(b.input(0).dims, c.received);
            EXPECT_EQ(b.input(1).dims, c.channel);
        }
    }
}

// A port of one row (one stream) in a layout of streams by rows is refused
// with a text that states the rule the block enforces (more than one row),
// names the port and gives the row count.
TEST(OstbcCombinerDimensions, OneRowRefusalsStateTheRule) {
    struct Case {
        Code code;
        int port;  // an input, or -1 for the output
        Dims dims;
        std::string error;
        std::string text;
    };
    const Code c31{3, 0.75, 1}, c32{3, 0.75, 2}, c22{2, 1.0, 2};
    // The common tail of two messages. The rows put either "The first dimension of " or "The
    // number of rows of " in front, depending on whether the signal has three dimensions or two.
    const std::string received = "input 0 (the received signal) must be greater than 1; it is 1.";
    const std::string channel =
        "The first dimension of input 1 (the channel estimate) must be greater than 1; it is 1. Give the estimate of "
        "a single stream with its time slots first: [time slots, transmit antennas] or [time slots, transmit "
        "antennas, receive antennas].";
    const Case cases[] = {
        {c22, 0, {1, 2, 2}, "comm:system:sigDim1NotGT1",
         "The first dimension of " + received +
             " A three-dimensional received signal holds one stream per row: give a single stream as a [time slots, "
             "receive antennas] matrix."},
        {c31, 0, {1, 8}, "comm:system:sigRowsNotGT1",
         "The number of rows of " + received +
             " A received matrix holds one stream per row: give a single stream as a column."},
        {c31, 1, {1, 8, 3}, "comm:system:chanEstDim1NotGT1", channel},
        {c32, 1, {1, 8, 3, 2}, "comm:system:chanEstDim1NotGT1", channel},
        {c31, -1, {1, 6}, "comm:system:outputNotColVecOrMat",
         "Output 0 must be a column vector or a matrix of more than one row; it has 1 row."},
    };
    for (const Case& c : cases) {
        CombinerBlock b(combinerCode(c.code.numTx, c.code.rate, c.code.numRx));
        ASSERT_EQ(b.ready(), "");
        // Port -1 stands for the output, which has its own callback; other values go on as the
        // input's index.
        const std::string error = c.port < 0 ? b.proposeOutputDims(0, c.dims) : b.proposeInputDims(c.port, c.dims);
        EXPECT_EQ(error, c.error);
        // The text is compared word for word, so a change to the block's wording has to be made
        // here as well.
        EXPECT_EQ(b.firstErrorText(), c.text) << c.error;
    }
}

// Without a proposal the block picks a single stream of one code block and derives the rest from
// it. For 3 transmit and 2 receive antennas at 0.75 that is 4 slots, {4, 2}, an estimate of {4, 3,
// 2} and 3 symbols.
TEST(OstbcCombinerDimensions, DefaultReceivedSignalIsOneCodeBlock) {
    struct Case {
        Code code;
        Dims received;
        Dims channel;
        Dims out;
    };
    const Case cases[] = {
        {{3, 0.75, 2}, {4, 2}, {4, 3, 2}, {3, 1}},
        {{2, 1.0, 1}, {2, 1}, {2, 2}, {2, 1}},
        {{4, 0.5, 3}, {4, 3}, {4, 4, 3}, {2, 1}},
    };
    for (const Case& c : cases) {
        CombinerBlock b(combinerCode(c.code.numTx, c.code.rate, c.code.numRx));
        ASSERT_EQ(b.ready(), "");
        ASSERT_EQ(b.setDefaultDims(), "");
        EXPECT_EQ(b.input(0).dims, c.received);
        EXPECT_EQ(b.input(1).dims, c.channel);
        EXPECT_EQ(b.output(0).dims, c.out);
    }
}

TEST(OstbcCombinerDimensions, FailedAllocationOfTheDerivedDimensionsIsReported) {
    // Declared before the blocks and so destroyed after them, which keeps the scope in force while
    // they are torn down.
    hostutil::faults::FaultScope scope;
    CombinerBlock b(combinerCode(3, 0.75, 2));
    ASSERT_EQ(b.ready(), "");
    // Armed only once the block is ready, so the failure falls on the first allocation made by the
    // proposal.
    hostutil::faults::failCall(hostutil::faults::Service::tableMemory, 1);
    EXPECT_EQ(b.proposeInputDims(0, {8, 2}), "dspshared:system:memoryAllocationFailed");
    // The estimate's port keeps the width -1 of a port without dimensions: the failed derivation
    // must not leave a partial result there.
    EXPECT_EQ(b.input(1).width(), -1);
    // Every later allocation is freed again (LeakSanitizer watches).
    hostutil::faults::failCall(hostutil::faults::Service::tableMemory, 2);
    // The fault is already armed when this block is created, yet ready() must succeed. The second
    // table allocation therefore has to fall within the output proposal, which derives the
    // dimensions of two inputs.
    CombinerBlock c(combinerCode(3, 0.75, 2));
    ASSERT_EQ(c.ready(), "");
    EXPECT_EQ(c.proposeOutputDims(0, {6, 1}), "dspshared:system:memoryAllocationFailed");
}

TEST(OstbcCombinerDimensions, DerivedWidthsBeyond32BitsAreRefused) {
    // 2^29 slots on two receivers: the channel estimate would hold 2^32 values.
    CombinerBlock b(combinerCode(4, 0.75, 2));
    ASSERT_EQ(b.ready(), "");
    // The proposal itself is valid: 2^29 is a multiple of the block length 4, and the 2^30
    // received values fit in 32 bits. Only the product with the 4 transmit antennas, 2^29 * 4 * 2
    // = 2^32, goes beyond.
    EXPECT_EQ(b.proposeInputDims(0, {1 << 29, 2}), "comm:system:inOutDimTooLarge");
}

TEST(OstbcCombinerDimensions, DimensionsModeReachesEveryPort) {
    CombinerBlock b(combinerCode(2, 1.0, 1));
    ASSERT_EQ(b.ready(), "");
    // Proposed on the second input only, so the modes seen on the first input and on the output
    // must have been passed on by the block.
    ASSERT_EQ(b.proposeDimsMode(1, VARIABLE_DIMS_MODE), "");
    EXPECT_EQ(b.input(0).dimsMode, VARIABLE_DIMS_MODE);
    EXPECT_EQ(b.input(1).dimsMode, VARIABLE_DIMS_MODE);
    EXPECT_EQ(b.output(0).dimsMode, VARIABLE_DIMS_MODE);
}

TEST(OstbcCombinerDimensions, ContinuousSampleTimeIsRefused) {
    CombinerBlock b(combinerCode(2, 1.0, 1));
    ASSERT_EQ(b.ready(), "");
    ASSERT_EQ(b.call("mdlInitializeSampleTimes"), "");
    // A period of 0 means continuous time. It is written after the sample time callback, so that
    // this value is the one setWorkWidths finds, and that is where the check takes place.
    b.record().rates[0].period = 0.0;
    EXPECT_EQ(b.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");
}

TEST(OstbcCombinerDimensions, VariableSizeRuleOnlyForVariableSizeOutput) {
    // Both passes build the same model and differ only in variableDims, so a rule that appears in
    // the second comes from the variable size alone.
    for (const bool variable : {false, true}) {
        auto model = std::make_unique<sim::Model>("model");
        sim::SourceSpec rx;
        rx.complex = true;
        rx.frameSize = 16;
        rx.dims = {8, 2};
        rx.re.assign(16, 0.0);
        rx.im.assign(16, 0.0);
        // The copy takes over the complex flag and is made before variableDims is filled. Size,
        // dimensions and data are then replaced: 8 slots * 2 transmit * 2 receive antennas = 32
        // values, against 8 * 2 = 16 received.
        sim::SourceSpec chan = rx;
        chan.frameSize = 32;
        chan.dims = {8, 2, 2};
        chan.re.assign(32, 0.0);
        chan.im.assign(32, 0.0);
        if (variable) {
            // The two signals shrink together from 8 to 4 slots. Both lengths are whole numbers of
            // the 2-slot block, so either size is a legal input.
            rx.variableDims = {{8, 2}, {4, 2}};
            chan.variableDims = {{8, 2, 2}, {4, 2, 2}};
        }
        model->addSource("rx", rx);
        model->addSource("chan", chan);
        model->addBlock("comb", "blkspacetimerx", sim::literalParams(combinerCode(2, 1.0, 2).literals()));
        model->addSink("snk");
        model->connect("rx", 0, "comb", 0);
        model->connect("chan", 0, "comb", 1);
        model->connect("comb", 0, "snk", 0);
        // Initialization runs only through the work width stage, after which the record's rules
        // are read; no step is executed.
        model->initializeThrough(sim::Stage::workWidths);
        const SysObjAdaptorSFun* rec = model->block("comb").record();
        if (!variable) {
            // With fixed sizes the output never changes at run time, so no rule may be registered.
            EXPECT_TRUE(rec->outputDimsRules.empty());
            continue;
        }
        // Must be an ASSERT, because the lines below index the first rule.
        ASSERT_EQ(rec->outputDimsRules.size(), 1u);
        EXPECT_EQ(rec->outputDimsRules[0]->outPort, 0);
        // The output's current size is declared to depend on both inputs, not on the received
        // signal alone.
        EXPECT_EQ(rec->outputDimsRules[0]->inputPorts, (std::vector<int>{0, 1}));
        EXPECT_NE(rec->outputDimsRules[0]->info.outputDimsFcn, nullptr);
        EXPECT_EQ(rec->signalSizesComputeType, 0);
    }
}
