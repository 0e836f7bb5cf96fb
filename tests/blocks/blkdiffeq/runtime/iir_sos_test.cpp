// The fixed-point IIR filters and second-order sections through the
// simulator: lossless fixtures against IT++'s filter and the section
// cascade, the one-pole closed form under every rounding code, worked
// cases, statistics, tuning and reset.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "filter_run.h"
#include "reference_filters.h"
#include "sections_reference.h"

namespace {

// Runs the fixed-point IIR and section filters in the simulator and compares their outputs, sample
// for sample and without tolerance, with reference filters or closed forms. That exactness rests
// on wide formats in which integer inputs and short binary coefficients lose no bits; tests of
// rounding or saturation narrow just the format they study. The lossless tests share one path: a
// shape gives the channels, frame length and complexity, the input is made channel by channel and
// interleaved into frames, and after the run each channel is taken out again and checked against
// its own reference. Statistics are read only after terminate, since they are published there.
struct Shape {
    int channels;
    int frameLength;
    bool complexInput;
    bool complexCoeffs;
};
// Both frame lengths divide the sample counts used with them, so a run is a whole number of steps:
// 12 samples are 12 steps of one or 3 steps of four.
const Shape kShapes[] = {{1, 1, false, false}, {2, 4, true, false}, {2, 1, false, true}, {1, 4, true, true}};

// Appends each channel's input to *channels, which must arrive empty because the callers match its
// entries to the channels by position. The same sequences, interleaved into frames, become the
// port's signal, so filter and reference see identical samples.
FilterRunSpec shapedSpec(const FilterDialog& d, const Shape& s, int samplesPerChannel, std::vector<CxVec>* channels) {
    FilterRunSpec setup;
    setup.dialog = d;
    setup.input.dataType = sfixType(16, 4);
    setup.input.complex = s.complexInput;
    setup.input.channels = s.channels;
    setup.input.frameLength = s.frameLength;
    for (int ch = 0; ch < s.channels; ++ch) {
        // A seed for each channel gives each its own sequence, so swapped channels or states
        // shared between them change the result.
        channels->push_back(randomIntegers(static_cast<std::size_t>(samplesPerChannel), s.complexInput,
                                           29u + static_cast<unsigned>(ch)));
    }
    setup.input.samples = framesOf(*channels, s.frameLength);
    return setup;
}

// Takes each channel out of the frames and compares it with its reference. The size is asserted
// first, since a run with too few steps should be reported as such and not as a mismatch of
// values.
void expectChannels(const FilterRun& run, const Shape& s, const std::vector<CxVec>& expected) {
    for (int ch = 0; ch < s.channels; ++ch) {
        const CxVec got = channelSamples(run.outputs(), s.channels, s.frameLength, ch);
        ASSERT_EQ(got.size(), expected[static_cast<std::size_t>(ch)].size());
        // An output that had died away to zero would make the comparison say little, so the last
        // sample must still be nonzero.
        EXPECT_NE(got.back(), Cx(0.0, 0.0));
        EXPECT_EQ(got, expected[static_cast<std::size_t>(ch)]) << "channel " << ch;
    }
}

// Covers four structures with a numerator longer than, shorter than and as long as the
// denominator. States are sized from these lengths, so each relation can go wrong on its own.
TEST(IirLossless, EveryStructureEqualsTheReference) {
    struct Coefficients {
        CxVec b;
        CxVec a;
    };
    const Coefficients sets[] = {
        {reals({0.5, 1, -0.75, 0.25}), reals({1, -0.5})},   // Lb > La
        {reals({1, -0.5}), reals({1, -0.5, 0.25, -0.5})},   // La > Lb
        {reals({1, 0.5, -0.25}), reals({1, 0.5, -0.25})},   // equal
    };
    const int samples = 12;
    for (int structure = 2; structure <= 5; ++structure) {
        for (const Coefficients& base : sets) {
            for (const Shape& s : kShapes) {
                SCOPED_TRACE(testing::Message() << "structure " << structure << ", Lb " << base.b.size() << ", La "
                                                << base.a.size() << ", " << s.channels << " channels, F "
                                                << s.frameLength << ", complex " << s.complexInput
                                                << s.complexCoeffs);
                Coefficients c = base;
                // Only the second coefficients get an imaginary part; a0 stays 1. The values are
                // copied first, so the base set remains real for the other shapes.
                if (s.complexCoeffs) {
                    c.b[1] += Cx(0.0, 0.5);
                    c.a[1] += Cx(0.0, -0.5);
                }
                FilterDialog d = losslessDialog().set(1, "0").set(2, std::to_string(structure));
                d.set(5, literalOf(c.b)).set(6, literalOf(c.a));
                std::vector<CxVec> x;
                FilterRun run(shapedSpec(d, s, samples, &x));
                run.run(samples / s.frameLength);
                std::vector<CxVec> expected;
                // The reference filters each channel alone, starting from zero states.
                for (const CxVec& xc : x) expected.push_back(itppFilter(c.b, c.a, xc));
                expectChannels(run, s, expected);
            }
        }
    }
}

TEST(SosLossless, EveryStructureEqualsTheCascade) {
    const std::vector<Section> sections = {{1, 0.5, 0.25, -0.5, 0}, {0.5, -1, 0.5, 0.5, 0}};
    const CxVec g = reals({0.5, 2, 1});
    const int samples = 12;
    for (int structure = 2; structure <= 5; ++structure) {
        for (const Shape& s : kShapes) {
            // The two shapes left are one real channel in frames of one and two complex channels
            // in frames of four.
            if (s.complexCoeffs) continue;  // section coefficients are real here
            SCOPED_TRACE(testing::Message() << "structure " << structure << ", " << s.channels << " channels, F "
                                            << s.frameLength << ", complex " << s.complexInput);
            FilterDialog d = losslessDialog().set(1, "3").set(2, std::to_string(structure));
            d.set(8, sosLiteral(sections)).set(9, literalOf(g));
            std::vector<CxVec> x;
            FilterRun run(shapedSpec(d, s, samples, &x));
            run.run(samples / s.frameLength);
            std::vector<CxVec> expected;
            for (const CxVec& xc : x) expected.push_back(cascade(sections, g, xc));
            expectChannels(run, s, expected);
        }
    }
}

// Only b1 and a1 of the first section are complex, and the second section is real, so the matrix
// mixes both kinds. The input is real, so the imaginary part of the output comes from the
// coefficients alone.
TEST(SosLossless, ComplexSectionsEqualTheCascade) {
    const std::vector<Section> sections = {{1, Cx(0.5, 0.25), 0.25, Cx(-0.5, 0.5), 0}, {0.5, -1, 0.5, 0.5, 0}};
    const CxVec g = reals({0.5, 2, 1});
    for (int structure = 2; structure <= 5; ++structure) {
        FilterDialog d = losslessDialog().set(1, "3").set(2, std::to_string(structure));
        d.set(8, sosLiteral(sections)).set(9, literalOf(g));
        std::vector<CxVec> x;
        const Shape s{1, 4, false, true};
        FilterRun run(shapedSpec(d, s, 8, &x));
        run.run(2);
        expectChannels(run, s, {cascade(sections, g, x[0])});
    }
}

// Rounding popups by code, and whether an impulse of that sign stays at one
// LSB (else it decays to 0) where the state holds +y/2.
struct RoundingCase {
    int popup;
    // True when half an LSB rounds up to a whole one. A state of +1 LSB then halves to 0.5 LSB, is
    // stored as 1 LSB again and never decays; otherwise it becomes 0.
    bool positiveStays;
    // The same for -0.5 LSB rounding to -1 LSB.
    bool negativeStays;
};
// The two flags are independent: popup 3 holds only negative values, popup 1 only positive ones,
// popup 5 both and popup 7 neither.
const RoundingCase kRoundings[] = {{7, false, false}, {3, false, true}, {6, false, false}, {2, false, false},
                                   {1, true, false},  {4, true, false}, {5, true, true}};

// IIR b = [1 0], a = [1 -1/2]; sections b = [1 0 0], a1 = -1/2, a2 = 0 and
// unit scale values; states, multiplicand and section values in the output
// format (8 fraction bits), wider products and accumulators.
void expectOnePoleResponses(int type) {
    const int f = 8;
    // The response reaches one LSB at sample 8, so samples 9 to 11 are left to show whether it
    // stays there.
    const int samples = 12;
    {
        for (int structure = 2; structure <= 5; ++structure) {
            for (const RoundingCase& r : kRoundings) {
                for (double sign : {1.0, -1.0}) {
                    SCOPED_TRACE(testing::Message() << "structure " << structure
                                                    << ", popup " << r.popup << ", sign " << sign);
                    FilterDialog d;
                    d.set(1, std::to_string(type)).set(2, std::to_string(structure));
                    // The same one-pole filter is entered twice, as numerator and denominator and
                    // as a section matrix; type decides which entry is used.
                    d.set(5, "[1 0]").set(6, "[1 -0.5]");
                    d.set(8, "[1; 0; 0; -0.5; 0]").set(9, "[1 1]");
                    d.set(34, "0").set(35, "16").set(36, "8").set(17, "8").set(18, "8");
                    // A value with 8 fraction bits times a coefficient with 8 needs 16, so
                    // products and accumulators with 20 are exact. Rounding therefore happens only
                    // where a value is brought back to 8 fraction bits, which is the step under
                    // test.
                    d.set(37, "0").set(38, "32").set(39, "20");
                    d.set(40, "0").set(41, "32").set(42, "20");
                    d.set(43, "0").set(44, "16").set(45, std::to_string(f));
                    d.set(46, "0").set(47, "16").set(48, std::to_string(f));
                    d.set(28, "2").set(29, "16").set(30, std::to_string(f));
                    d.set(22, "2").set(23, "16").set(25, std::to_string(f)).set(27, std::to_string(f));
                    // The rounding code is the only thing that varies between the cases. An
                    // impulse of 1 is far inside the 16-bit range, so saturation plays no part.
                    d.set(49, std::to_string(r.popup)).set(50, "2");
                    FilterRunSpec setup;
                    setup.dialog = d;
                    setup.input.dataType = sfixType(16, 8);
                    setup.input.frameLength = 4;
                    setup.input.samples.assign(samples, Cx(0.0, 0.0));
                    setup.input.samples[0] = Cx(sign, 0.0);
                    FilterRun run(setup);
                    run.run(samples / 4);
                    // The transposed direct forms I store a1 w, a negative half.
                    const bool swapped = structure == 3;
                    // In structure 3 the sign of the stored value is opposite to the output's. For
                    // an impulse of +1 and popup 3 the state receives -0.5 LSB, which rounds to -1
                    // LSB, so the output stays at +1 LSB although popup 3 lets positive values
                    // decay.
                    const bool positive = swapped ? sign < 0 : sign > 0;
                    const bool stays = positive ? r.positiveStays : r.negativeStays;
                    for (int n = 0; n < samples; ++n) {
                        // Each sample halves the one before without error down to 2^-8 at n = 8.
                        // The next half, 2^-9, no longer fits 8 fraction bits, and from there the
                        // rounding code decides.
                        const double expected =
                            n <= f ? sign * std::ldexp(1.0, -n) : (stays ? sign * std::ldexp(1.0, -f) : 0.0);
                        EXPECT_EQ(run.outputs()[static_cast<std::size_t>(n)].real(), expected) << "n = " << n;
                    }
                }
            }
        }
    }
}

TEST(OnePole, IirImpulseResponseFollowsTheRoundingCode) {
    expectOnePoleResponses(0);
}

TEST(OnePole, SectionImpulseResponseFollowsTheRoundingCode) {
    expectOnePoleResponses(3);
}

TEST(IirKernels, DirectFormIQuantisesEachProductBeforeItIsAdded) {
    // Products with 2 fraction bits (floor): y = q(b0 x) + q(b1 x1) - q(a1 y1).
    FilterDialog d = losslessDialog().set(1, "0").set(2, "2").set(5, "[0.375 0.625]").set(6, "[1 0.25]");
    // Only the products are narrowed; accumulators, states and output stay wide, so every loss
    // comes from the products.
    d.set(38, "32").set(39, "2");
    const CxVec x = reals({1.0625, -2.1875, 3.9375, -0.8125});
    FilterRunSpec setup;
    setup.dialog = d;
    setup.input.dataType = sfixType(16, 4);
    setup.input.frameLength = 4;
    setup.input.samples = x;
    FilterRun run(setup);
    run.run(1);
    const auto q = [](double v) { return std::floor(v * 4.0) / 4.0; };
    double x1 = 0.0;
    double y1 = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        // At n = 1 the products are -0.8203, 0.6641 and 0.0625, rounded down to -1, 0.5 and 0, so
        // y = -0.5. Rounding their sum of -0.21875 once would give -0.25, which is how a late
        // quantisation would show.
        const double y = q(0.375 * x[n].real()) + q(0.625 * x1) - q(0.25 * y1);
        EXPECT_EQ(run.outputs()[n].real(), y) << n;
        x1 = x[n].real();
        // The fed-back value is the output just computed from rounded products, so the reference
        // must carry y on and not an exact result.
        y1 = y;
    }
    // With two coefficients on each side the states are one past input and one past output, and
    // they must equal the reference's after the last sample.
    EXPECT_EQ(run.filter().dworkValues(0), (std::vector<double>{x1}));
    EXPECT_EQ(run.filter().dworkValues(1), (std::vector<double>{y1}));
}

