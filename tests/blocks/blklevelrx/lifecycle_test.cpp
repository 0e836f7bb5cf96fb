// Variable-size frames, termination with and without a cache, and a start
// that stops on an error.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libyx/literal.h"
#include "pam_block.h"
#include "sim/model.h"

namespace {

// Wires src to pam to snk, with one parsed array for each dialog literal in dialog order. The
// frame size of 4 is the upper bound that the variable sizes stay within, and the cyclic source
// restarts its samples when they run out.
std::unique_ptr<sim::Model> buildModel(const PamDialog& d, std::vector<int> sizes, std::vector<double> re) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec config;
    config.frameSize = 4;
    config.frameBased = true;
    config.complex = true;
    config.variableFrameSizes = std::move(sizes);
    // Sized from re before the next line moves it away; after the move the size could no longer be
    // relied on.
    config.im.assign(re.size(), 0.0);
    config.re = std::move(re);
    config.cyclic = true;
    model->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : d.p) arrays.emplace_back(yx::parseLiteral(literal));
    model->addBlock("pam", "blklevelrx", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "pam", 0);
    model->connect("pam", 0, "snk", 0);
    return model;
}

TEST(PamLifecycle, VariableSizeFramesDecideOnlyTheirCurrentElements) {
    // Bit output of 4-PAM: 2 bits per sample.
    auto model = buildModel(PamDialog().set(1, "1").set(7, "3"), {3, 1}, {-3, -1, 1, 3, 3, 1, -1, -3});
    ASSERT_NO_THROW(model->initialize());
    sim::Block& pam = model->block("pam");
    ASSERT_EQ(pam.output(0).dimsMode, VARIABLE_DIMS_MODE);
    // Points at the whole buffer, 4 samples times 2 bits, so the checks can also see elements
    // beyond the current dimensions.
    const auto* raw = static_cast<const double*>(pam.record()->outputs[0].buffer.data());
    model->step();
    EXPECT_EQ(pam.currentOutputDims(0), (std::vector<int>{6, 1}));
    // Samples -3, -1 and 1 have indices 0, 1 and 2, written high bit first as 00, 01 and 10. The
    // last pair lies outside the 6 current elements and stays 0.
    EXPECT_EQ(std::vector<double>(raw, raw + 8), (std::vector<double>{0, 0, 0, 1, 1, 0, 0, 0}));
    model->step();
    EXPECT_EQ(pam.currentOutputDims(0), (std::vector<int>{2, 1}));
    // The next sample of the cyclic source is 3 (index 3); the rest is kept.
    EXPECT_EQ(std::vector<double>(raw, raw + 8), (std::vector<double>{1, 1, 0, 1, 1, 0, 0, 0}));
}

TEST(PamLifecycle, TerminateWithoutAStartLeavesNoUserData) {
    PamBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

TEST(PamLifecycle, TerminateClearsTheCache) {
    PamBlock b;
    ASSERT_EQ(b.propagate(0, 2), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    ASSERT_EQ(b.call("mdlStart"), "");
    // Without this check, the null after termination would also hold if the start had never stored
    // a cache.
    EXPECT_NE(b.record().userData, nullptr);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

TEST(PamLifecycle, AFailedStartLeavesNoCacheAndOutputsNothing) {
    PamBlock b;
    ASSERT_EQ(b.propagate(0, 2), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    // Replaced only after the earlier stages have passed, so that the start is the call that
    // fails.
    b.setParam(0, "'x'");  // the start cannot read M
    EXPECT_NE(b.call("mdlStart"), "");
    EXPECT_EQ(b.record().userData, nullptr);
    b.clearMessages();
    double* out = b.outputData<double>(0);
    // 42 is a marker: any write by the output call would replace it.
    out[0] = 42;
    EXPECT_EQ(b.outputs(), "");
    EXPECT_EQ(out[0], 42);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

}  // namespace
