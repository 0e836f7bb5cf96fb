// The generated IIR code on the floating-point path, run alone, against
// SciPy: direct form II transposed equals scipy.signal.lfilter(b, a, x, zi)
// with zi the initial conditions divided by a0 (the states hold undivided
// partial sums); the scalar gain equals x*b0/a0. Exact fixtures (small
// integers, dyadic coefficients, a0 a power of two) make every operation
// exact, so the two agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generated_filter.h"
#include "scipy_reference.h"

namespace {

std::vector<double> interleaved(const CxVec& v) {
    std::vector<double> out;
    for (const Cx& z : v) out.insert(out.end(), {z.real(), z.imag()});
    return out;
}

CxVec pairs(const std::vector<double>& v) {
    CxVec out;
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) out.emplace_back(v[k], v[k + 1]);
    return out;
}

const char* kLfilter = R"(
def cx(v):
    return v[0::2] + 1j * v[1::2]
C, m = int(args[3][0]), int(args[3][1])
b, a, ic = cx(args[0]), cx(args[1]), cx(args[2])
xs = cx(x).reshape(C, -1)
out = []
for c in range(C):
    yc, _ = scipy.signal.lfilter(b, a, xs[c], zi=ic[c * m:(c + 1) * m] / a[0])
    out.extend(yc)
y = np.array(out, dtype=complex)
)";

struct Df2tCase {
    const char* name;
    CxVec b, a, ic;  // ic: per state and channel
    int inputType;
    bool complexInput;
};

TEST(IirScipy, DirectFormIITransposedEqualsLfilter) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    const int channels = 2;
    const int frameLength = 4;
    const int steps = 3;
    const Df2tCase cases[] = {
        {"a0 = 2, longer numerator", reals({1, 0.5, 0.25}), reals({2, -0.5}), reals({0.5, -0.25, 1, 0.75}), 0, false},
        {"a0 = 1, longer denominator, single", reals({0.5, 0.25}), reals({1, -0.5, 0.25}),
         reals({0.5, -0.25, 1, 0.75}), 1, false},
        {"a0 = 2i, complex everything", {Cx(1, 0.5), Cx(0.25, -0.5)}, {Cx(0, 2), Cx(-0.5, 0.25), Cx(0.25, 0)},
         {Cx(0.5, 1), Cx(-0.25, 0), Cx(1, -0.5), Cx(0.75, 0.25)}, 0, true},
    };
    for (const Df2tCase& c : cases) {
        SCOPED_TRACE(c.name);
        FilterDialog d;
        d.set(1, "0").set(2, "5").set(5, literalOf(c.b)).set(6, literalOf(c.a)).set(10, literalOf(c.ic));
        GeneratedFilter gen(with(d, {PortSetup{c.inputType, {frameLength, channels}, c.complexInput ? 1 : 0, 1}}));
        std::vector<CxVec> perChannel;
        for (int ch = 0; ch < channels; ++ch) {
            perChannel.push_back(randomIntegers(static_cast<std::size_t>(frameLength * steps), c.complexInput,
                                                11u + static_cast<unsigned>(ch)));
        }
        const CxVec frames = framesOf(perChannel, frameLength);
        CxVec generated;
        const std::size_t frame = static_cast<std::size_t>(channels * frameLength);
        for (int s = 0; s < steps; ++s) {
            const CxVec in(frames.begin() + static_cast<long>(s * frame), frames.begin() + static_cast<long>((s + 1) * frame));
            const CxVec out = gen.step({in});
            generated.insert(generated.end(), out.begin(), out.end());
        }
        CxVec x;
        for (const CxVec& ch : perChannel) x.insert(x.end(), ch.begin(), ch.end());
        const int m = static_cast<int>(std::max(c.b.size(), c.a.size())) - 1;
        const CxVec want = pairs(testsupport::scipyReference(
            kLfilter, interleaved(x),
            {interleaved(c.b), interleaved(c.a), interleaved(c.ic), {double(channels), double(m)}}));
        CxVec got;
        for (int ch = 0; ch < channels; ++ch) {
            const CxVec one = channelSamples(generated, channels, frameLength, ch);
            got.insert(got.end(), one.begin(), one.end());
        }
        EXPECT_EQ(got, want) << gen.source();
    }
}

TEST(IirScipy, ScalarGainIsInputTimesB0OverA0) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    // Real: x * (b0 / a0) exactly, a0 a power of two. Complex: Python's own
    // complex division, within rounding (the code divides by |a0|^2 and
    // multiplies by conj(a0)).
    struct Case {
        Cx b0, a0;
    };
    const Case cases[] = {{Cx(0.75, 0), Cx(4, 0)}, {Cx(0.3, 0.7), Cx(1.1, -0.4)}, {Cx(2, 0), Cx(0, 0.2)}};
    for (const Case& c : cases) {
        const bool complex = c.b0.imag() != 0 || c.a0.imag() != 0;
        SCOPED_TRACE(literalOf({c.b0}) + " / " + literalOf({c.a0}));
        FilterDialog d;
        d.set(1, "0").set(2, "5").set(5, literalOf({c.b0})).set(6, literalOf({c.a0}));
        GeneratedFilter gen(with(d, {PortSetup{0, {4, 2}, complex ? 1 : 0, 1}}));
        const CxVec x = randomIntegers(8, complex, 3u);
        const CxVec y = gen.step({x});
        if (!complex) {
            for (std::size_t k = 0; k < x.size(); ++k) EXPECT_EQ(y[k].real(), x[k].real() * (c.b0.real() / c.a0.real()));
            continue;
        }
        const CxVec want = pairs(testsupport::scipyReference(
            "b0, a0 = complex(args[0][0], args[0][1]), complex(args[0][2], args[0][3])\n"
            "y = np.array([complex(x[k], x[k + 1]) * (b0 / a0) for k in range(0, len(x), 2)], dtype=complex)\n",
            interleaved(x), {interleaved({c.b0, c.a0})}));
        ASSERT_EQ(y.size(), want.size());
        for (std::size_t k = 0; k < y.size(); ++k) {
            EXPECT_LE(std::abs(y[k] - want[k]), 4e-16 * std::abs(want[k]) + 1e-300) << k;
        }
    }
}

}  // namespace