TEST(IirKernels, TransposedDirectFormIQuantisesTheMultiplicand) {
    // b = [1 0], a = [1 0]: y is the multiplicand, 2 fraction bits (floor).
    for (const char* structureAndFrac : {"30", "32"}) {
        // The second character selects the case: '2' narrows the multiplicand to 16 bits with 2
        // fraction bits, '0' leaves the lossless format.
        const bool narrow = structureAndFrac[1] == '2';
        FilterDialog d = losslessDialog().set(1, "0").set(2, "3").set(5, "[1 0]").set(6, "[1 0]");
        if (narrow) d.set(29, "16").set(30, "2");
        FilterRunSpec setup;
        setup.dialog = d;
        setup.input.dataType = sfixType(16, 4);
        setup.input.frameLength = 2;
        setup.input.samples = reals({1.3125, -1.3125});
        FilterRun run(setup);
        run.run(1);
        // Floor moves both signs downwards: 1.3125 is 5.25 quarters and becomes 1.25, while
        // -1.3125 is -5.25 quarters and becomes -1.5.
        EXPECT_EQ(run.outputs(), narrow ? reals({1.25, -1.5}) : reals({1.3125, -1.3125}));
    }
}

TEST(SosKernels, ASaturatingLastScaleValueCountsOncePerSampleWhileTheOutputIsExact) {
    // One section passing its input; g = [1 100]; section values of 16 bits
    // with 8 fraction bits (up to 127.996): g[1] sectionOut saturates the
    // section input after the section, while the output forms it anew.
    FilterDialog d = losslessDialog().set(1, "3").set(2, "5").set(8, "[1; 0; 0; 0; 0]").set(9, "[1 100]");
    // Only the section values are narrowed, to a range of -128 to 127.996, so the output format
    // can still hold 300.
    d.set(23, "16").set(25, "8").set(27, "8");
    FilterRunSpec setup;
    setup.dialog = d;
    setup.input.dataType = sfixType(16, 4);
    setup.input.frameLength = 4;
    setup.input.samples = reals({2, -1.5, 3, -2});
    setup.logging = 1;
    FilterRun run(setup);
    run.run(1);
    EXPECT_EQ(run.outputs(), reals({200, -150, 300, -200}));
    // The records exist only once the run has been terminated.
    run.terminate();
    const std::vector<LoggedRecord> in = run.recordsOf("Section input");
    ASSERT_EQ(in.size(), 1u);
    // The scaled values 200, -150, 300 and -200 all lie outside the section range, hence one
    // saturation for each of the four samples and none for the first scale value of 1.
    EXPECT_EQ(in[0].record.counters[1], 4u);
}

