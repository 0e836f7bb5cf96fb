// Configurations the filter refuses, or runs clean, once its ports are final.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filter_setup.h"

namespace {

constexpr const char* kTypesDiffer = "dspshared:system:inputOutputTypesDiffer";

// A typed output and a double input, in either order of proposals: the
// block's callbacks, the host's refusal of a contradicting proposal, or the
// final check in mdlSetWorkWidths stop the mixed types before anything is
// registered; a fixed-point output typed first reaches the final check.
TEST(FilterFaults, MixedFloatingAndFixedPointTypesInEveryOrder) {
    for (int outputType : {sfix(16, 15), 1}) {
        for (bool outputFirst : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "output " << outputType << (outputFirst ? " first" : " last"));
            FilterSetup s;
            auto h = makeFilter(s);
            ASSERT_EQ(h->registerAndCheck(), "");
            h->beginPropagation();
            h->proposeFrame(0, 1);
            h->proposeInputDims(0, {4, 1});
            if (outputFirst) h->proposeOutputType(0, outputType);
            h->proposeInputType(0, 0);
            if (!outputFirst) h->proposeOutputType(0, outputType);
            h->proposeInputComplexity(0, 0);
            h->setWorkWidths();
            EXPECT_FALSE(h->errors().empty());
            EXPECT_EQ(h->record().dworks.size(), 0u);
            EXPECT_EQ(h->record().rtps.size(), 0u);
            if (outputFirst && outputType != 1) {
                EXPECT_EQ(h->firstErrorId(), kTypesDiffer);
            }
        }
    }
}

TEST(FilterFaults, MixedTypesReachingWorkWidthsAreRefused) {
    FilterSetup s;
    auto h = makeFilter(s);
    ASSERT_EQ(h->registerAndCheck(), "");
    h->beginPropagation();
    h->proposeFrame(0, 1);
    h->proposeInputDims(0, {4, 1});
    h->proposeOutputType(0, 1);  // single output first
    h->clearMessages();
    // the host's default setter, as a model reaching the defaults would
    h->record().inputs[0].dataType = 0;
    h->proposeInputComplexity(0, 0);
    EXPECT_EQ(h->setWorkWidths(), kTypesDiffer);
    EXPECT_EQ(h->record().dworks.size(), 0u);
}

TEST(FilterFaults, SymmetricFirWithPerSampleCoefficients) {
    struct Case {
        std::vector<int> dims;
        std::vector<int> coefficientDims;
        const char* error;
    };
    const Case cases[] = {{{4, 1}, {12, 1}, "dsp:system:symFirPerSampleCoeffsNotAllowed"}, {{1, 1}, {3, 1}, ""}};
    for (const Case& c : cases) {
        FilterSetup s;
        s.dialog.set(0, "2").set(1, "1").set(2, "7").set(3, "1");
        s.inputs = {{0, c.dims, 0, 1}, {0, c.coefficientDims, 0, 1}};
        auto h = makeFilter(s);
        EXPECT_EQ(initialize(*h, s), c.error);
        if (c.error[0] == '\0') {
            EXPECT_EQ(h->dwork(0).width, 2);
        } else {
            // Parameter 3 is named, with the frame length that rules out a set per sample.
            EXPECT_EQ(h->firstErrorArgs(), (std::vector<std::string>{"Parameter 3 (Coefficient update)", "4"}));
        }
    }
}

TEST(FilterFaults, EmptyCoefficientPort) {
    FilterSetup s;
    s.dialog.set(0, "2").set(1, "1").set(2, "0");
    s.inputs = {{0, {4, 1}, 0, 1}, {0, {0, 1}, 0, 1}};
    auto h = makeFilter(s);
    EXPECT_EQ(setUp(*h, s), "dsp:system:emptyFilterCoeffs");
    EXPECT_EQ(h->record().dworks.size(), 0u);
}

TEST(FilterFaults, PerSampleCoefficientsWithAnEmptyFrame) {
    FilterSetup s;
    s.dialog.set(0, "2").set(1, "1").set(2, "0").set(3, "1");
    s.inputs = {{0, {0, 2}, 0, 1}, {0, {3, 1}, 0, 1}};
    auto h = makeFilter(s);
    EXPECT_EQ(setUp(*h, s), "dsp:system:numCoefsNotMultiple");
}

// Empty signals: no channel or no sample; the states are empty and the
// initial conditions write nothing.
TEST(FilterFaults, EmptySignalsRunClean) {
    for (const std::vector<int>& dims : {std::vector<int>{0, 2}, std::vector<int>{2, 0}}) {
        for (const char* structure : {"2", "4", "5"}) {
            SCOPED_TRACE(::testing::Message() << dims[0] << "x" << dims[1] << " structure " << structure);
            FilterSetup s;
            s.dialog.set(2, structure);
            s.inputs = {{0, dims, 0, 1}};
            auto h = makeFilter(s);
            EXPECT_EQ(initialize(*h, s), "");
        }
    }
}

}  // namespace
