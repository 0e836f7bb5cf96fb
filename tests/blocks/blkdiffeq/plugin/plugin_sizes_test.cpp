// The filter plug-in as the host loads it: sizes, tunability, ports, the
// sample time and the options, by dialog configuration; and its terminate.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "filter_fixture.h"
#include "sim/plugin.h"

namespace {

// The plug-in is loaded once, on the first call, and the static shared_ptr keeps it loaded until
// the program ends, so the tests can share the reference.
const sim::Callbacks& filter() {
    static const std::shared_ptr<sim::Plugin> plugin = sim::Plugin::load("blkdiffeq");
    return plugin->callbacks();
}

// The changes are pairs of dialog parameter index and literal, laid over the default dialog. The
// tunable set names the parameters expected to be flagged 1; an index left out of it is expected
// to be 0.
struct SizesCase {
    const char* what;
    std::vector<std::pair<int, const char*>> changes;
    int inputs;
    std::set<int> tunable;
};

// Parameter 0 at "2" moves the coefficients to ports: the signal input is joined by two more for
// the IIR filter and by one for the FIR and all-pole filters, and no parameter stays tunable.
TEST(FilterPlugin, SizesByConfiguration) {
    const SizesCase cases[] = {
        {"IIR direct form II", {{2, "4"}}, 1, {5, 6}},
        {"IIR filter object", {{0, "3"}}, 1, {5, 6}},
        {"FIR direct form", {{1, "1"}, {2, "0"}}, 1, {5}},
        {"FIR lattice", {{1, "1"}, {2, "6"}}, 1, {7}},
        {"all-pole direct form", {{1, "2"}, {2, "0"}}, 1, {6}},
        {"all-pole lattice", {{1, "2"}, {2, "6"}}, 1, {7}},
        {"sections", {{1, "3"}, {2, "4"}}, 1, {8, 9}},
        {"IIR from ports", {{0, "2"}}, 3, {}},
        {"FIR from ports", {{0, "2"}, {1, "1"}, {2, "0"}}, 2, {}},
        {"all-pole from ports", {{0, "2"}, {1, "2"}, {2, "0"}}, 2, {}},
    };
    for (const SizesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog and fixture for each case keep the changes of one row out of the next.
        FilterDialog dialog;
        for (const auto& [index, literal] : c.changes) dialog.set(index, literal);
        FilterFixture f(dialog);
        filter().initializeSizes(f.block());
        filter().initializeSampleTimes(f.block());
        ASSERT_EQ(f.firstErrorId(), "");
        const SysObjAdaptorSFun& r = f.record();
        ASSERT_EQ(static_cast<int>(r.inputs.size()), c.inputs);
        for (const auto& in : r.inputs) {
            EXPECT_FALSE(in.dimsKnown());
            EXPECT_EQ(in.frame, -1);
            EXPECT_EQ(in.complexity, -1);
            EXPECT_EQ(in.dataType, -1);
            EXPECT_EQ(in.requiredContiguous, 1);
            EXPECT_EQ(in.directFeedThrough, 1);
            EXPECT_FALSE(in.overWritable);
            EXPECT_EQ(in.optimOpts, 2);
        }
        ASSERT_EQ(r.outputs.size(), 1u);
        EXPECT_FALSE(r.outputs[0].dimsKnown());
        EXPECT_EQ(r.outputs[0].frame, -1);
        EXPECT_EQ(r.outputs[0].dataType, -1);
        EXPECT_EQ(r.outputs[0].complexity, -1);
        EXPECT_EQ(r.outputs[0].optimOpts, 2);
        // Asserted first because the loop below indexes entries 0 to 50.
        ASSERT_EQ(r.tunable.size(), 51u);
        for (int i = 0; i < 51; ++i) {
            // Both directions are checked: a tunable parameter that is not flagged fails, and so
            // does a flag on one that is not in the set.
            EXPECT_EQ(r.tunable[static_cast<std::size_t>(i)], c.tunable.count(i) ? 1 : 0) << "parameter " << i;
        }
        EXPECT_EQ(r.numSampleTimes, 1);
        ASSERT_EQ(r.rates.size(), 1u);
        EXPECT_EQ(r.rates[0].period, -1.0);
        EXPECT_EQ(r.rates[0].offset, 0.0);
        // Sizes and sample times alone must leave no filter object behind.
        EXPECT_EQ(r.userData, nullptr);
        // The option word is compared whole, so one bit added or dropped fails the test.
        EXPECT_EQ(r.options, 0x21280022u);
        EXPECT_TRUE(r.orvcg);
        EXPECT_EQ(r.simStateCompliance, 1);
        EXPECT_EQ(r.normalModeSupport, 2);
        EXPECT_EQ(r.inheritanceRule, 1);
    }
}

// Type 3 with coefficients from ports is a refused pairing. The error is read after both calls, so
// the test fixes the message and not which of the two reports it.
TEST(FilterPlugin, ChecksTheDialog) {
    FilterFixture f(FilterDialog().set(0, "2").set(1, "3"));
    filter().initializeSizes(f.block());
    filter().checkParameters(f.block());
    EXPECT_EQ(f.firstErrorId(), "dsp:system:sosCoeffsFromPortsNotAllowed");
}

// A floating-point construction that fails stores nothing; terminate then
// finds no object, and a second terminate is as harmless.
TEST(FilterPlugin, TerminateAfterAFailedConstruction) {
    FilterFixture f;
    filter().initializeSizes(f.block());
    // Construction is called directly here, so the test describes the ports itself.
    f.setInput(0, 0, {4, 1}, 0, 1);
    f.setOutput(0);
    createFltptFilterCache(f.block());  // no coefficient run-time parameters
    EXPECT_EQ(f.firstErrorId(), "dsp:system:emptyFilterCoeffs");
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
    filter().terminate(f.block());
    filter().terminate(f.block());
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
}

// No sizes or ports are set up first, so the type has to be refused from the dialog alone.
TEST(FilterPlugin, UnknownFilterTypeOnTheFloatingPath) {
    FilterFixture f(FilterDialog().set(1, "7"));
    createFltptFilterCache(f.block());
    EXPECT_EQ(f.firstErrorId(), "dsp:system:invalidFilterType");
}

}  // namespace