TEST(IirStatistics, TheTwoAccumulatorsMergeIntoTheFirst) {
    // Accumulators of 10 bits with 4 fraction bits (-32 .. 31.94), saturating.
    for (int type : {0, 3}) {
        FilterDialog d = losslessDialog().set(1, std::to_string(type)).set(2, "4");
        d.set(5, "[1 1 1]").set(6, "[1 -1 -1]").set(8, "[1; 1; 1; -1; -1]").set(9, "[1 1]");
        // The accumulators alone are narrow; states and output keep the lossless formats.
        d.set(41, "10").set(42, "4");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 3);
        // A constant 7.5 through a = [1 -1 -1] makes the state values 7.5, 15, 30 and then 52.5,
        // which exceeds 31.94, so the denominator accumulator saturates at the fourth sample. The
        // numerator adds three of these values and already reaches 52.5 at the third.
        for (Cx& v : setup.input.samples) v = Cx(7.5, 0.0);
        setup.logging = 1;
        FilterRun run(setup);
        run.run(3);
        run.terminate();
        const std::vector<LoggedRecord> acc = run.recordsOf("Accumulator");
        ASSERT_EQ(acc.size(), 2u) << type;  // numerator first, then denominator
        EXPECT_GT(acc[1].record.counters[1], 0u) << type;
        // The first record holds the numerator's own saturations plus those of the denominator, so
        // it must be strictly larger. Its range must likewise enclose the second record's.
        EXPECT_GT(acc[0].record.counters[1], acc[1].record.counters[1]) << type;
        EXPECT_LE(acc[0].record.minimum, acc[1].record.minimum) << type;
        EXPECT_GE(acc[0].record.maximum, acc[1].record.maximum) << type;
    }
}

