// Second-order sections on hand-built objects: the worked examples of every
// structure in one table, the complex rules, channel separation, frames
// against single steps, and the single-precision order of operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "template_rigs.h"

using rigs::Cx;
using rigs::CxVec;
using rigs::SosRig;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

CxVec reals(std::initializer_list<double> v) {
    CxVec out;
    for (double d : v) out.emplace_back(d, 0.0);
    return out;
}

// One row of the table, run on up to four structures. The same coefficients serve them all, but
// given states mean something different in each form, so such a row lists outputs only where its
// states apply.
struct Example {
    std::string name;
    CxVec sections;  // b0 b1 b2 a1 a2 per section
    CxVec g;
    CxVec states0;  // the first state vector before the run (zeros when empty)
    CxVec x;
    // Indexed by structure - 2, so the order of the four entries must follow structures 2 to 5.
    CxVec y[4];  // expected in DF1, DF1T, DF2, DF2T; empty: not run
};

// Shared by the scale value and the expected outputs of the row without sections: 1/3 has no exact
// double, and the exact comparison needs the same rounded factor on both sides.
double third = 1.0 / 3.0;

std::vector<Example> examples() {
    const CxVec x = reals({3, -1, 4, 2, -5});
    const CxVec all = reals({3, -1, 4, 2, -5});
    // Three sections (a count with its own step) and six (the general loop).
    const CxVec g = reals({0.1, 0.3, 0.7, 1.3});
    // There is one scale value more than there are sections: one before the first section and one
    // after each, hence 7 for six.
    const CxVec g6 = reals({0.1, 0.3, 0.7, 1.3, 1.1, 0.9, 1.7});
    CxVec cascaded;
    CxVec cascaded6;
    // The factors are applied left to right, as the cascade meets them. Multiplying the scale
    // values together first could round differently and break the exact comparison.
    for (const Cx& v : x) cascaded.emplace_back(((v.real() * 0.1 * 0.3) * 0.7) * 1.3, 0.0);
    for (const Cx& v : x) cascaded6.emplace_back((((((v.real() * 0.1 * 0.3) * 0.7) * 1.3) * 1.1) * 0.9) * 1.7, 0.0);
    CxVec passSix;
    for (int k = 0; k < 6; ++k) passSix.insert(passSix.end(), {1.0, 0.0, 0.0, 0.0, 0.0});
    CxVec six, gained;
    for (const Cx& v : x) six.emplace_back(v.real() * 6, 0.0);
    for (const Cx& v : x) gained.emplace_back(v.real() * third, 0.0);
    const CxVec delayed = reals({0, 3, -1, 4, 2});
    // With a1 = -0.5 the recursion is y[n] = x[n] + 0.5 y[n-1], so an impulse gives 1, 1/2, 1/4,
    // 1/8, all exact in binary.
    const CxVec halves = reals({1, 0.5, 0.25, 0.125});
    // The two rows with states [1 0] tell the direct forms II apart. With b0 = 1, DF2 multiplies
    // the stored 1 by b1 = 0 and gives 0, while DF2T adds its first state straight to the output
    // and gives 1. With b1 = 1, DF2 gives 1 once, then the value moves on to the second state,
    // whose b2 is 0.
    return {
        {"pass-through", reals({1, 0, 0, 0, 0}), reals({1, 1}), {}, x, {all, all, all, all}},
        {"one-sample delay", reals({0, 1, 0, 0, 0}), reals({1, 1}), {}, x, {delayed, delayed, delayed, delayed}},
        {"one pole at 1/2",
         reals({1, 0, 0, -0.5, 0}),
         reals({1, 1}),
         {},
         reals({1, 0, 0, 0}),
         {halves, halves, halves, halves}},
        {"scale values 2 and 3", reals({1, 0, 0, 0, 0}), reals({2, 3}), {}, x, {six, six, six, six}},
        {"cascade of scale values",
         reals({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}),
         g,
         {},
         x,
         {cascaded, cascaded, cascaded, cascaded}},
        {"cascade of six sections", passSix, g6, {}, x, {cascaded6, cascaded6, cascaded6, cascaded6}},
        {"b0 = 1 with states [1 0], zero input",
         reals({1, 0, 0, 0, 0}),
         reals({1, 1}),
         reals({1, 0}),
         reals({0, 0}),
         {{}, {}, reals({0, 0}), reals({1, 0})}},
        {"b1 = 1 with states [1 0], zero input",
         reals({0, 1, 0, 0, 0}),
         reals({1, 1}),
         reals({1, 0}),
         reals({0, 0, 0}),
         {{}, {}, reals({1, 0, 0}), {}}},
        {"no sections", {}, reals({third}), {}, x, {gained, gained, gained, gained}},
    };
}

}  // namespace

