// Every floating-point IIR and all-pole member through the simulator on
// random data: within 1e-12 (double) or 1e-5 (single) of SciPy's lfilter,
// relative to the largest output, and for the real double IIR members also
// of IT++'s filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "filter_run.h"
#include "reference_filters.h"
#include "filter_run_checks.h"
#include "scipy_reference.h"

namespace {

// Runs each member once through the simulator on its own seeded random signal, then fetches the
// references for all members in one SciPy call and compares them. Members, kept inputs, outputs
// and script arguments are appended in the same member and channel order, which lets one running
// index walk the flat reference. With 3 steps of 4 samples a channel has 12 samples, so filter
// states must carry over two frame boundaries.
constexpr int kSteps = 3, kFrame = 4, kChannels = 2;

// A lattice member has no a0: its a0One stays false, and the a0!=1 in its label carries no
// meaning.
struct Member {
    int type, structure;  // dialog values
    bool single, complexInput, complexCoeffs, a0One;
};

std::string name(const Member& m) {
    return std::string(m.type == 0 ? "IIR" : "all-pole") + " structure " + std::to_string(m.structure) +
           (m.single ? " single" : " double") + (m.complexInput ? " cx-in" : " re-in") +
           (m.complexCoeffs ? " cx-coef" : " re-coef") + (m.a0One ? " a0=1" : " a0!=1");
}

// The real part is drawn in its own statement because the evaluation order of function arguments
// is unspecified: two draws inside emplace_back could swap the parts between compilers.
CxVec randomSignal(std::size_t n, bool complex, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    CxVec v;
    for (std::size_t i = 0; i < n; ++i) {
        const double re = u(gen);
        v.emplace_back(re, complex ? u(gen) : 0.0);
    }
    return v;
}

// Stable filters with coefficients that are not dyadic; a0 of 1.3 (or
// 1.3 − 0.4i) where a0 is not declared 1.
struct Filter {
    CxVec b, a;
};
// For the lattice, a holds reflection coefficients, all of magnitude below 1, which keeps it
// stable. Only the IIR members use b. The result depends on the member alone, so the second call,
// at comparison time, gives back the filter that was run.
Filter filterOf(const Member& m) {
    const bool cc = m.complexCoeffs;
    auto c = [cc](double re, double im) { return Cx(re, cc ? im : 0.0); };
    Filter f;
    f.b = {c(0.31, -0.2), c(-0.47, 0.13), c(0.22, 0.41), c(0.05, -0.1)};
    f.a = {m.a0One ? Cx(1, 0) : c(1.3, -0.4), c(-0.61, 0.17), c(0.29, -0.23)};
    if (m.type == 2 && m.structure == 6) f.a = {c(0.43, 0.21), c(-0.37, 0.12), c(0.28, -0.31)};
    return f;
}

// Takes four arrays per member: the input with its channels one after another, b, a, and a code
// that is 1 for the lattice. Complex values travel as alternating real and imaginary doubles.
// CHANNELS and stepup must be defined ahead of this text.
const char* kScript = R"(
def one(x, args):
    b = args[0][0::2] + 1j * args[0][1::2]
    a = args[1][0::2] + 1j * args[1][1::2]
    code = int(args[2][0])
    if code == 1:
        a = stepup(a)
    xs = (x[0::2] + 1j * x[1::2]).reshape(CHANNELS, -1)
    return np.concatenate([scipy.signal.lfilter(b, a, xc) for xc in xs])

y = np.concatenate([one(args[i], args[i + 1:i + 4]) for i in range(0, len(args), 4)])
)";

using fltsim::interleaved;

}  // namespace

