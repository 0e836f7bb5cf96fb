// Worked cases of the kernels, tuning and reset, the statistics merge, and
// the construction's structure messages.
#include <gtest/gtest.h>

#include "filter_run.h"
#include "reference_filters.h"

namespace {

// The input type has 4 fraction bits, so samples should be multiples of 1/16 if the expected
// values are to hold exactly. The caller picks a number of steps that fits the samples given.
FilterRunSpec inputOf(const FilterDialog& d, const CxVec& samples, int frameLength, int channels = 1) {
    FilterRunSpec setup;
    setup.dialog = d;
    setup.input.dataType = sfixType(16, 4);
    setup.input.frameLength = frameLength;
    setup.input.channels = channels;
    setup.input.samples = samples;
    return setup;
}

TEST(FilterKernels, TwoChannelsShareTheStoredIndexWhichMovesFPlacesBack) {
    // N = 4 taps, 3 states: after a frame of 4 the index is (0 - 4) mod 3 = 2,
    // then (2 - 4) mod 3 = 1.
    FilterDialog d = losslessDialog().set(1, "1").set(2, "0").set(5, "[1 0.5 0.25 -0.5]");
    FilterRun run(simpleSpec(d, sfixType(16, 4), 2, 4, 2));
    run.run(1);
    // The one-element vector shows a single index for both channels. If each channel moved it, the
    // first step would give (0 - 8) mod 3 = 1 instead of 2.
    EXPECT_EQ(run.filter().dworkValues(1), (std::vector<double>{2}));
    run.run(1);
    EXPECT_EQ(run.filter().dworkValues(1), (std::vector<double>{1}));
}

TEST(FilterKernels, OneCoefficientGoesThroughTheAccumulatorAndKeepsTheIndex) {
    // y = x * 0.75, the product exact (12 fraction bits), the accumulator
    // keeping 6 with floor rounding.
    FilterDialog d = losslessDialog().set(1, "1").set(2, "0").set(5, "0.75");
    // The 12 product bits come from 4 in the input and 8 in the coefficient. The output also has
    // 12, so it adds no rounding after the accumulator.
    d.set(38, "32").set(39, "12").set(41, "32").set(42, "6").set(47, "32").set(48, "12");
    const CxVec x = reals({1.0625, -2.1875, 3.9375, -0.0625});
    FilterRun run(inputOf(d, x, 4));
    run.run(1);
    for (std::size_t n = 0; n < x.size(); ++n) {
        // For 1.0625 the product is 0.796875, which is 51/64.
        EXPECT_EQ(run.outputs()[n].real(), std::floor(x[n].real() * 0.75 * 64.0) / 64.0) << n;
    }
    // A single tap needs no past input, so the index has nothing to move over.
    EXPECT_EQ(run.filter().dworkValues(1), (std::vector<double>{0}));
}

TEST(FilterKernels, SymmetricPairIsSummedInTheTapSumFormatFirst) {
    // y = (x + x(-2)) h0 + x(-1) h1; a tap sum of 8 bits with 4 fraction
    // bits saturates 6 + 6 to 7.9375.
    const CxVec x = reals({6, 1, 6, 0});
    // The wide run gives the unsaturated result for the same input, which shows that the narrow
    // tap sum alone makes the difference.
    for (bool narrow : {false, true}) {
        FilterDialog d = losslessDialog().set(1, "1").set(2, "7").set(5, "[0.5 0.25 0.5]");
        if (narrow) d.set(20, "8").set(21, "4");
        FilterRun run(inputOf(d, x, 4));
        run.run(1);
        // At sample 2 the pair is 6 + 6. Wide, the output is 12 * 0.5 + 0.25 = 6.25; narrow, it is
        // 7.9375 * 0.5 + 0.25 = 4.21875. Multiplying each sample before adding would not saturate
        // and would miss the narrow value.
        EXPECT_EQ(run.outputs()[2].real(), (narrow ? 7.9375 : 12.0) * 0.5 + 1.0 * 0.25) << narrow;
    }
}

TEST(FilterKernels, OneCoefficientLattices) {
    // Moving average: y = x + S0 K0, storing x. Autoregressive: y = x - K0 S0,
    // storing y in the state format (2 fraction bits, floor).
    FilterDialog ma = losslessDialog().set(1, "1").set(2, "6").set(7, "0.375");
    FilterRun maRun(inputOf(ma, reals({1, 2, 0, 0}), 4));
    maRun.run(1);
    // The second output is 2 + 1 * 0.375 and the third 0 + 2 * 0.375. The state ends at 0 because
    // it holds the last input.
    EXPECT_EQ(maRun.outputs(), reals({1, 2.375, 0.75, 0}));
    EXPECT_EQ(maRun.filter().dworkValues(0), (std::vector<double>{0}));

    FilterDialog ar = losslessDialog().set(1, "2").set(2, "6").set(7, "0.375").set(44, "16").set(45, "2");
    FilterRun arRun(inputOf(ar, reals({1, 0, 0, 0}), 4));
    arRun.run(1);
    // The output keeps its full fraction while the state is rounded: -0.375 is stored as -0.5,
    // giving 0.5 * 0.375 = 0.1875, and that is stored as 0, so the last output is 0.
    EXPECT_EQ(arRun.outputs(), reals({1, -0.375, 0.1875, 0}));
}

TEST(FilterKernels, SymmetricTapsFromATwelveWidePortWithOneSetPerFrame) {
    const CxVec taps = reals({0.5, -0.25, 0.75, 1, -0.5, 0.25, 0.25, -0.5, 1, 0.75, -0.25, 0.5});
    FilterDialog d = losslessDialog().set(0, "2").set(1, "1").set(2, "7");
    FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 5);
    PortSignal port;
    port.dataType = sfixType(16, 8);
    port.frameBased = false;
    port.frameLength = 12;
    // The same 12 taps are sent in each of the five steps, so a filter with constant taps can
    // serve as the reference.
    for (int step = 0; step < 5; ++step) port.samples.insert(port.samples.end(), taps.begin(), taps.end());
    setup.coefficientPorts = {port};
    FilterRun run(setup);
    run.run(5);
    // Twelve taps need 11 past inputs, and there is one channel.
    EXPECT_EQ(run.filter().dwork(0).width, 11);
    EXPECT_EQ(run.outputs(), itppFilter(taps, {1.0}, setup.input.samples));
}

