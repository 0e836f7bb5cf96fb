// Second-order sections through the simulator against scipy.signal.sosfilt
// (rows [b0 b1 b2 1 a1 a2], the scale values folded into the numerators):
// every structure and instance bit for bit on exact fixtures, over several
// steps, with 1 and 3 channels and frames of 1 and 4; random stable
// sections within a few rounding errors; and the states of each structure
// continuing a prefix run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "scipy_reference.h"
#include "sos_run.h"

namespace {

struct SosCase {
    int structure;
    bool single, complexInput, complexCoeffs;
    int channels, frameLength;
};

constexpr int kSteps = 3;

// Labels a failed comparison, since many cases share one loop and one reference vector.
std::string name(const SosCase& c) {
    return "structure " + std::to_string(c.structure) + (c.single ? " single" : " double") +
           (c.complexInput ? " cx-in" : " re-in") + (c.complexCoeffs ? " cx-coef" : " re-coef") + " C" +
           std::to_string(c.channels) + " F" + std::to_string(c.frameLength);
}

// Integer denominators, numerators and scale values in halves and quarters:
// over a dozen samples every value stays exact in single precision.
SectionList exactSections(bool complexCoeffs) {
    // With real coefficients j is zero, so the same formulas give a purely real list whose first
    // section is {1, 0.5, -1, -1, 1}.
    const Cx j(0, complexCoeffs ? 1.0 : 0.0);
    return {{1.0 + 0.5 * j, 0.5, -1.0 + j, -1.0, 1.0 - j}, {0.5, -1.0 - 0.5 * j, 2.0, 1.0 + j, 0.0}};
}
CxVec exactScales(bool complexCoeffs) {
    // Two sections need three scale values: one before each section and one after the last.
    const Cx j(0, complexCoeffs ? 0.5 : 0.0);
    return {0.5 + j, Cx(2.0, 0), 0.25 - j};
}

// Keeps the outputs with their case, because the reference arrives only after all the cases of a
// test have run.
struct Ran {
    SosCase c;
    CxVec y;  // channel after channel, every step
};

// Runs one case and appends the four arguments that the script takes for it. The order of the
// calls fixes the order of the reference values, so results must be kept in the same order as the
// arguments.
Ran runCase(const SosCase& c, const SectionList& sections, const CxVec& g, const FilterRunSpec& base,
            std::vector<std::vector<double>>& args) {
    FilterRun run(base);
    EXPECT_EQ(initializeError(run), "") << name(c);
    // The step count follows from the samples: 36 samples with 3 channels and frames of 4 make 3
    // steps.
    const int steps = static_cast<int>(base.input.samples.size()) / (c.channels * c.frameLength);
    run.run(steps);
    Ran ran{c, {}};
    CxVec xs;
    // Each step holds one frame per channel, but the reference filters a channel as one unbroken
    // sequence. Inputs and outputs are regrouped the same way, so that they line up sample by
    // sample.
    for (int ch = 0; ch < c.channels; ++ch) {
        const CxVec xc = channelSamples(base.input.samples, c.channels, c.frameLength, ch);
        const CxVec yc = channelSamples(run.outputs(), c.channels, c.frameLength, ch);
        xs.insert(xs.end(), xc.begin(), xc.end());
        ran.y.insert(ran.y.end(), yc.begin(), yc.end());
    }
    CxVec flat;
    for (const std::vector<Cx>& s : sections) flat.insert(flat.end(), s.begin(), s.end());
    // These four go in the order in which the script unpacks them: samples, sections, scale
    // values, channel count. The script steps through its arguments in fours, so a missing or
    // extra one would shift every later case.
    args.push_back(interleaved(xs));
    args.push_back(interleaved(flat));
    args.push_back(interleaved(g));
    args.push_back({double(c.channels)});
    return ran;
}

FilterRunSpec exactSpec(const SosCase& c) {
    FilterRunSpec setup =
        simpleSpec(sectionDialog(c.structure, exactSections(c.complexCoeffs), exactScales(c.complexCoeffs)),
                   c.single ? 1 : 0, c.channels, c.frameLength, kSteps, c.complexInput);
    return setup;
}

// Collects all cases first and asks SciPy once, then walks the single reference vector with one
// running index. Equality is exact, which works only because the fixtures cause no rounding.
void checkExact(const std::vector<SosCase>& cases) {
    std::vector<std::vector<double>> args;
    std::vector<Ran> runs;
    for (const SosCase& c : cases)
        runs.push_back(runCase(c, exactSections(c.complexCoeffs), exactScales(c.complexCoeffs), exactSpec(c), args));
    const std::vector<double> ref = testsupport::scipyReference(kSosfiltScript, {}, args);
    std::size_t r = 0;
    for (const Ran& ran : runs) {
        // A wrong output count ends the check here, since the running index would otherwise
        // compare later cases with the wrong reference values.
        ASSERT_EQ(ran.y.size(), static_cast<std::size_t>(kSteps * ran.c.frameLength * ran.c.channels));
        // The reference holds a real and an imaginary part per sample, hence the step of two; a
        // real case must therefore show an imaginary part of exactly zero.
        for (std::size_t n = 0; n < ran.y.size(); ++n, r += 2) {
            ASSERT_LT(r + 1, ref.size());
            EXPECT_EQ(ran.y[n].real(), ref[r]) << name(ran.c) << " n " << n;
            EXPECT_EQ(ran.y[n].imag(), ref[r + 1]) << name(ran.c) << " n " << n;
        }
    }
    // Reference values left over would mean that the script saw more samples than the runs
    // produced.
    EXPECT_EQ(r, ref.size());
}

}  // namespace