TEST(IirTuning, NewCoefficientsTakeEffectFromTheNextStepWithTheStatesKept) {
    FilterDialog d = losslessDialog().set(1, "0").set(2, "2").set(5, "[1 0.5 -0.25]").set(6, "[1 -0.5]");
    FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 4);
    FilterRun run(setup);
    run.run(2);
    run.tune(5, "[0.25 -1 0.5]");
    // Both parameters are tuned between the same two steps, so no sample is filtered with a new
    // numerator and an old denominator.
    run.tune(6, "[1 0.25]");
    run.run(2);
    std::vector<CxVec> b(16, reals({1, 0.5, -0.25}));
    std::vector<CxVec> a(16, reals({1, -0.5}));
    // Two steps of four samples ran before the tuning, so the reference takes the new sets from
    // sample 8 on, using the inputs and outputs it already holds.
    for (std::size_t n = 8; n < 16; ++n) {
        b[n] = reals({0.25, -1, 0.5});
        a[n] = reals({1, 0.25});
    }
    EXPECT_EQ(run.outputs(), timeVaryingFilter(b, a, setup.input.samples));
    try {
        // A leading coefficient other than 1 must also be refused while the simulation runs;
        // tuning reports this by throwing, so reaching the next line is a failure.
        run.tune(6, "[2 0.25]");
        ADD_FAILURE() << "a0 of 2 was accepted";
    } catch (const sim::ParameterRefused& e) {
        EXPECT_EQ(e.id(), "dsp:system:a0MustEqualOne");
    }
}