TEST(FilterTuning, NewCoefficientsTakeEffectFromTheNextStepWithTheStatesKept) {
    struct Case {
        const char* name;
        int type;
        int index;
        const char* before;
        const char* after;
        CxVec b0, a0, b1, a1;
    };
    // Each row gives the coefficients twice, as literals for the dialog and as vectors for the
    // reference filter.
    const Case cases[] = {
        {"FIR direct", 1, 5, "[1 0.5 -0.25]", "[0.25 -1 0.5]", reals({1, 0.5, -0.25}), reals({1}),
         reals({0.25, -1, 0.5}), reals({1})},
        {"all-pole direct", 2, 6, "[1 -0.5 0.25]", "[1 0.25 -0.5]", reals({1}), reals({1, -0.5, 0.25}), reals({1}),
         reals({1, 0.25, -0.5})},
    };
    for (const Case& c : cases) {
        FilterDialog d = losslessDialog().set(1, std::to_string(c.type)).set(2, "0").set(c.index, c.before);
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 4);
        FilterRun run(setup);
        run.run(2);
        run.tune(c.index, c.after);
        run.run(2);
        // The reference takes one coefficient set per sample. Four steps of 4 make 16 samples, and
        // the tuning falls after two steps, so samples 8 to 15 use the new set.
        std::vector<CxVec> bSets(16, c.b0);
        std::vector<CxVec> aSets(16, c.a0);
        for (int n = 8; n < 16; ++n) {
            bSets[static_cast<std::size_t>(n)] = c.b1;
            aSets[static_cast<std::size_t>(n)] = c.a1;
        }
        // FIR samples 8 and 9 still use inputs from before the tuning, so a match shows that the
        // delayed inputs were kept.
        EXPECT_EQ(run.outputs(), timeVaryingFilter(bSets, aSets, setup.input.samples)) << c.name;
    }
}

TEST(FilterTuning, AfterAResetTheRunEqualsAFreshRun) {
    const FilterDialog dialogs[] = {
        losslessDialog().set(1, "1").set(2, "0").set(5, "[1 0.5 -0.25 0.75]"),
        losslessDialog().set(1, "1").set(2, "7").set(5, "[0.5 -0.25 -0.25 0.5]"),
        losslessDialog().set(1, "2").set(2, "0").set(6, "[1 -0.5 0.25]"),
        losslessDialog().set(1, "1").set(2, "6").set(7, "[0.5 -0.25]"),
    };
    for (const FilterDialog& d : dialogs) {
        // The input repeats after k = 2 steps of 2 channels x 3 samples.
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 2, 3, 2);
        // The copy is needed because a vector must not be given iterators into itself as the range
        // to insert.
        const CxVec once = setup.input.samples;
        setup.input.samples.insert(setup.input.samples.end(), once.begin(), once.end());
        FilterRun run(setup);
        run.run(2);
        const CxVec fresh = run.outputs();
        // The reset clears the block but does not rewind the source, which is why the input holds
        // its samples twice.
        run.model().resetBlock("filt");
        run.run(2);
        // Outputs pile up over both runs, so the second run begins where the first one ended.
        const CxVec after(run.outputs().begin() + static_cast<std::ptrdiff_t>(fresh.size()), run.outputs().end());
        EXPECT_EQ(after, fresh) << d.p[1] << "/" << d.p[2];
    }
}

