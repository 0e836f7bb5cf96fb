// Reference filters the tests compare with: IT++'s filter on one channel,
// the step-up recursion from reflection coefficients to a direct-form
// polynomial, and a direct-form filter whose coefficient sets change every
// sample.
#pragma once

#include <complex>
#include <vector>

using Cx = std::complex<double>;
using CxVec = std::vector<Cx>;

// y = B(z)/A(z) x with a[0] = 1, through IT++.
CxVec itppFilter(const CxVec& b, const CxVec& a, const CxVec& x);

// The polynomial [1, ...] of a lattice with reflection coefficients k:
// a_m(i) = a_{m-1}(i) + k_m conj(a_{m-1}(m - i)).
CxVec stepUp(const CxVec& k);

// Sample n uses bSets[n] and aSets[n] (each set with its a[0] = 1).
CxVec timeVaryingFilter(const std::vector<CxVec>& bSets, const std::vector<CxVec>& aSets, const CxVec& x);

CxVec toCx(const std::vector<double>& v);
