// The generated FIR, lattice and all-pole code on the floating-point path,
// run alone, against SciPy from zero states: the FIR direct and transposed
// forms equal numpy.convolve; the symmetric and antisymmetric forms equal
// convolution with the mirrored taps (negated for antisymmetric, an odd
// middle tap at its own value); the FIR lattice equals lfilter(A, 1, x) and
// the all-pole lattice lfilter(1, A, x) for the step-up polynomial A; the
// all-pole direct and transposed forms equal lfilter(1, a, x) with a0 = 2.
// Dyadic fixtures make every operation exact, so they agree bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated_filter.h"
#include "scipy_reference.h"

namespace {

struct Case {
    std::string name;
    int type, structure;
    CxVec coeffs;  // taps, reflection coefficients or denominator
};

std::vector<double> interleaved(const CxVec& v) {
    std::vector<double> out;
    for (const Cx& z : v) out.insert(out.end(), {z.real(), z.imag()});
    return out;
}

const char* kScript = R"(
def stepup(k):
    a = np.array([1.0 + 0j]); b = np.array([1.0 + 0j])
    for km in k:
        na = np.concatenate((a, [0])) + km * np.concatenate(([0], b))
        nb = np.conj(km) * np.concatenate((a, [0])) + np.concatenate(([0], b))
        a, b = na, nb
    return a

def one(x, c, code):
    x = x[0::2] + 1j * x[1::2]
    c = c[0::2] + 1j * c[1::2]
    n = len(x)
    if code == 0:
        return np.convolve(x, c)[:n]
    if code in (7, 8):
        L = len(c); h = np.array(c)
        for p in range(L // 2):
            h[L - 1 - p] = c[p] if code == 7 else -c[p]
        return np.convolve(x, h)[:n]
    if code == 6:
        return scipy.signal.lfilter(stepup(c), [1.0], x)
    if code == 16:
        return scipy.signal.lfilter([1.0], stepup(c), x)
    return scipy.signal.lfilter([1.0], c, x)

y = np.concatenate([one(args[i], args[i + 1], int(args[i + 2][0])) for i in range(0, len(args), 3)])
)";

}  // namespace

TEST(PolesOrZerosCodegenAgainstSciPy, GeneratedCodeEqualsTheReference) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    const std::vector<Case> cases = {
        {"FIR direct", 1, 0, {Cx(1, 0), Cx(-2, 1), Cx(0.5, 0), Cx(3, -1)}},
        {"FIR transposed", 1, 1, {Cx(1, 0), Cx(-2, 1), Cx(0.5, 0), Cx(3, -1)}},
        {"FIR symmetric, L = 5", 1, 7, {Cx(1, 0), Cx(-2, 0), Cx(0.5, 0), Cx(9, 0), Cx(9, 0)}},
        {"FIR antisymmetric, L = 5", 1, 8, {Cx(1, 0), Cx(-2, 0), Cx(0.5, 0), Cx(9, 0), Cx(9, 0)}},
        {"FIR antisymmetric, L = 4", 1, 8, {Cx(1, 1), Cx(-2, 0), Cx(9, 0), Cx(9, 0)}},
        {"FIR lattice", 1, 6, {Cx(0.5, 0.5), Cx(-0.5, 0), Cx(0, 0.5)}},
        {"all-pole lattice", 2, 6, {Cx(0.5, 0.5), Cx(-0.5, 0), Cx(0, 0.5)}},
        {"all-pole direct, a0 = 2", 2, 0, {Cx(2, 0), Cx(-1, 0), Cx(0.5, 0)}},
        {"all-pole transposed, a0 = 2", 2, 1, {Cx(2, 0), Cx(-1, 0), Cx(0.5, 0)}},
    };
    const CxVec x = {Cx(1, 0), Cx(2, -1), Cx(-3, 0), Cx(0, 2), Cx(4, 1), Cx(-1, -1), Cx(0, 0), Cx(2, 0)};
    std::vector<std::vector<double>> args;
    std::vector<CxVec> got;
    for (const Case& c : cases) {
        FilterDialog d;
        d.set(0, "1").set(1, std::to_string(c.type)).set(2, std::to_string(c.structure)).set(10, "0");
        d.set(c.structure == 6 ? 7 : (c.type == 1 ? 5 : 6), literalOf(c.coeffs));
        GeneratedFilter gen(with(d, {PortSetup{0, {4, 1}, 1, 1}}));
        CxVec y = gen.step({CxVec(x.begin(), x.begin() + 4)});
        const CxVec y2 = gen.step({CxVec(x.begin() + 4, x.end())});
        y.insert(y.end(), y2.begin(), y2.end());
        got.push_back(y);
        args.push_back(interleaved(x));
        args.push_back(interleaved(c.coeffs));
        args.push_back({double(c.type == 2 && c.structure == 6 ? 16 : (c.type == 2 ? 20 : (c.structure <= 1 ? 0 : c.structure)))});
    }
    const std::vector<double> ref = testsupport::scipyReference(kScript, {}, args);
    ASSERT_EQ(ref.size(), 2 * x.size() * cases.size());
    for (std::size_t c = 0; c < cases.size(); ++c)
        for (std::size_t n = 0; n < x.size(); ++n)
            EXPECT_EQ(got[c][n], Cx(ref[2 * (c * x.size() + n)], ref[2 * (c * x.size() + n) + 1]))
                << cases[c].name << " n " << n;
}

// The generated FIR lattice followed by the generated all-pole lattice of
// the same complex coefficients gives the input back.
TEST(PolesOrZerosCodegenAgainstSciPy, TheAllPoleLatticeUndoesTheFirLattice) {
    const std::string k = "[0.5+0.25i -0.25+0.5i 0.125-0.5i]";
    FilterDialog fir, allPole;
    fir.set(0, "1").set(1, "1").set(2, "6").set(7, k).set(10, "0");
    allPole.set(0, "1").set(1, "2").set(2, "6").set(7, k).set(10, "0");
    GeneratedFilter forward(with(fir, {PortSetup{0, {4, 1}, 1, 1}}));
    GeneratedFilter inverse(with(allPole, {PortSetup{0, {4, 1}, 1, 1}}));
    const CxVec x = {Cx(1, 0), Cx(2, -1), Cx(-3, 0), Cx(0, 2)};
    for (int step = 0; step < 3; ++step) EXPECT_EQ(inverse.step({forward.step({x})}), x) << step;
}