TEST(SosFltptExamples, TheWorkedCasesOfEveryStructure) {
    for (const Example& e : examples()) {
        for (int structure = 2; structure <= 5; ++structure) {
            const CxVec& expected = e.y[structure - 2];
            if (expected.empty()) continue;
            SosRig<4> rig(structure, e.sections, e.g, 1, 1);
            // Only the first state vector is overwritten, and only by as many elements as the row
            // lists; the real part is enough because this rig works on real data.
            for (std::size_t k = 0; k < e.states0.size(); ++k) rig.states0[k] = e.states0[k].real();
            EXPECT_EQ(rig.run(e.x), expected) << e.name << ", structure " << structure;
        }
    }
}

TEST(SosFltptExamples, DirectFormIIStatesAfterAFeedForwardStep) {
    SosRig<4> rig(4, reals({0, 1, 0, 0, 0}), reals({1, 1}), 1, 1);
    rig.states0 = {1, 0};
    rig.step(reals({0}));
    // The new inner value is 0 - 0·1 - 0·0 = 0 and enters at the front, while the old 1 moves to
    // the second place.
    EXPECT_EQ(rig.states0, (std::vector<double>{0, 1}));
}

// A real coefficient meets a complex value as (b, +0) with every product
// formed: (inf, 0) times (1, 0) has the imaginary part 1·0 + 0·inf = NaN.
TEST(SosFltptExamples, AnInfiniteComplexInputGivesANaNImaginaryPart) {
    for (int structure = 2; structure <= 5; ++structure) {
        SosRig<2> single(structure, reals({1, 0, 0, 0, 0}), reals({1, 1}), 1, 1);
        SosRig<6> dbl(structure, reals({1, 0, 0, 0, 0}), reals({1, 1}), 1, 1);
        for (const Cx& y : {single.step({Cx(kInf, 0)})[0], dbl.step({Cx(kInf, 0)})[0]}) {
            // An infinite real part beside a NaN imaginary part also shows that the closing scale
            // value multiplies each part alone. A full complex product would subtract NaN·0 and
            // turn the real part into NaN too.
            EXPECT_EQ(y.real(), kInf) << structure;
            EXPECT_TRUE(std::isnan(y.imag())) << structure;
        }
    }
    // No sections: the input times a real g0 scales each part.
    SosRig<6> gain(5, {}, reals({2}), 1, 1);
    EXPECT_EQ(gain.step({Cx(kInf, 0)})[0], Cx(kInf, 0));
}

namespace {

CxVec randomValues(std::size_t n, unsigned seed, double scale) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    CxVec v;
    for (std::size_t i = 0; i < n; ++i) v.emplace_back(scale * u(gen), scale * u(gen));
    return v;
}

// Two stable complex sections (poles well inside the unit circle).
CxVec stableSections() {
    // Each line is one section in the order b0 b1 b2 a1 a2. In both, |a1| + |a2| is about 0.56 +
    // 0.28 = 0.84, and a sum below 1 keeps both poles inside the unit circle. The real parts alone
    // also stay below 1, so rows with real coefficients are stable as well.
    return {Cx(0.5, 0.25), Cx(-0.25, 0.5), Cx(0.125, 0),   Cx(-0.5, 0.25), Cx(0.25, -0.125),
            Cx(1, 0),      Cx(0.75, -0.5), Cx(-0.5, 0.25), Cx(0.25, 0.5),  Cx(-0.125, 0.25)};
}

}  // namespace

