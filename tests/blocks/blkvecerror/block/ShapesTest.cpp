// Shapes and types through the simulator: what the inputs and outputs may
// be, and the message for each that they may not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeasurementModel.h"
#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

const std::vector<std::string> kParams = {"1", "1", "1", "1", "1", "0", "95", "0"};

sim::SourceSpec complexSource(std::vector<int> dims, int type = 0) {
    sim::SourceSpec src;
    int n = 1;
    for (int d : dims) n *= d;
    src.re.assign(static_cast<size_t>(n), 1.0);
    src.im.assign(static_cast<size_t>(n), -1.0);
    src.complex = true;
    src.dataType = type;
    src.frameSize = n;
    src.dims = std::move(dims);
    return src;
}

std::string runShapes(const sim::SourceSpec& ref, const sim::SourceSpec& rx, const sim::SinkSpec& sink = {},
                      bool outputsFirst = false) {
    sim::Model model("shapes");
    if (outputsFirst) model.setProposalOrder(sim::ProposalOrder::outputsFirst);
    model.addSource("ref", ref);
    model.addSource("rx", rx);
    model.addBlock("evm", "blkvecerror", sim::literalParams(kParams));
    model.addSink("y0", sink);
    model.addSink("y1");
    model.connect("ref", 0, "evm", 0);
    model.connect("rx", 0, "evm", 1);
    model.connect("evm", 0, "y0", 0);
    model.connect("evm", 1, "y1", 0);
    return runModel(model, 1);
}

struct ShapeCase {
    const char* name;
    std::vector<int> ref, rx;
    std::string error;
};

TEST(MeasurementShapes, inputShapes) {
    const std::vector<ShapeCase> cases = {
        {"column", {4, 1}, {4, 1}, ""},
        {"vector", {4}, {4}, ""},
        {"vector and column", {4}, {4, 1}, ""},
        {"one-dimensional width 1", {1}, {1}, "dspshared:system:inputNotVector"},
        {"1 x 1", {1, 1}, {1, 1}, "dspshared:system:inputNotColVector"},
        {"1 x N", {1, 4}, {1, 4}, "dspshared:system:multChanNotSupport"},
        // The host refuses them before the block sees them (the block's own
        // refusal, for a host that lets them through: FaultsTest).
        {"three dimensions", {2, 1, 2}, {2, 1, 2}, "host:system:moreThan2DRefused"},
        // The first input's size is given to the other at once, so the
        // host refuses the other source's proposal (the block's own
        // message is reached one callback at a time, FaultsTest).
        {"unequal lengths", {4, 1}, {6, 1}, "host:system:propagationRefused"},
        {"vector and longer column", {4}, {5, 1}, "host:system:propagationRefused"},
    };
    for (const ShapeCase& c : cases) {
        EXPECT_EQ(runShapes(complexSource(c.ref), complexSource(c.rx)), c.error) << c.name;
    }
}

TEST(MeasurementShapes, outputsAreScalarsShapedLikeTheInputs) {
    for (const std::vector<int>& dims : {std::vector<int>{4}, std::vector<int>{4, 1}}) {
        sim::Model model("shapes");
        model.addSource("ref", complexSource(dims));
        model.addSource("rx", complexSource(dims));
        model.addBlock("evm", "blkvecerror", sim::literalParams(kParams));
        model.connect("ref", 0, "evm", 0);
        model.connect("rx", 0, "evm", 1);
        model.addSink("y0");
        model.addSink("y1");
        model.connect("evm", 0, "y0", 0);
        model.connect("evm", 1, "y1", 0);
        model.initializeThrough(sim::Stage::propagation);
        const std::vector<int> scalar = dims.size() == 1 ? std::vector<int>{1} : std::vector<int>{1, 1};
        EXPECT_EQ(model.block("evm").output(0).dims, scalar);
        EXPECT_EQ(model.block("evm").output(1).dims, scalar);
    }
}

TEST(MeasurementShapes, nonScalarOutputIsRefused) {
    sim::SinkSpec sink;
    sink.dims = {2, 1};
    EXPECT_EQ(runShapes(complexSource({4, 1}), complexSource({4, 1}), sink, true), "dspshared:system:outputNotScalar");
}

TEST(MeasurementTypes, maskRefusesUnsignedAndBoolean) {
    for (int type : {3, 5, 7, 8}) {
        EXPECT_EQ(runShapes(complexSource({4, 1}, type), complexSource({4, 1}, type)),
                  "velshared:system:dataTypeNotSupported")
            << type;
    }
    // As with the sizes, the first input's type is given to the other.
    EXPECT_EQ(runShapes(complexSource({4, 1}, 0), complexSource({4, 1}, 1)), "host:system:propagationRefused");
}

}  // namespace