TEST(SosFltptAgainstSciPy, AllFourStructuresTimesEightInstancesExactly) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<SosCase> cases;
    // Four structures times precision, input and coefficient kinds give 32 cases, each with 3
    // channels and frames of 4.
    for (int structure = 2; structure <= 5; ++structure)
        for (bool single : {false, true})
            for (bool ci : {false, true})
                for (bool cc : {false, true}) cases.push_back({structure, single, ci, cc, 3, 4});
    checkExact(cases);
}

TEST(SosFltptAgainstSciPy, OneAndThreeChannelsFramesOfOneAndFour) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<SosCase> cases;
    for (int structure = 2; structure <= 5; ++structure) {
        // With frames of one sample every step boundary falls between neighbouring samples, so the
        // two delays of a section must survive from step to step.
        cases.push_back({structure, false, false, false, 1, 1});
        cases.push_back({structure, true, true, false, 1, 4});
        cases.push_back({structure, false, false, true, 3, 1});
    }
    checkExact(cases);
}

namespace {

// Four stable real sections, coefficients on a grid of 1/1024.
SectionList randomStableSections(bool complexCoeffs, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Rounding to multiples of 1/1024 keeps these small coefficients exact in single precision
    // too. The single-precision runs and the double-precision reference then use equal
    // coefficients, and the error left is that of the arithmetic.
    auto grid = [](double v) { return std::round(v * 1024.0) / 1024.0; };
    SectionList s;
    for (int k = 0; k < 4; ++k) {
        // In the real case the poles are a conjugate pair of radius r, between 0.5 and 0.9, at
        // angle theta, which gives a1 = -2 r cos(theta) and a2 = r * r before rounding. For r =
        // 0.8, a2 is 0.64 and becomes 655/1024.
        const double r = 0.5 + 0.4 * std::abs(u(gen));
        const double theta = 3.0 * std::abs(u(gen));
        // The complex case draws one more number here, so its real parts also differ from those of
        // the real case with the same seed.
        const Cx im(0, complexCoeffs ? grid(0.3 * u(gen)) : 0.0);
        // A braced list is evaluated from left to right, so the draws keep a fixed order and a
        // seed gives the same sections again.
        s.push_back({grid(u(gen)) + im, grid(u(gen)), grid(u(gen)) - im, grid(-2 * r * std::cos(theta)) + 0.5 * im,
                     grid(r * r) - 0.25 * im});
    }
    return s;
}

}  // namespace

TEST(SosFltptAgainstSciPy, RandomSectionsWithinRoundingOfTheReference) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    struct Tol {
        bool single, complex;
        double tol;
    };
    std::vector<std::vector<double>> args;
    std::vector<Ran> runs;
    std::vector<double> tolerances;
    for (const Tol& t :
         {Tol{false, false, 1e-12}, Tol{false, true, 1e-12}, Tol{true, false, 1e-5}, Tol{true, true, 1e-5}}) {
        for (int structure = 2; structure <= 5; ++structure) {
            const SosCase c{structure, t.single, t.complex, t.complex, 1, 16};
            // The fixed seed gives all four structures the same sections, so they differ only in
            // how they compute.
            const SectionList sections = randomStableSections(t.complex, 21u);
            const CxVec g = {0.75, 1.25, 0.5, 2.0, 1.0};
            FilterRunSpec setup =
                simpleSpec(sectionDialog(structure, sections, g), t.single ? 1 : 0, 1, 16, 4, t.complex);
            // Seeding again for each case feeds every structure the same noise.
            std::mt19937 gen(9u);
            std::normal_distribution<double> n(0.0, 1.0);
            for (Cx& v : setup.input.samples) {
                v = Cx(n(gen), t.complex ? n(gen) : 0.0);
                // Rounded before the run, because the reference receives these same samples.
                // Otherwise the tolerance would also have to cover the rounding of the input.
                if (t.single) v = Cx(static_cast<float>(v.real()), static_cast<float>(v.imag()));
            }
            runs.push_back(runCase(c, sections, g, setup, args));
            tolerances.push_back(t.tol);
        }
    }
    const std::vector<double> ref = testsupport::scipyReference(kSosfiltScript, {}, args);
    std::size_t r = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        double scale = 0;
        // Looks ahead over this case's reference for its largest magnitude without moving r. The
        // error bound is relative to that peak: with a peak of 10, a single-precision sample may
        // be off by 1e-4.
        for (std::size_t n = 0; n < runs[k].y.size(); ++n)
            scale = std::max(scale, std::hypot(ref[r + 2 * n], ref[r + 2 * n + 1]));
        for (std::size_t n = 0; n < runs[k].y.size(); ++n, r += 2) {
            const double err = std::abs(runs[k].y[n] - Cx(ref[r], ref[r + 1]));
            EXPECT_LE(err, tolerances[k] * scale) << name(runs[k].c) << " n " << n;
        }
    }
    EXPECT_EQ(r, ref.size());
}