// Two channels, each with its own states: each equals that channel run alone.
TEST(SosFltptExamples, ChannelsKeepTheirOwnStates) {
    rigs::forEachRow([]<int Row>() {
        for (int structure = 2; structure <= 5; ++structure) {
            const CxVec x = randomValues(6, 3u, 4.0);
            SosRig<Row> both(structure, stableSections(), reals({1, 0.5, 2}), 3, 2);
            SosRig<Row> ch0(structure, stableSections(), reals({1, 0.5, 2}), 3, 1);
            SosRig<Row> ch1(structure, stableSections(), reals({1, 0.5, 2}), 3, 1);
            // Channel 1's states follow those of channel 0 in the two-channel rig, hence the
            // offset by the size of ch0's vector. Only channel 1 gets values set here, so a kernel
            // that mixed up the two state blocks would give other outputs. The loop takes its
            // count from states0 and uses it for states1 too, so both must have the same length.
            for (std::size_t k = 0; k < ch1.states0.size(); ++k) {
                both.states0[ch0.states0.size() + k] = ch1.states0[k] =
                    rigs::as<typename SosRig<Row>::OutE>(Cx(k + 1, -1.0));
                both.states1[ch0.states1.size() + k] = ch1.states1[k] = rigs::as<typename SosRig<Row>::OutE>(Cx(2, k));
            }
            const CxVec y = both.step(x);
            // A frame holds all samples of channel 0 before those of channel 1, so the first three
            // inputs belong to ch0 and the last three to ch1.
            const CxVec y0 = ch0.step(CxVec(x.begin(), x.begin() + 3));
            const CxVec y1 = ch1.step(CxVec(x.begin() + 3, x.end()));
            EXPECT_EQ(CxVec(y.begin(), y.begin() + 3), y0) << "row " << Row << " structure " << structure;
            EXPECT_EQ(CxVec(y.begin() + 3, y.end()), y1) << "row " << Row << " structure " << structure;
        }
    });
}

TEST(SosFltptExamples, AFrameOfFourEqualsFourStepsOfOne) {
    rigs::forEachRow([]<int Row>() {
        for (int structure = 2; structure <= 5; ++structure) {
            const CxVec x = randomValues(12, 7u, 2.0);
            SosRig<Row> framed(structure, stableSections(), reals({0.5, 1.5, 0.75}), 4, 1);
            SosRig<Row> single(structure, stableSections(), reals({0.5, 1.5, 0.75}), 1, 1);
            // Twelve samples are three frames of four against twelve single steps. The comparison
            // is exact, so states must carry over between steps and the frame length must not
            // change the order of operations.
            EXPECT_EQ(framed.run(x), single.run(x)) << "row " << Row << " structure " << structure;
            // Six sections run the general loop.
            const CxVec two = stableSections();
            CxVec six;
            // Three copies of the two sections make six, which need the seven scale values below.
            for (int k = 0; k < 3; ++k) six.insert(six.end(), two.begin(), two.end());
            const CxVec g = reals({0.5, 1.5, 0.75, 1.25, 0.5, 2, 1});
            SosRig<Row> framedSix(structure, six, g, 4, 1);
            SosRig<Row> singleSix(structure, six, g, 1, 1);
            EXPECT_EQ(framedSix.run(x), singleSix.run(x)) << "row " << Row << " structure " << structure;
        }
    });
}

