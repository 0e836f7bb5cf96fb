// Port propagation: frame data, dimensions, data types with their defaults
// and back propagation, and complexity, in the orders the tests choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_setup.h"

namespace {

std::unique_ptr<cbtest::CallbackHarness> registered(const FilterDialog& d) {
    auto h = makeFilter(with(d));
    EXPECT_EQ(h->registerAndCheck(), "");
    h->beginPropagation();
    return h;
}

TEST(FilterPropagation, FrameDataByInputProcessing) {
    struct Case {
        const char* processing;
        const char* error;
    };
    const Case cases[] = {{"1", ""}, {"2", "dspshared:system:inNotSampForElemChan"}, {"3", ""}};
    for (const Case& c : cases) {
        auto h = registered(FilterDialog().set(13, c.processing));
        EXPECT_EQ(h->proposeFrame(0, 1), c.error) << c.processing;
        EXPECT_EQ(h->output(0).frame, 1) << c.processing;
    }
}

TEST(FilterPropagation, DimensionsFollowTheSignalInput) {
    auto h = registered(FilterDialog());
    EXPECT_EQ(h->proposeInputDims(0, {4, 2}), "");
    EXPECT_EQ(h->output(0).dims, (std::vector<int>{4, 2}));
    auto back = registered(FilterDialog());
    EXPECT_EQ(back->proposeOutputDims(0, {8}), "");
    EXPECT_EQ(back->input(0).dims, (std::vector<int>{8}));
    auto ports = registered(FilterDialog().set(0, "2"));
    EXPECT_EQ(ports->proposeOutputDims(0, {8}), "");
    EXPECT_FALSE(ports->input(1).dimsKnown());  // coefficient ports never follow the output
}

TEST(FilterPropagation, ThreeDimensionalSignalsAreRefused) {
    auto in = registered(FilterDialog());
    EXPECT_NE(in->proposeInputDims(0, {2, 2, 2}), "");
    EXPECT_FALSE(in->output(0).dimsKnown());
    auto out = registered(FilterDialog());
    EXPECT_NE(out->proposeOutputDims(0, {2, 2, 2}), "");
    EXPECT_FALSE(out->input(0).dimsKnown());
}

// Every step filters a whole frame: a variable-size input, at the signal or
// a coefficient port, is refused before the block runs, not filtered as the
// stale rest of an earlier frame.
TEST(FilterPropagation, VariableSizeInputsAreRefused) {
    for (int port : {0, 1, 2}) {
        auto h = registered(FilterDialog().set(0, "2"));
        EXPECT_EQ(h->proposeDimsMode(port, VARIABLE_DIMS_MODE), "");
        EXPECT_EQ(h->setWorkWidths(), "dspshared:system:portVarSizeNotSupported") << port;
        EXPECT_EQ(h->firstErrorArgs(), (std::vector<std::string>{"input", std::to_string(port)}));
    }
}

TEST(FilterPropagation, DefaultTypes) {
    auto none = registered(FilterDialog().set(0, "2"));
    EXPECT_EQ(none->setDefaultTypes(), "");
    for (int port = 0; port < 3; ++port) EXPECT_EQ(none->input(port).dataType, 0);
    EXPECT_EQ(none->output(0).dataType, 0);
    auto one = registered(FilterDialog().set(0, "2"));
    EXPECT_EQ(one->proposeInputType(0, sfix(16, 12)), "");
    EXPECT_EQ(one->setDefaultTypes(), "");
    EXPECT_EQ(one->input(1).dataType, 4);
    EXPECT_EQ(one->input(2).dataType, 4);
    EXPECT_EQ(one->output(0).dataType, sfix(16, 15));
}

TEST(FilterPropagation, FixedPointOutputFromTheSettings) {
    auto h = registered(FilterDialog());
    EXPECT_EQ(h->proposeInputType(0, sfix(16, 12)), "");
    EXPECT_EQ(h->output(0).dataType, sfix(16, 15));
    auto typed = registered(FilterDialog());
    EXPECT_EQ(typed->proposeOutputType(0, sfix(16, 14)), "dspshared:system:outputAndSettingTypeMismatch");
    // an input typed after the output must give the output's format
    auto later = registered(FilterDialog().set(46, "4").set(40, "0"));
    EXPECT_EQ(later->proposeOutputType(0, sfix(16, 15)), "");
    EXPECT_EQ(later->proposeInputType(0, sfix(16, 12)), "dspshared:system:outputAndSettingTypeMismatch");
}

TEST(FilterPropagation, TypedOutputGivesItsTypeBackToInput0) {
    struct Case {
        const char* what;
        FilterDialog dialog;
        bool backPropagates;
    };
    const Case cases[] = {
        {"output as input", FilterDialog().set(46, "2"), true},
        {"output as accumulator, accumulator as input", FilterDialog().set(46, "4").set(40, "2"), true},
        {"... accumulator as product, product as input", FilterDialog().set(46, "4").set(40, "3").set(37, "2"), true},
        {"accumulator as product from the dialog", FilterDialog().set(46, "4").set(40, "3"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = registered(c.dialog);
        h->proposeOutputType(0, sfix(16, 12));
        EXPECT_EQ(h->input(0).dataType, c.backPropagates ? sfix(16, 12) : -1);
    }
}

TEST(FilterPropagation, UnsignedAndMixedTypesAreRefused) {
    auto u = registered(FilterDialog());
    EXPECT_NE(u->proposeInputType(0, 3), "");
    auto mixed = registered(FilterDialog());
    mixed->proposeOutputType(0, sfix(16, 15));
    mixed->record().inputs[0].dataType = 0;
    EXPECT_EQ(mixed->proposeInputType(1 - 1, 0), "");  // the host takes an equal proposal
    EXPECT_EQ(mixed->setDefaultTypes(), "dspshared:system:inputOutputTypesDiffer");
}

TEST(FilterPropagation, Complexity) {
    // ports, real output, complex coefficient port
    auto ports = registered(FilterDialog().set(0, "2").set(1, "1").set(2, "0"));
    ports->record().outputs[0].complexity = 0;  // decided real by the host
    EXPECT_EQ(ports->proposeInputComplexity(1, 1), "dsp:system:outNotCplxInOrCoeffCplx");
    auto realOut = registered(FilterDialog().set(0, "2").set(1, "1").set(2, "0"));
    EXPECT_EQ(realOut->proposeOutputComplexity(0, 0), "");
    EXPECT_EQ(realOut->input(0).complexity, 0);  // undecided inputs become real
    EXPECT_EQ(realOut->input(1).complexity, 0);
    // dialog, real output, complex numerator
    auto dialog = registered(FilterDialog().set(5, "[1 2i]"));
    EXPECT_EQ(dialog->proposeOutputComplexity(0, 0), "dsp:system:coefsOutCmplxMismatch");
    // a complex output with real dialog coefficients makes input 0 complex
    auto complexOut = registered(FilterDialog());
    EXPECT_EQ(complexOut->proposeOutputComplexity(0, 1), "");
    EXPECT_EQ(complexOut->input(0).complexity, 1);
    // ... but not with complex ones, which explain it
    auto explained = registered(FilterDialog().set(6, "[1 0.5i]"));
    EXPECT_EQ(explained->proposeOutputComplexity(0, 1), "");
    EXPECT_EQ(explained->input(0).complexity, -1);
    // undecided inputs neither count as real nor end the scan
    auto open = registered(FilterDialog().set(0, "2").set(1, "1").set(2, "0"));
    EXPECT_EQ(open->proposeInputComplexity(0, 0), "");
    EXPECT_EQ(open->output(0).complexity, -1);
    EXPECT_EQ(open->proposeInputComplexity(1, 0), "");
    EXPECT_EQ(open->output(0).complexity, 0);
    auto later = registered(FilterDialog().set(0, "2").set(1, "1").set(2, "0"));
    EXPECT_EQ(later->proposeInputComplexity(0, 1), "");
    EXPECT_EQ(later->output(0).complexity, 1);
}

}  // namespace
