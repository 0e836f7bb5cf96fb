/*
 * Computes expected filter outputs in double precision, apart from the simulator. One route hands
 * the whole signal to IT++, the other evaluates the difference equation directly; each call starts
 * from zero state.
 */
#include "reference_filters.h"

#include <itpp/signal/filter.h>

namespace {

itpp::cvec toItpp(const CxVec& v) {
    itpp::cvec out(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i];
    return out;
}

}  // namespace

CxVec itppFilter(const CxVec& b, const CxVec& a, const CxVec& x) {
    const itpp::cvec y = itpp::filter(toItpp(b), toItpp(a), toItpp(x));
    CxVec out;
    for (int i = 0; i < y.size(); ++i) out.push_back(y[i]);
    return out;
}

CxVec stepUp(const CxVec& k) {
    CxVec a = {Cx(1.0, 0.0)};
    for (std::size_t m = 1; m <= k.size(); ++m) {
        CxVec next(m + 1, Cx(0.0, 0.0));
        for (std::size_t i = 0; i <= m; ++i) {
            const Cx prev = i < a.size() ? a[i] : Cx(0.0, 0.0);
            const Cx mirrored = m - i < a.size() ? std::conj(a[m - i]) : Cx(0.0, 0.0);
            // Coefficients outside the previous polynomial count as zero. With k = {0.5, -0.25},
            // the first pass gives [1, 0.5] and the second [1, 0.5 - 0.25 * 0.5, -0.25] = [1,
            // 0.375, -0.25].
            next[i] = prev + k[m - 1] * mirrored;
        }
        next[0] = Cx(1.0, 0.0);
        a = next;
    }
    return a;
}

CxVec timeVaryingFilter(const std::vector<CxVec>& bSets, const std::vector<CxVec>& aSets, const CxVec& x) {
    CxVec y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        Cx acc(0.0, 0.0);
        const CxVec& b = bSets[n];
        const CxVec& a = aSets[n];
        // The bound k <= n treats samples before the start as zero.
        for (std::size_t k = 0; k < b.size() && k <= n; ++k) acc += b[k] * x[n - k];
        // Starts at 1 because a[0] is taken as 1 and never divided out.
        for (std::size_t k = 1; k < a.size() && k <= n; ++k) acc -= a[k] * y[n - k];
        y[n] = acc;
    }
    return y;
}

CxVec toCx(const std::vector<double>& v) {
    CxVec out;
    for (double d : v) out.emplace_back(d, 0.0);
    return out;
}
