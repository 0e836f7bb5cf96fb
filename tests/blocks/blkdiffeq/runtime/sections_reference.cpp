/*
 * Filters a signal through a chain of sections, one whole section at a time, and writes the
 * sections as a matrix literal. The working signal is scaled, run over its full length through a
 * section, then scaled again for the next.
 */
#include "sections_reference.h"

#include <sstream>

namespace {

std::string number(Cx c) {
    std::ostringstream s;
    s << c.real();
    if (c.imag() != 0.0) s << (c.imag() < 0 ? "-" : "+") << std::abs(c.imag()) << "i";
    return s.str();
}

}  // namespace

CxVec cascade(const std::vector<Section>& sections, const CxVec& g, const CxVec& x) {
    // With the change placed at x.size(), no sample reaches the second set.
    return cascadeChanging(sections, g, sections, g, x.size(), x);
}

// Each scale vector needs one value more than there are sections, and `after` needs at least as
// many sections as `before`. Past inputs and outputs of each section carry across the change; only
// the coefficients switch.
CxVec cascadeChanging(const std::vector<Section>& before, const CxVec& gBefore, const std::vector<Section>& after,
                      const CxVec& gAfter, std::size_t change, const CxVec& x) {
    CxVec u(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) u[n] = (n < change ? gBefore[0] : gAfter[0]) * x[n];
    for (std::size_t i = 0; i < before.size(); ++i) {
        std::vector<CxVec> bSets;
        std::vector<CxVec> aSets;
        for (std::size_t n = 0; n < x.size(); ++n) {
            const Section& s = n < change ? before[i] : after[i];
            bSets.push_back({s.b0, s.b1, s.b2});
            aSets.push_back({1.0, s.a1, s.a2});
        }
        CxVec out = timeVaryingFilter(bSets, aSets, u);
        for (std::size_t n = 0; n < x.size(); ++n) u[n] = (n < change ? gBefore[i + 1] : gAfter[i + 1]) * out[n];
    }
    return u;
}

std::string sosLiteral(const std::vector<Section>& sections) {
    std::ostringstream s;
    s << "[";
    for (int row = 0; row < 5; ++row) {
        for (const Section& c : sections) {
            // Rows run b0, b1, b2, a1, a2; the leading denominator 1 is left out.
            const Cx v[] = {c.b0, c.b1, c.b2, c.a1, c.a2};
            s << number(v[row]) << " ";
        }
        s << (row < 4 ? "; " : "");
    }
    s << "]";
    return s.str();
}