TEST(RecursiveFltptRandomData, EveryMemberWithinRoundingOfSciPyAndItpp) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::vector<Member> members;
    // Bit 8 selects a0One, 4 single, 2 complexInput and 1 complexCoeffs: bits = 10 is a double
    // member with complex input, real coefficients and a0 of 1. The three loops give 64 + 32 + 8 =
    // 104 members.
    for (int structure : {2, 3, 4, 5})
        for (int bits = 0; bits < 16; ++bits)
            members.push_back({0, structure, (bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0, (bits & 8) != 0});
    for (int structure : {0, 1})
        for (int bits = 0; bits < 16; ++bits)
            members.push_back({2, structure, (bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0, (bits & 8) != 0});
    for (int bits = 0; bits < 8; ++bits)
        members.push_back({2, 6, (bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0, false});

    std::vector<std::vector<double>> args;
    std::vector<std::vector<CxVec>> outputs;
    std::vector<std::vector<CxVec>> inputs;
    unsigned seed = 1;
    for (const Member& m : members) {
        const Filter f = filterOf(m);
        const bool lattice = m.type == 2 && m.structure == 6;
        FilterDialog dialog = losslessDialog()
                                  .set(0, "1")
                                  .set(1, std::to_string(m.type))
                                  .set(2, std::to_string(m.structure))
                                  .set(10, "0")
                                  .set(11, "0")
                                  .set(12, "0");
        if (m.type == 0) dialog.set(5, literalOf(f.b)).set(6, literalOf(f.a));
        else dialog.set(lattice ? 7 : 6, literalOf(f.a));
        FilterRunSpec setup = simpleSpec(dialog, m.single ? 1 : 0, kChannels, kFrame, kSteps, m.complexInput);
        setup.input.samples = randomSignal(setup.input.samples.size(), m.complexInput, seed++);
        FilterRun run(setup);
        ASSERT_EQ(initializeError(run), "") << name(m);
        run.run(kSteps);
        std::vector<CxVec> out, in;
        CxVec xs;
        for (int ch = 0; ch < kChannels; ++ch) {
            in.push_back(channelSamples(setup.input.samples, kChannels, kFrame, ch));
            xs.insert(xs.end(), in.back().begin(), in.back().end());
            out.push_back(channelSamples(run.outputs(), kChannels, kFrame, ch));
        }
        outputs.push_back(out);
        inputs.push_back(in);
        args.push_back(interleaved(xs));
        // An all-pole filter is 1/a, so its reference numerator is the single coefficient 1.
        args.push_back(interleaved(m.type == 0 ? f.b : CxVec{1}));
        args.push_back(interleaved(f.a));
        args.push_back({lattice ? 1.0 : 0.0});
    }
    const std::string script =
        "CHANNELS = " + std::to_string(kChannels) + "\n" + fltsim::kStepUpPython + kScript;
    const std::vector<double> ref = testsupport::scipyReference(script, {}, args);

    // Position in the flat reference, two doubles per complex sample: 104 members of 2 channels
    // and 12 samples take 4992.
    std::size_t r = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        const double rel = m.single ? 1e-5 : 1e-12;
        const Filter f = filterOf(m);
        for (int ch = 0; ch < kChannels; ++ch) {
            const CxVec& got = outputs[i][std::size_t(ch)];
            CxVec want;
            for (std::size_t n = 0; n < got.size(); ++n, r += 2) want.emplace_back(ref[r], ref[r + 1]);
            // Starting at 1 keeps the tolerance from shrinking for quiet outputs: a peak of 0.2 is
            // still compared within rel itself.
            double scale = 1;
            for (const Cx& w : want) scale = std::max(scale, std::abs(w));
            for (std::size_t n = 0; n < got.size(); ++n)
                EXPECT_LE(std::abs(got[n] - want[n]), rel * scale) << name(m) << " ch " << ch << " n " << n;
            if (m.type == 0 && !m.single && !m.complexInput && !m.complexCoeffs) {
                // Dividing by a0 hands IT++ a denominator that starts with 1; for a0 = 1.3 the
                // first numerator value becomes 0.31 / 1.3.
                CxVec bn, an;
                for (const Cx& v : f.b) bn.push_back(v / f.a[0]);
                for (const Cx& v : f.a) an.push_back(v / f.a[0]);
                const CxVec it = itppFilter(bn, an, inputs[i][std::size_t(ch)]);
                for (std::size_t n = 0; n < got.size(); ++n)
                    EXPECT_LE(std::abs(got[n] - it[n]), rel * scale) << name(m) << " IT++ ch " << ch << " n " << n;
            }
        }
    }
    // A leftover or shortfall would mean that outputs and references were not paired one to one.
    EXPECT_EQ(r, ref.size());
}
