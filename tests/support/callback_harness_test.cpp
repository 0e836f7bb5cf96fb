// The per-callback harness on the fixture plug-ins: parameters, proposals
// in any order, errors kept across calls, buffers after allocation.
#include <gtest/gtest.h>

#include "callback_harness.h"

using cbtest::CallbackHarness;

TEST(CallbackHarness, ChecksTheDialogValuesItIsGiven) {
    CallbackHarness h("fxscale", {"2"});
    EXPECT_EQ(h.registerAndCheck(), "");
    // The new literal replaces the "2" from the constructor, and the check that had passed now
    // returns the error's identifier.
    h.setParam(0, "[1 2]");
    EXPECT_EQ(h.checkParameters(), "fixture::gainNotScalar");
    EXPECT_EQ(h.messages().front().callback, "mdlCheckParameters");
    // Only index 0 was given, so setting index 2 would leave index 1 undefined.
    EXPECT_THROW(h.setParam(2, "1"), std::invalid_argument);  // a gap
    EXPECT_THROW(h.setParam(0, "[1 2"), std::invalid_argument);
}

TEST(CallbackHarness, ProposalsInTheOrderTheTestChooses) {
    CallbackHarness h("fxdims", {"0", "0"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // output first: the block derives its input from it
    EXPECT_EQ(h.proposeOutputDims(0, {6}), "");
    // The output is twice as wide as the input here, so 6 gives 3.
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{3}));
    // a proposal the simulator would not make after that
    EXPECT_EQ(h.proposeOutputType(0, 3), "fixture::typeNotFloat");
    EXPECT_EQ(h.firstErrorArgs(), (std::vector<std::string>{"3"}));
    // Type 1 is acceptable, as the call after clearMessages shows. The identifier returned is
    // still the one from the refused type 3.
    EXPECT_EQ(h.proposeInputType(0, 1), "fixture::typeNotFloat");  // the first error stays
    h.clearMessages();
    EXPECT_EQ(h.proposeInputType(0, 1), "");
    EXPECT_EQ(h.output(0).dataType, 1);
}

TEST(CallbackHarness, DefaultsAndHostSettersForMissingCallbacks) {
    CallbackHarness h("fxdims", {"0", "0"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    EXPECT_EQ(h.setDefaultDims(), "");
    // No dimensions were proposed. The default output width 6 belongs to an input of 3, the same
    // ratio as in the test above.
    EXPECT_EQ(h.output(0).dims, (std::vector<int>{6}));
    EXPECT_EQ(h.setDefaultTypes(), "");
    EXPECT_EQ(h.input(0).dataType, 1);
    // fxdims exports no complexity callback: the host's setter is used
    EXPECT_FALSE(h.exports("mdlSetInputPortComplexSignal"));
    EXPECT_EQ(h.proposeInputComplexity(0, 0), "");
    // A call by name has no host setter to fall back on, so it throws instead of returning an
    // identifier.
    EXPECT_THROW(h.call("mdlStart"), std::logic_error);
    EXPECT_THROW(h.call("mdlNoSuchCallback"), std::logic_error);
}

TEST(CallbackHarness, PortSampleTimesThroughTheBlock) {
    CallbackHarness h("fxmultirate", {"4"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    EXPECT_EQ(h.proposeInputSampleTime(0, 0.5, 0.0), "");
    // With the factor 4, an input period of 0.5 gives 0.5 * 4 = 2.0. The output proposal below
    // goes the other way, 8.0 / 4 = 2.0, and replaces the earlier input period.
    EXPECT_EQ(h.output(0).period, 2.0);
    EXPECT_EQ(h.proposeOutputSampleTime(0, 8.0, 0.0), "");
    EXPECT_EQ(h.input(0).period, 2.0);
}

TEST(CallbackHarness, RunsACallbackAfterAllocation) {
    CallbackHarness h("fxdims", {"2", "0"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    EXPECT_THROW(h.allocate(), std::logic_error);  // data types still open
    // Type 0 is double, which the typed buffer access below relies on. The width 2 comes from the
    // first parameter, so no dimensions are proposed.
    h.proposeInputType(0, 0);
    h.allocate();
    h.inputData<double>(0)[0] = 1.5;
    h.inputData<double>(0)[1] = -2.0;
    EXPECT_EQ(h.outputs(), "");
    const double* y = h.outputData<double>(0);
    EXPECT_EQ((std::vector<double>(y, y + 4)), (std::vector<double>{1.5, -2.0, 1.5, -2.0}));
}

TEST(CallbackHarness, WorkVectorsAndAnEscapingException) {
    CallbackHarness h("fxerrors", {"5", "0"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    h.allocate();
    EXPECT_EQ(h.call("mdlStart"), "");
    // The exception does not reach the test: the harness reports it as an error identifier, which
    // mdlTerminate then returns too, because the first error is kept.
    EXPECT_EQ(h.outputs(), "host:system:callbackThrew");
    EXPECT_EQ(h.call("mdlTerminate"), "host:system:callbackThrew");
    EXPECT_EQ(h.warnings(), (std::vector<std::string>{"fixture::terminated"}));

    CallbackHarness w("fxwork", {"0"});
    ASSERT_EQ(w.registerAndCheck(), "");
    // The work vectors must be declared before allocate, so that mdlStart finds them.
    EXPECT_EQ(w.setWorkWidths(), "");
    ASSERT_GT(w.record().dworks.size(), 0u);
    w.allocate();
    EXPECT_EQ(w.call("mdlStart"), "");
}
