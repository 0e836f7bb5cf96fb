// The FIR lattice of real reflection coefficients against IT++'s rc2poly, an
// independent step-up: the filter of coefficients k runs the prediction
// polynomial rc2poly(k), whose last coefficient is k_M (its sign convention
// is this lattice's, A_m = A_{m-1} + k_m z^-1 B_{m-1}; rc2poly(-k) fails).
#include <gtest/gtest.h>

#include <itpp/srccode/lpcfunc.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "diffeq/fir_fltpt_cache.h"

TEST(FirFltptLatticePeer, RealCoefficientsRunTheItppPolynomial) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-0.95, 0.95);
    for (const int m : {1, 2, 5, 12}) {
        const int frame = 48;
        std::vector<double> k(static_cast<std::size_t>(m)), x(static_cast<std::size_t>(frame)),
            y(static_cast<std::size_t>(frame)), states(static_cast<std::size_t>(m), 0.0);
        for (double& v : k) v = u(rng);
        for (double& v : x) v = u(rng);
        std::int32_t pos = 0;
        FirFltptArgs a;
        a.inputData = x.data();
        a.outputData = y.data();
        a.stateData = states.data();
        a.coeffData = k.data();
        a.numCoeffs = a.numTaps = m;
        a.frameLength = frame;
        a.numChannels = 1;
        a.order = m;
        a.structure = kFirFltptLattice;
        a.circIndex = &pos;
        FilterFltptFIRSFcnCache cache(a, kFirFltptKernelTable[firFltptKernelIndex(false, false, false, kFirFltptLattice)]);
        static_cast<DSPSFcnCache&>(cache).outputs();

        itpp::vec rc(m);
        for (int i = 0; i < m; ++i) rc[i] = k[static_cast<std::size_t>(i)];
        const itpp::vec poly = itpp::rc2poly(rc);
        ASSERT_EQ(poly.size(), m + 1);
        for (int n = 0; n < frame; ++n) {
            double ref = 0.0;
            for (int j = 0; j <= m && j <= n; ++j) ref += poly[j] * x[static_cast<std::size_t>(n - j)];
            EXPECT_NEAR(y[static_cast<std::size_t>(n)], ref, 1e-12 * (1.0 + std::fabs(ref))) << "m " << m << " n " << n;
        }
    }
}