TEST(SosTuning, ATunedMatrixAndScaleValuesAreSplitAndUsedFromTheNextStep) {
    const std::vector<Section> before = {{1, 0.5, 0.25, -0.5, 0}, {0.5, -1, 0.5, 0.5, 0}};
    const std::vector<Section> after = {{0.5, 0.25, -1, 0.5, 0}, {1, 0.5, 0, -0.5, 0}};
    const CxVec g0 = reals({0.5, 2, 1});
    // Equal to g0, since only the matrix is tuned in this run.
    const CxVec g1 = reals({0.5, 2, 1});
    FilterDialog d = losslessDialog().set(1, "3").set(2, "2").set(8, sosLiteral(before)).set(9, literalOf(g0));
    FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 4);
    FilterRun run(setup);
    run.run(2);
    run.tune(8, sosLiteral(after));
    run.run(2);
    // The sections change at sample 8, after two steps of four, with the states carried over.
    EXPECT_EQ(run.outputs(), cascadeChanging(before, g0, after, g1, 8, setup.input.samples));
}

TEST(IirTuning, AfterAResetTheRunEqualsAFreshRun) {
    for (const char* structure : {"2", "4"}) {
        FilterDialog d = losslessDialog().set(1, "0").set(2, structure).set(5, "[1 0.5 -0.25]").set(6, "[1 -0.5 0.25]");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 2, 3, 2);
        // A copy is needed because a vector's own range may not be inserted into itself. With the
        // input doubled, steps 3 and 4 receive the same samples as steps 1 and 2.
        const CxVec once = setup.input.samples;
        setup.input.samples.insert(setup.input.samples.end(), once.begin(), once.end());
        FilterRun run(setup);
        run.run(2);
        // A copy, because the next run appends to the same outputs.
        const CxVec fresh = run.outputs();
        run.model().resetBlock("filt");
        run.run(2);
        // Only the outputs added after the reset. Any state left over from the first two steps
        // would make them differ from the fresh ones.
        const CxVec after(run.outputs().begin() + static_cast<std::ptrdiff_t>(fresh.size()), run.outputs().end());
        EXPECT_EQ(after, fresh) << structure;
    }
}

}  // namespace
