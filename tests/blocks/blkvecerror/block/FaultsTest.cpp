// The faults the block guards against: inputs without symbols, mixed
// one- and two-dimensional shapes, resources that fail half-way (released
// on every path; LeakSanitizer checks), and a step after a failed start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeasurementModel.h"
#include "callback_harness.h"
#include "callbackbridge/host_services.h"
#include "hostutil/FaultInjection.h"

namespace {

using hostutil::faults::FaultScope;
using hostutil::faults::Service;

const std::vector<std::string> kPercentileParams = {"1", "1", "1", "1", "1", "1", "90", "1"};

MeasurementSetup fourSymbols() {
    MeasurementSetup s;
    s.reference = qpskWithErrors(4).reference;
    s.received = qpskWithErrors(4).received;
    s.frame = 4;
    return s;
}

TEST(MeasurementFaults, inputWithoutSymbolsIsRefused) {
    for (const std::vector<int>& dims : {std::vector<int>{0}, std::vector<int>{0, 1}}) {
        cbtest::CallbackHarness h("blkvecerror", kPercentileParams);
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(h.proposeInputDims(1, dims), "dspshared:system:inputNotVector") << dims.size();
    }
}

TEST(MeasurementFaults, moreThanTwoDimensionsAreRefusedByTheBlockToo) {
    for (int port : {0, 1}) {
        cbtest::CallbackHarness h("blkvecerror", kPercentileParams);
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(h.proposeInputDims(port, {2, 1, 2}), "dspshared:system:inputNotOneOrTwoDim") << port;
    }
}

struct MixedCase {
    std::vector<int> first, second;
    std::string error;
};

TEST(MeasurementFaults, oneDimensionalPortsCompareAsColumns) {
    const std::vector<MixedCase> cases = {
        {{4}, {4, 1}, ""},
        {{4, 1}, {4}, ""},
        {{4}, {5, 1}, "comm:system:inputLengthsDiffer"},
        {{5, 1}, {4}, "comm:system:inputLengthsDiffer"},
    };
    for (const MixedCase& c : cases) {
        cbtest::CallbackHarness h("blkvecerror", kPercentileParams);
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        // Input 0 first: it shapes input 1 and the outputs, then input 1's
        // proposal of the other form meets them.
        ASSERT_EQ(h.proposeInputDims(0, c.first), "");
        h.record().inputs.at(1).dims.clear();
        h.record().inputs.at(1).numDims = -1;
        EXPECT_EQ(h.proposeInputDims(1, c.second), c.error);
        if (c.error.empty()) {
            for (int out = 0; out < 4; ++out) EXPECT_EQ(h.output(out).dims, std::vector<int>(c.first.size(), 1));
        }
    }
}

// Input types: each input takes the other's type when open, and an input
// whose type differs from the other's is refused.
TEST(MeasurementFaults, inputTypesMustAgree) {
    cbtest::CallbackHarness h("blkvecerror", kPercentileParams);
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputType(1, 4), "");
    EXPECT_EQ(h.input(0).dataType, 4);
    h.record().inputs.at(1).dataType = -1;
    EXPECT_EQ(h.proposeInputType(1, 6), "comm:system:inputTypesDiffer");
}

// mdlSetWorkWidths: either grid buffer or either grid run-time parameter
// failing leaves nothing allocated.
TEST(MeasurementFaults, workWidthsReleaseTheGridOnEveryPath) {
    struct Case {
        Service service;
        int call;
        std::string error;
    };
    const std::vector<Case> cases = {
        {Service::blockMemory, 1, "dspshared:system:memoryAllocationFailed"},
        {Service::blockMemory, 2, "dspshared:system:memoryAllocationFailed"},
        {Service::runTimeParam, 1, "host:system:rtpRefused"},
        {Service::runTimeParam, 2, "host:system:rtpRefused"},
        {Service::runTimeParam, 3, "host:system:rtpRefused"},
    };
    for (const Case& c : cases) {
        FaultScope faults;
        MeasurementSetup s = fourSymbols();
        s.params = kPercentileParams;
        auto model = measurementModel(s);
        model->initializeThrough(sim::Stage::propagation);
        hostutil::faults::failCall(c.service, static_cast<std::uint64_t>(c.call));
        EXPECT_EQ(runModel(*model, 1), c.error) << c.call;
    }
}

// mdlStart: the second view failing releases the first.
TEST(MeasurementFaults, startReleasesTheFirstViewWhenTheSecondFails) {
    for (int call : {1, 2}) {
        FaultScope faults;
        MeasurementSetup s = fourSymbols();
        s.dataType = sysobj::host::registerFixptType(true, 16, 12);
        auto model = measurementModel(s);
        model->initializeThrough(sim::Stage::allocation);
        hostutil::faults::failCall(Service::fixptValue, static_cast<std::uint64_t>(call));
        EXPECT_EQ(runModel(*model, 1), "dspshared:system:memoryAllocationFailed") << call;
    }
}

TEST(MeasurementFaults, fixedPointWiderThanSixtyFourBitsIsRefusedAtStart) {
    MeasurementSetup s = fourSymbols();
    s.dataType = sysobj::host::registerFixptType(true, 72, 20);
    auto model = measurementModel(s);
    EXPECT_EQ(runModel(*model, 1), "dspshared:system:dataTypeUnsupported");
}

// A start refused for its data type stores no cache, and a step after it
// does nothing.
TEST(MeasurementFaults, stepAfterRefusedStartDoesNothing) {
    cbtest::CallbackHarness h("blkvecerror", kPercentileParams);
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {4, 1}), "");
    for (int port : {0, 1}) {
        EXPECT_EQ(h.proposeInputType(port, 8), "velshared:system:dataTypeNotSupported");
        h.clearMessages();
    }
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:dataTypeUnsupported");
    EXPECT_EQ(h.record().userData, nullptr);
    EXPECT_EQ(h.outputs(), "dspshared:system:dataTypeUnsupported");
    EXPECT_EQ(h.errors().size(), 1u);
    EXPECT_EQ(h.call("mdlTerminate"), "dspshared:system:dataTypeUnsupported");
}

}  // namespace
