/*
 * Prints filter sections and scale values as text with enough digits to recover the same doubles,
 * and fills a filter dialog with that text. The same numbers can be flattened into real and
 * imaginary pairs, the layout that the Python script at the end unpacks, so the simulator and
 * SciPy work from equal coefficients. The reset check stands apart: it compares two runs of one
 * frame and needs no reference.
 */
#include "sos_run.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace {

std::string exact(double v) {
    std::ostringstream s;
    s << std::setprecision(17) << v;
    return s.str();
}

// A real value gets no imaginary part at all, so a list of real coefficients stays a real literal;
// 1-0.5i prints as "1-0.5i".
std::string exact(const Cx& c) {
    std::string out = exact(c.real());
    if (c.imag() != 0.0) out += (c.imag() < 0 ? "-" : "+") + exact(std::abs(c.imag())) + "i";
    return out;
}

}  // namespace

// Sections are stored one by one but the text goes row by row, so each pass takes one coefficient
// from every section: {1, 0.5, ...} and {0.5, -1, ...} begin "[1 0.5 ; 0.5 -1 ; ". Each section
// needs five values.
std::string sectionMatrixLiteral(const SectionList& sections) {
    if (sections.empty()) return "zeros(5,0)";
    std::string s = "[";
    for (int row = 0; row < 5; ++row) {
        for (const std::vector<Cx>& sec : sections) s += exact(sec[static_cast<std::size_t>(row)]) + " ";
        s += row < 4 ? "; " : "]";
    }
    return s;
}

std::string exactLiteral(const CxVec& v) {
    std::string s = "[";
    for (const Cx& c : v) s += exact(c) + " ";
    return s + "]";
}

FilterDialog sectionDialog(int structure, const SectionList& sections, const CxVec& g) {
    return losslessDialog()
        .set(1, "3")
        .set(2, std::to_string(structure))
        .set(8, sectionMatrixLiteral(sections))
        .set(9, exactLiteral(g))
        .set(10, "0")
        .set(11, "0")
        .set(12, "0");
}

void expectResetGivesAFreshRun(FilterRunSpec setup, const std::string& what) {
    const std::size_t frame = static_cast<std::size_t>(setup.input.channels * setup.input.frameLength);
    setup.input.samples.resize(frame);
    setup.input.samples.insert(setup.input.samples.end(), setup.input.samples.begin(), setup.input.samples.end());
    FilterRun run(setup);
    run.run(1);
    run.model().resetBlock("filt");
    run.run(1);
    const CxVec& y = run.outputs();
    ASSERT_EQ(y.size(), 2 * frame) << what;
    EXPECT_EQ(CxVec(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(frame)),
              CxVec(y.begin() + static_cast<std::ptrdiff_t>(frame), y.end()))
        << what;
}

std::vector<double> interleaved(const CxVec& v) {
    std::vector<double> out;
    for (const Cx& z : v) out.insert(out.end(), {z.real(), z.imag()});
    return out;
}

const char* const kSosfiltScript = R"(
def one(x, sec, g, p):
    C = int(p[0])
    sec = sec[0::2] + 1j * sec[1::2]
    g = g[0::2] + 1j * g[1::2]
    xs = (x[0::2] + 1j * x[1::2]).reshape(C, -1)
    M = len(sec) // 5
    out = []
    for c in range(C):
        if M == 0:
            out.append(xs[c] * g[0])
            continue
        sos = np.zeros((M, 6), dtype=complex)
        for s in range(M):
            b0, b1, b2, a1, a2 = sec[5 * s:5 * s + 5]
            sos[s] = [b0 * g[s], b1 * g[s], b2 * g[s], 1, a1, a2]
        out.append(scipy.signal.sosfilt(sos, xs[c]) * g[M])
    return np.concatenate(out)

y = np.concatenate([one(*args[i:i + 4]) for i in range(0, len(args), 4)])
)";
