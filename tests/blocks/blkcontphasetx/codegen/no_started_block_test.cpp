// Code generation needs the run-time object: after the end of the run, or
// after a start that failed, the callback reports it and emits nothing.
#include <gtest/gtest.h>

#include <string>

#include "codegen_models.h"
#include "sim/errors.h"

namespace {

TEST(CpmModCodegenCallback, AfterTerminateThroughTheSimulator) {
    auto model = codegenModel({"terminated", 2, true, false, 0, false, 1, 2});
    model->initialize();
    model->terminate();
    std::string id;
    try {
        // A null context: generating anything here would fault.
        model->generateCode("mod", nullptr);
    } catch (const sim::BlockError& e) {
        id = e.id();
    }
    EXPECT_EQ(id, "comm:system:codeGenNeedsStartedBlock");
}

// Simulation mode 1 lets an empty prehistory past the checks; the start
// refuses it and builds nothing.
TEST(CpmModCodegenCallback, AfterAFailedStart) {
    CpmModParams params = paramsOf({"failed", 2, true, false, 0, false, 3, 2});
    params.set(13, "[]");
    CpmModBlock b(params);
    b.settings().simMode = 1;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    EXPECT_EQ(b.call("mdlStart"), "comm:system:symPrehisLengthValuesErr");
    EXPECT_EQ(b.record().userData, nullptr);
    b.clearMessages();
    b.callbacks().orvcg(b.block(), nullptr);
    EXPECT_EQ(b.firstErrorId(), "comm:system:codeGenNeedsStartedBlock");
    EXPECT_EQ(b.errors().size(), 1u);
}

}  // namespace