TEST(FilterStatistics, LatticeStateRecordMergesTheStatesAndTheTemporary) {
    // States of 8 bits with 4 fraction bits (-8 .. 7.9375, saturating):
    // the forward path through the temporary and the stored backward path
    // both overflow.
    FilterDialog d = losslessDialog().set(1, "1").set(2, "6").set(7, "[0.75 0.75 0.75]");
    d.set(44, "8").set(45, "4");
    FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 3);
    // The inputs -6 and 7.5 fit the state format themselves; the overflow comes from the lattice
    // sums. At sample 2, 7.5 + 0.75 * 7.5 = 13.125 is beyond 7.9375.
    for (std::size_t i = 0; i < setup.input.samples.size(); ++i) setup.input.samples[i] = Cx(i % 3 ? 7.5 : -6.0, 0.0);
    setup.logging = 1;
    FilterRun run(setup);
    run.run(3);
    run.terminate();
    const std::vector<LoggedRecord> state = run.recordsOf("State");
    ASSERT_EQ(state.size(), 2u);  // the states first, then the temporary
    const auto& merged = state[0].record;
    const auto& temporary = state[1].record;
    EXPECT_GT(temporary.counters[1], 0u);
    // The count must be strictly greater, as the stored backward path adds overflows of its own to
    // those of the temporary.
    EXPECT_GT(merged.counters[1], temporary.counters[1]);
    EXPECT_EQ(merged.rangeFlag, 1);
    // A merged range has to contain the range of each part, so its ends can only lie at or beyond
    // those of the temporary.
    EXPECT_LE(merged.minimum, temporary.minimum);
    EXPECT_GE(merged.maximum, temporary.maximum);
}

TEST(FilterConstruction, StructureMessagesLeaveNoObject) {
    struct Case {
        int type;
        int structure;
        const char* id;
    };
    // The rest of the dialog is the same in each row, so the pairing of type and structure is what
    // causes the message.
    const Case cases[] = {
        {2, 3, "dsp:system:invalidIirFiltStruct1"},
        {0, 0, "dsp:system:invalidIirFiltStruct2"},
        {0, 6, "dsp:system:invalidIirFiltStruct2"},
        {3, 1, "dsp:system:biquadFiltStructInvalid"},
    };
    for (const Case& c : cases) {
        FilterDialog d = losslessDialog().set(1, std::to_string(c.type)).set(2, std::to_string(c.structure));
        FilterRun run(simpleSpec(d, sfixType(16, 4)));
        EXPECT_EQ(initializeError(run), c.id) << c.type << "/" << c.structure;
        // The block's record can still be read after the failed start, and it must not point to a
        // half-built object.
        EXPECT_EQ(run.filter().record()->userData, nullptr);
    }
}

TEST(FilterConstruction, CoefficientRecordsAreLabelledByTheirRole) {
    struct Case {
        int type;
        int structure;
        int index;
        const char* coeffs;
        const char* label;
    };
    // The label does not follow the type alone: type 2 expects the numerator label as a lattice,
    // structure 6, and the denominator label in structures 0 and 1.
    const Case cases[] = {
        {1, 0, 5, "[1 0.5]", "Numerator coefficients"},
        {1, 6, 7, "[0.5 0.25]", "Numerator coefficients"},
        {2, 6, 7, "[0.5 0.25]", "Numerator coefficients"},
        {2, 0, 6, "[1 0.5]", "Denominator coefficients"},
        {2, 1, 6, "[1 0.5]", "Denominator coefficients"},
    };
    for (const Case& c : cases) {
        FilterDialog d = losslessDialog().set(1, std::to_string(c.type)).set(2, std::to_string(c.structure));
        d.set(c.index, c.coeffs);
        FilterRun run(simpleSpec(d, sfixType(16, 4)));
        run.run(1);
        run.terminate();
        // Exactly one record is expected, so a missing record fails and so does a duplicate.
        EXPECT_EQ(run.recordsOf(c.label).size(), 1u) << c.type << "/" << c.structure;
    }
}

}  // namespace
