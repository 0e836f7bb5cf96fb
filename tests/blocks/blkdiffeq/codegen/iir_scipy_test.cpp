// The generated IIR code on the floating-point path, run alone, against
// SciPy: every structure equals scipy.signal.lfilter with initial
// conditions standing for a prefix run (direct form II transposed: zi is
// the initial conditions divided by a0, the states holding undivided
// partial sums); the scalar gain equals x*b0/a0. Exact fixtures (small
// integers, dyadic coefficients, a0 a power of two) make every operation
// exact, so the two agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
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

// Each channel: a prefix run gives the states the initial conditions stand
// for (direct form I: the last inputs and outputs; I transposed: the zero
// and pole partial sums of w = lfilter([1], a, prefix); II: the last w;
// II transposed: a0 times lfilter's final state), and the reference is
// lfilter over prefix and input, past the prefix.
const char* kPrefixRun = R"(
def cx(v):
    return v[0::2] + 1j * v[1::2]
S, C, P = int(args[2][0]), int(args[2][1]), int(args[2][2])
b, a = cx(args[0]), cx(args[1])
N, M = len(b) - 1, len(a) - 1
L = max(N, M) + 1
xs = cx(x).reshape(C, -1)
first, second, ref = [], [], []
for c in range(C):
    pre = xs[c][:P]
    w = scipy.signal.lfilter([1.0], a, pre)[::-1]
    if S == 2:
        first += list(pre[::-1][:N])
        second += list(scipy.signal.lfilter(b, a, pre)[::-1][:M])
    elif S == 3:
        first += [sum(b[k] * w[k - m - 1] for k in range(m + 1, N + 1)) for m in range(N)]
        second += [sum(a[k] * w[k - m - 1] for k in range(m + 1, M + 1)) for m in range(M)]
    elif S == 4:
        first += list(w[:L - 1])
    else:
        _, zf = scipy.signal.lfilter(b, a, pre, zi=np.zeros(L - 1, dtype=complex))
        first += list(zf * a[0])
    ref += list(scipy.signal.lfilter(b, a, xs[c])[P:])
y = np.array([len(first), len(second)] + first + second + ref, dtype=complex)
)";

// A row vector literal that keeps every bit.
std::string exactLiteral(const CxVec& v) {
    std::ostringstream s;
    s << std::setprecision(17) << "[";
    for (const Cx& z : v) {
        s << z.real();
        if (z.imag() != 0.0) s << (z.imag() < 0 ? "-" : "+") << std::abs(z.imag()) << "i";
        s << " ";
    }
    s << "]";
    return s.str();
}

struct PrefixCase {
    const char* name;
    CxVec b, a;
    int inputType;
    bool complexInput;
};

void expectLfilterAfterAPrefix(int structure) {
    const int channels = 2;
    const int frameLength = 4;
    const int steps = 3;
    const int prefix = 3;
    const PrefixCase cases[] = {
        {"a0 = 2, longer numerator", reals({1, 0.5, 0.25}), reals({2, -0.5}), 0, false},
        {"a0 = 1, longer denominator, single", reals({0.5, 0.25}), reals({1, -0.5, 0.25}), 1, false},
        {"a0 = 2i, complex everything", {Cx(1, 0.5), Cx(0.25, -0.5)}, {Cx(0, 2), Cx(-0.5, 0.25), Cx(0.25, 0)}, 0,
         true},
        {"one numerator coefficient", reals({0.5}), reals({1, -0.5, 0.25}), 0, false},
        {"one denominator coefficient, a0 = 4", reals({1, 0.5, 0.25}), reals({4}), 0, false},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", structure " + std::to_string(structure));
        std::vector<CxVec> perChannel;
        CxVec x;
        for (int ch = 0; ch < channels; ++ch) {
            perChannel.push_back(randomIntegers(static_cast<std::size_t>(prefix + frameLength * steps),
                                                c.complexInput, 11u + static_cast<unsigned>(ch)));
            x.insert(x.end(), perChannel.back().begin(), perChannel.back().end());
        }
        const CxVec packed = pairs(testsupport::scipyReference(
            kPrefixRun, interleaved(x),
            {interleaved(c.b), interleaved(c.a), {double(structure), double(channels), double(prefix)}}));
        const auto nFirst = static_cast<std::size_t>(packed[0].real());
        const auto nSecond = static_cast<std::size_t>(packed[1].real());
        const CxVec first(packed.begin() + 2, packed.begin() + 2 + static_cast<long>(nFirst));
        const CxVec second(packed.begin() + 2 + static_cast<long>(nFirst),
                           packed.begin() + 2 + static_cast<long>(nFirst + nSecond));
        const CxVec want(packed.begin() + 2 + static_cast<long>(nFirst + nSecond), packed.end());

        FilterDialog d;
        d.set(1, "0").set(2, std::to_string(structure)).set(5, exactLiteral(c.b)).set(6, exactLiteral(c.a));
        d.set(10, exactLiteral(first)).set(11, exactLiteral(first)).set(12, exactLiteral(second));
        GeneratedFilter gen(
            with(d, {PortSetup{c.inputType, {frameLength, channels}, c.complexInput ? 1 : 0, 1}}));
        std::vector<CxVec> current;
        for (const CxVec& ch : perChannel) current.emplace_back(ch.begin() + prefix, ch.end());
        const CxVec frames = framesOf(current, frameLength);
        CxVec generated;
        const std::size_t frame = static_cast<std::size_t>(channels * frameLength);
        for (int s = 0; s < steps; ++s) {
            const CxVec in(frames.begin() + static_cast<long>(s * frame),
                           frames.begin() + static_cast<long>((s + 1) * frame));
            const CxVec out = gen.step({in});
            generated.insert(generated.end(), out.begin(), out.end());
        }
        CxVec got;
        for (int ch = 0; ch < channels; ++ch) {
            const CxVec one = channelSamples(generated, channels, frameLength, ch);
            got.insert(got.end(), one.begin(), one.end());
        }
        EXPECT_EQ(got, want) << gen.source();
    }
}

TEST(IirScipy, DirectFormIEqualsLfilterAfterAPrefix) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    expectLfilterAfterAPrefix(2);
}

TEST(IirScipy, DirectFormITransposedEqualsLfilterAfterAPrefix) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    expectLfilterAfterAPrefix(3);
}

TEST(IirScipy, DirectFormIIEqualsLfilterAfterAPrefix) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    expectLfilterAfterAPrefix(4);
}

TEST(IirScipy, DirectFormIITransposedEqualsLfilterAfterAPrefix) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    expectLfilterAfterAPrefix(5);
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
