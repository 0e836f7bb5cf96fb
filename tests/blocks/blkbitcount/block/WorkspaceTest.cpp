// Workspace output: no output port, the options word, the 1 x 3 result in
// the base workspace; every host call of the write failing in turn, with
// everything released (LeakSanitizer) and the user data null.
#include <gtest/gtest.h>

#include <functional>

#include "ErrorRateModel.h"
#include "hostutil/FaultInjection.h"
#include "libyx/yx.h"
#include "libzab/zab.h"
#include "sim/errors.h"

namespace {

namespace faults = hostutil::faults;

// The name goes into parameter 5 as an expression, so a caller brings its own quotes: "'v'" is a
// string, while "3" is a number. The data differ only in the second sample, which gives one error
// per frame of four.
ErrorRateSetup workspaceSetup(const std::string& name) {
    ErrorRateSetup s;
    s.set(4, "1").set(5, name);
    s.txFrame = s.rxFrame = 4;
    s.tx = {1, 0, 1, 1};
    s.rx = {1, 1, 1, 1};
    return s;
}

// mdlTerminate's first error, "" when none.
std::string terminateModel(sim::Model& model) {
    // Only a BlockError becomes an identifier. Any other exception leaves the helper and fails the
    // calling test.
    try {
        model.terminate();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

TEST(ErrorRateWorkspace, ResultGoesToBaseWhateverTheDestination) {
    // Workspaces outlive a model, so they are emptied first. A "berResult" left by an earlier run
    // could otherwise satisfy the lookup below.
    zab::clearWorkspaces();
    auto model = errorRateModel(workspaceSetup("'berResult'"));
    // A destination other than "base" is what makes the test telling: the result must turn up in
    // "base", and the later lookup in "elsewhere" must find nothing.
    model->setDstWorkspace("elsewhere");
    ASSERT_EQ(runModel(*model, 3), "");
    sim::Block& block = model->block("ber");
    EXPECT_EQ(block.numOutputs(), 0);
    // Compare PortOutputOptions below: the word there is 0x25081500, so the two settings differ by
    // exactly 0x01080000.
    EXPECT_EQ(block.record()->options, 0x24001500u);
    // The variable is looked up only after mdlTerminate, which is where the write takes place.
    ASSERT_EQ(terminateModel(*model), "");
    const yxArray_tag* result = zab::getVariable("base", "berResult");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(yxGetM(result), 1u);
    EXPECT_EQ(yxGetN(result), 3u);
    const double* v = yxGetPr(result);
    ASSERT_NE(v, nullptr);
    // Three steps of four samples with one error each give 3 errors in 12 samples.
    EXPECT_EQ(std::vector<double>(v, v + 3), triple(3, 12));
    EXPECT_EQ(zab::getVariable("elsewhere", "berResult"), nullptr);
    EXPECT_EQ(block.record()->userData, nullptr);
}

TEST(ErrorRateWorkspace, PortOutputOptions) {
    ErrorRateSetup s;
    s.tx = {1};
    s.rx = {1};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 1), "");
    EXPECT_EQ(model->block("ber").record()->options, 0x25081500u);
}

// A nonzero return reports failure, and plhs stays unset, so the caller has no answer to read.
int failingCall(int, yxArray_tag*[], int, yxArray_tag*[]) { return 1; }
// This call succeeds but hands back a number where the block needs text, so it exercises the check
// of the answer and not the check of the return code.
int numberAnswer(int, yxArray_tag* plhs[], int, yxArray_tag*[]) {
    plhs[0] = yxCreateDoubleScalar(7.0);
    return 0;
}

struct TerminateFault {
    const char* what;
    std::string name;                    // parameter 5
    // Arming waits until the run is over, so that call numbers such as "tableMemory, 2" count the
    // calls of mdlTerminate and not those made while the model starts or steps.
    std::function<void()> arm;           // after the run, before mdlTerminate
    const char* expected;
};

TEST(ErrorRateWorkspace, EveryFailureReleasesEverything) {
    // The rows separate three outcomes: a destination that cannot be obtained gives
    // workSpaceError, a failed allocation in the block gives memoryAllocationFailed, and a refused
    // write gives workSpaceTransferError. The failing string of "simget" belongs to the first
    // group, since the block sees only a failed host call.
    const TerminateFault rows[] = {
        {"bdroot fails", "'v'", [] { zab::registerHostFunction("bdroot", failingCall); },
         "comm:system:workSpaceError"},
        {"bdroot answers a number", "'v'", [] { zab::registerHostFunction("bdroot", numberAnswer); },
         "comm:system:workSpaceError"},
        {"simget fails", "'v'", [] { zab::registerHostFunction("simget", failingCall); },
         "comm:system:workSpaceError"},
        {"simget answers a number", "'v'", [] { zab::registerHostFunction("simget", numberAnswer); },
         "comm:system:workSpaceError"},
        {"name buffer", "'v'", [] { faults::failCall(faults::Service::tableMemory, 1); },
         "dspshared:system:memoryAllocationFailed"},
        {"workspace buffer", "'v'", [] { faults::failCall(faults::Service::tableMemory, 2); },
         "dspshared:system:memoryAllocationFailed"},
        {"result array", "'v'", [] { faults::failCall(faults::Service::numericArray, 1); },
         "dspshared:system:memoryAllocationFailed"},
        // The first string is the model's "bdroot" answer, the second the
        // block's "DstWorkSpace".
        {"DstWorkSpace string", "'v'", [] { faults::failCall(faults::Service::stringArray, 2); },
         "dspshared:system:memoryAllocationFailed"},
        {"simget's string", "'v'", [] { faults::failCall(faults::Service::stringArray, 3); },
         "comm:system:workSpaceError"},
        {"zabPutVariable", "'v'", [] { faults::failCall(faults::Service::workspaceWrite, 1); },
         "comm:system:workSpaceTransferError"},
    };
    for (const TerminateFault& row : rows) {
        SCOPED_TRACE(row.what);
        faults::FaultScope scope;
        zab::clearWorkspaces();
        auto model = errorRateModel(workspaceSetup(row.name));
        ASSERT_EQ(runModel(*model, 2), "");
        row.arm();
        EXPECT_EQ(terminateModel(*model), row.expected);
        // The faults are switched off before the checks, so that an armed one cannot strike the
        // lookups or the release of the model.
        faults::disarmAll();
        EXPECT_EQ(model->block("ber").record()->userData, nullptr);
        // A failure at any of these points must leave no variable behind, not even a partial one.
        EXPECT_EQ(zab::getVariable("base", "v"), nullptr);
    }
}

// A name that is no variable name stops the model at its parameter check,
// before the run, and nothing is written.
TEST(ErrorRateWorkspace, BadNameRefusedBeforeTheRun) {
    // The three expressions are a number instead of a string, an empty string, and a string that
    // begins with a digit.
    for (const char* name : {"3", "''", "'2x'"}) {
        SCOPED_TRACE(name);
        zab::clearWorkspaces();
        auto model = errorRateModel(workspaceSetup(name));
        EXPECT_EQ(runModel(*model, 2), "velshared:system:paramCheckFailed");
        EXPECT_EQ(model->stepCount(), 0);
        // Terminating after the refused start must raise no second error.
        EXPECT_EQ(terminateModel(*model), "");
        // The full list of names is checked, since none of the refused values could serve as a
        // name to look up.
        EXPECT_TRUE(zab::variableNames("base").empty());
    }
}

}  // namespace
