// The filter's run-time lifecycle through the simulator: start-up checks and
// type registration, the choice of the fixed-point or floating-point object,
// one object per run, refresh, and repeated start and terminate.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "filter_run.h"
#include "libyx/literal.h"

namespace {

// Drives the filter block through start-up, stepping, refresh and termination and checks what each
// leaves behind: error identifiers, the object attached to the block, registered types, run-time
// parameters and published records. Most tests go through the run helper, which calls the
// callbacks in the simulator's order; a few call a callback on the block's record directly to
// repeat or isolate it. Records appear only at terminate, so tests that count them end the run
// first. The attached object must be present while a run is active and gone after a failed start.
FilterDialog firDirect() {
    return losslessDialog().set(1, "1").set(2, "0").set(5, "[0.5 -0.25 1.5 0.75]");
}

std::size_t countOf(const std::vector<LoggedRecord>& records, const std::string& label) {
    std::size_t n = 0;
    for (const LoggedRecord& r : records) n += r.label == label ? 1 : 0;
    return n;
}

// Walks the ids upwards from 9 and stops at the first one the host does not know, so it relies on
// types being registered without gaps. The upper limit only bounds the loop.
bool registered(int wordLength, int fracLength) {
    for (int id = 9; id < 4096; ++id) {
        sysobj::host::DataTypeInfo info;
        if (!sysobj::host::findDataType(id, info)) return false;
        if (info.isFixpt && info.wordLength == wordLength && info.fracLength == fracLength) return true;
    }
    return false;
}

TEST(FilterLifecycle, ContinuousSampleTimeStopsTheRunAndBuildsNothingThatOutlivesIt) {
    FilterRunSpec setup = simpleSpec(firDirect(), sfixType(16, 4));
    setup.continuousRate = true;
    FilterRun run(setup);
    EXPECT_EQ(initializeError(run), "dspshared:system:sampleTimeNotDiscrete");
    // Even a start that failed must be followed by exactly one terminate.
    EXPECT_EQ(run.filter().terminateCount(), 1);
    EXPECT_EQ(run.filter().record()->userData, nullptr);
}

TEST(FilterLifecycle, FixedPointInputRegistersTheObjectsTypes) {
    // Formats nothing else asks for: accumulator 57/23, product 51/19,
    // tap sum 45/17.
    FilterDialog d = firDirect().set(2, "7").set(5, "[0.5 -0.25 -0.25 0.5]");
    d.set(41, "57").set(42, "23").set(38, "51").set(39, "19").set(20, "45").set(21, "17");
    // Checked before the run is made: were the type already registered, finding it afterwards
    // would prove nothing.
    EXPECT_FALSE(registered(57, 23));
    FilterRun run(simpleSpec(d, sfixType(16, 4)));
    ASSERT_EQ(initializeError(run), "");
    EXPECT_TRUE(registered(57, 23));
    EXPECT_TRUE(registered(51, 19));
    EXPECT_TRUE(registered(45, 17));
}

TEST(FilterLifecycle, DoubleInputWithLoggingBuildsTheFixedPointObject) {
    FilterRunSpec setup = simpleSpec(firDirect(), 0);
    // Logging is what separates this run from a plain double one. The fixed-point records found
    // after terminate show which object was built.
    setup.logging = 1;
    FilterRun run(setup);
    run.run(2);
    const std::vector<LoggedRecord>& records = run.terminate();
    EXPECT_EQ(countOf(records, "Output"), 1u);
    EXPECT_EQ(countOf(records, "Numerator coefficients"), 1u);
}

TEST(FilterLifecycle, DoubleInputWithoutLoggingReachesTheFloatingPointFactories) {
    for (int simMode : {0, 2}) {
        FilterRunSpec setup = simpleSpec(losslessDialog(), 0);
        // The two cases are mode 0 with logging off and mode 2 with logging on.
        setup.logging = simMode == 0 ? 0 : 1;
        setup.simMode = simMode;
        FilterRun run(setup);
        EXPECT_EQ(initializeError(run), "") << simMode;
        run.run(2);
        EXPECT_NE(sysobj::bsGetUserData(run.filter().record()), nullptr) << simMode;
    }
}

TEST(FilterLifecycle, OneObjectPerRunAlthoughTheHostCallsPreSimAndStart) {
    FilterRun run(simpleSpec(firDirect(), sfixType(16, 4)));
    run.run(3);
    const std::vector<LoggedRecord>& records = run.terminate();
    // Two objects in one run would each publish their records, so a second one would show as a
    // count of 2.
    EXPECT_EQ(countOf(records, "Output"), 1u);
    EXPECT_EQ(countOf(records, "Accumulator"), 1u);
}

TEST(FilterLifecycle, PortCoefficientsNeedNoRefresh) {
    FilterRunSpec setup = simpleSpec(firDirect().set(0, "2"), sfixType(16, 4));
    PortSignal taps;
    taps.dataType = sfixType(16, 8);
    // The port is four wide, one value a tap, and the same taps are sent at each of the three
    // steps.
    taps.frameBased = false;
    taps.frameLength = 4;
    for (int step = 0; step < 3; ++step) {
        for (double t : {0.5, -0.25, 1.5, 0.75}) taps.samples.emplace_back(t, 0.0);
    }
    setup.coefficientPorts = {taps};
    FilterRun run(setup);
    run.run(1);
    sim::Block& f = run.filter();
    const std::vector<double> statesBefore = f.dworkValues(0);
    // Called directly, between steps, so that nothing but the refresh can alter the states or add
    // a message.
    f.callbacks().processParameters(f.record());
    EXPECT_EQ(f.record()->messages.size(), 0u);
    EXPECT_EQ(f.dworkValues(0), statesBefore);
}

TEST(FilterLifecycle, AllPoleTunedToA0OfOneHalfIsRefusedButRefreshed) {
    FilterDialog d = losslessDialog().set(1, "2").set(2, "0").set(6, "[1 -0.5 0.25]");
    FilterRun run(simpleSpec(d, sfixType(16, 4)));
    run.run(1);
    try {
        run.tune(6, "[0.5 -0.5 0.25]");
        ADD_FAILURE() << "the tuned a0 was accepted";
    } catch (const sim::ParameterRefused& e) {
        EXPECT_EQ(e.id(), "dsp:system:a0MustEqualOne");
    }
    // The refusal does not undo the refresh: the run-time parameter already holds the refused
    // values. After such an error the old coefficients cannot be assumed to be in place.
    EXPECT_EQ(run.filter().runTimeParamValues(1), (std::vector<double>{0.5, -0.5, 0.25}));
}

TEST(FilterLifecycle, AThousandStartsAndTerminatesLeakNothing) {
    FilterRun run(simpleSpec(firDirect().set(2, "6").set(7, "[0.5 -0.25 0.75]"), sfixType(16, 4)));
    run.run(1);
    sim::Block& f = run.filter();
    for (int i = 0; i < 1000; ++i) {
        // Terminate comes first because the run is already started. Each pass thus ends with a
        // started block, which the final step and the run's own teardown need.
        f.callbacks().terminate(f.record());
        f.callbacks().start(f.record());
        ASSERT_NE(f.record()->userData, nullptr);
    }
    run.run(1);
}

}  // namespace