namespace {

// The states of a structure after a prefix, in its own meaning, computed
// from the section signals: DF1 past section inputs and outputs; DF1T and
// DF2T partial sums; DF2 the node values w.
const char* const kStatesScript = R"(
sec = args[0]
g = args[1]
M = len(sec) // 5
y = []
for structure in (2, 3, 4, 5):
    first, second = [], []
    xs = x * g[0]
    for s in range(M):
        b0, b1, b2, a1, a2 = sec[5 * s:5 * s + 5]
        ys = scipy.signal.lfilter([b0, b1, b2], [1, a1, a2], xs)
        w = scipy.signal.lfilter([1], [1, a1, a2], xs)
        if structure == 2:
            first += [xs[-1], xs[-2]]
            second += [ys[-1], ys[-2]]
        elif structure == 3:
            first += [b1 * w[-1] + b2 * w[-2], b2 * w[-1]]
            second += [a1 * w[-1] + a2 * w[-2], a2 * w[-1]]
        elif structure == 4:
            first += [w[-1], w[-2]]
        else:
            first += [((b2 * xs[-2] - a2 * ys[-2]) + b1 * xs[-1]) - a1 * ys[-1], b2 * xs[-1] - a2 * ys[-1]]
        xs = ys * g[s + 1]
    y += first + second
y = np.array(y)
)";

}  // namespace

TEST(SosFltptAgainstSciPy, StatesInEachStructuresMeaningContinueAPrefixRun) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    // Small integers and simple fractions, so that states computed by another route can match
    // exactly.
    const SectionList sections = {{1, 0.5, -1, -1, 1}, {0.5, -1, 2, 1, 0}, {2, 1, 1, 0, -1}};
    CxVec g = {0.5, 2, 0.25, 1};
    CxVec flat;
    for (const auto& s : sections)
        for (const Cx& v : s) flat.push_back(v);
    std::vector<double> flatReal, gReal;
    for (const Cx& v : flat) flatReal.push_back(v.real());
    for (const Cx& v : g) gReal.push_back(v.real());
    const FilterRunSpec whole = simpleSpec(sectionDialog(2, sections, g), 0, 1, 4, 3);
    std::vector<double> prefix;
    // The first four samples are exactly the first frame, so the script's states are those at the
    // first step boundary.
    for (int n = 0; n < 4; ++n) prefix.push_back(whole.input.samples[static_cast<std::size_t>(n)].real());
    // DF1 and DF1T: 6 first and 6 second states; DF2 and DF2T: 6.
    const std::vector<double> all = testsupport::scipyReference(kStatesScript, prefix, {flatReal, gReal});
    // Three sections with two states each make 6 per state set: 12 + 12 for the structures with
    // two sets and 6 + 6 for those with one.
    ASSERT_EQ(all.size(), 36u);
    auto next = all.begin();
    for (int structure = 2; structure <= 5; ++structure) {
        FilterRunSpec setup = whole;
        setup.dialog = sectionDialog(structure, sections, g);
        FilterRun full(setup);
        full.run(3);
        // The script emits its structures in the order 2, 3, 4, 5, and this loop must consume them
        // in the same order.
        const std::vector<double> states(next, next + (structure <= 3 ? 12 : 6));
        next += static_cast<std::ptrdiff_t>(states.size());
        auto literal = [](std::vector<double>::const_iterator a, std::vector<double>::const_iterator b) {
            CxVec v;
            for (auto it = a; it != b; ++it) v.emplace_back(*it, 0.0);
            return exactLiteral(v);
        };
        FilterDialog d = sectionDialog(structure, sections, g);
        // Structures 2 and 3 take the script's first six values as parameter 11 and the last six
        // as parameter 12; structures 4 and 5 take their single set as parameter 10.
        if (structure <= 3) {
            d.set(11, literal(states.begin(), states.begin() + 6)).set(12, literal(states.begin() + 6, states.end()));
        } else {
            d.set(10, literal(states.begin(), states.end()));
        }
        FilterRunSpec rest = setup;
        rest.dialog = d;
        // Dropping the first frame leaves 8 samples, two steps of 4, which start where the
        // computed states stand.
        rest.input.samples.erase(rest.input.samples.begin(), rest.input.samples.begin() + 4);
        FilterRun cont(rest);
        cont.run(2);
        // Equality from sample 4 onwards shows that the states given in the dialog replace the
        // skipped frame completely.
        EXPECT_EQ(cont.outputs(), CxVec(full.outputs().begin() + 4, full.outputs().end())) << structure;
    }
}