namespace {

// The cascade in single precision, written out in the order of each
// structure (real data).
std::vector<float> singleReference(int structure, const std::vector<float>& b, const std::vector<float>& g,
                                   const std::vector<float>& x) {
    // Five coefficients per section; g must hold m + 1 values, as g[s + 1] is read after each
    // section.
    const std::size_t m = b.size() / 5;
    std::vector<float> s0(2 * m, 0.0f), s1(2 * m, 0.0f), y;
    for (float v : x) {
        float in = v * g[0];
        for (std::size_t s = 0; s < m; ++s) {
            const float* c = &b[5 * s];
            float* z = &s0[2 * s];
            float* p = &s1[2 * s];
            float out = 0.0f;
            if (structure == 2) {
                // Every partial result goes back into a float, so the order of these terms decides
                // the last bits. Feed-forward terms come before feedback terms here, and
                // regrouping them could break the exact match.
                out = c[0] * in;
                out = out + c[1] * z[0];
                out = out + c[2] * z[1];
                out = out - c[3] * p[0];
                out = out - c[4] * p[1];
                // z holds the last two inputs and p the last two outputs of the section. The older
                // element is written first, otherwise the newest value would fill both places.
                z[1] = z[0], z[0] = in, p[1] = p[0], p[0] = out;
            } else if (structure == 3) {
                in = in - p[0];
                out = c[0] * in + z[0];
                // The first element takes the old second one before that is overwritten. In this
                // form z carries the feed-forward sums and p the feedback sums, both driven by the
                // input after feedback.
                z[0] = c[1] * in + z[1], z[1] = c[2] * in;
                p[0] = c[3] * in + p[1], p[1] = c[4] * in;
            } else if (structure == 4) {
                in = in - c[3] * z[0];
                in = in - c[4] * z[1];
                out = c[0] * in;
                out = out + c[1] * z[0];
                out = out + c[2] * z[1];
                // Both feedback and feed-forward read the old states, so the shift has to come
                // last.
                z[1] = z[0], z[0] = in;
            } else {
                out = z[0] + c[0] * in;
                // The output is formed before the states change because both updates feed it back.
                // z[0] must use z[1] before the next lines replace it.
                z[0] = z[1] + c[1] * in;
                z[0] = z[0] - c[3] * out;
                z[1] = c[2] * in;
                z[1] = z[1] - c[4] * out;
            }
            in = out * g[s + 1];
        }
        // By now the value already carries the last scale value, or just g[0] if there are no
        // sections.
        y.push_back(in);
    }
    return y;
}

}  // namespace

TEST(SosFltptExamples, SingleInstancesRoundEveryOperationInSinglePrecision) {
    // Two sections (a count with its own step) and five (the general loop).
    for (const bool five : {false, true}) {
        std::vector<float> b = {0.3f, 0.61f, 0.3f, -0.77f, 0.31f, 0.45f, -0.2f, 0.45f, -1.1f, 0.52f};
        std::vector<float> g = {0.9f, 1.1f, 0.7f};
        if (five) {
            // A copy is needed because a vector's insert must not be given iterators into that
            // same vector. Two pairs plus the first section make five, with six scale values.
            const std::vector<float> two = b;
            b.insert(b.end(), two.begin(), two.end());
            b.insert(b.end(), two.begin(), two.begin() + 5);
            g.insert(g.end(), {1.3f, 0.6f, 1.01f});
        }
        std::vector<float> x;
        for (const Cx& v : randomValues(40, 11u, 3.0)) x.push_back(static_cast<float>(v.real()));
        for (int structure = 2; structure <= 5; ++structure) {
            CxVec bs, gs, xs;
            // Widening a float to double is exact, so both rigs receive the very same numbers and
            // differ only in the precision they calculate with.
            for (float v : b) bs.emplace_back(v, 0.0);
            for (float v : g) gs.emplace_back(v, 0.0);
            for (float v : x) xs.emplace_back(v, 0.0);
            SosRig<0> single(structure, bs, gs, 4, 1);
            SosRig<4> dbl(structure, bs, gs, 4, 1);
            const CxVec ys = single.run(xs);
            const CxVec yd = dbl.run(xs);
            const std::vector<float> ref = singleReference(structure, b, g, x);
            // Guards the strength of the test. If the double result rounded once at the end
            // matched at every sample, the equality above could not tell it from rounding at each
            // operation; one differing sample is enough.
            bool differsFromRoundedDouble = false;
            for (std::size_t n = 0; n < ref.size(); ++n) {
                EXPECT_EQ(ys[n].real(), static_cast<double>(ref[n])) << structure << " n " << n;
                differsFromRoundedDouble |= static_cast<float>(yd[n].real()) != ref[n];
            }
            EXPECT_TRUE(differsFromRoundedDouble) << structure;
        }
    }
}
