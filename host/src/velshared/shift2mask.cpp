// The host function "shift2mask": the output mask that advances a PN
// register's sequence by a given shift.
#include <cmath>
#include <cstdint>
#include <vector>

#include "libzab/zab.h"
#include "velshared/hostfunctions.h"

namespace VELSimCommon {
namespace {

constexpr std::size_t kMaxRegisterLength = 1024;

// A row vector over GF(2), packed 64 cells to a word.
struct Bits {
    explicit Bits(std::size_t n) : size(n), words((n + 63) / 64, 0) {}
    bool get(std::size_t i) const { return (words[i / 64] >> (i % 64)) & 1u; }
    void set(std::size_t i, bool v) {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        words[i / 64] = v ? words[i / 64] | bit : words[i / 64] & ~bit;
    }
    void addRow(const Bits& row) {
        for (std::size_t w = 0; w < words.size(); ++w) words[w] ^= row.words[w];
    }
    std::size_t size;
    std::vector<std::uint64_t> words;
};
using Matrix = std::vector<Bits>;  // by rows

// One step of the mask: with r' = T r (r'[0] = sum p[k+1] r[k], r'[k] = r[k-1]),
// the row vector m advances to m T: m'[j] = m[0] p[j+1] + m[j+1].
Bits advance(const Bits& m, const Bits& taps) {
    const std::size_t L = m.size;
    Bits next(L);
    for (std::size_t j = 0; j < L; ++j) next.set(j, (m.get(0) && taps.get(j)) != (j + 1 < L && m.get(j + 1)));
    return next;
}

Bits times(const Bits& v, const Matrix& M) {
    Bits out(v.size);
    for (std::size_t i = 0; i < v.size; ++i)
        if (v.get(i)) out.addRow(M[i]);
    return out;
}

Matrix square(const Matrix& M) {
    Matrix out;
    out.reserve(M.size());
    for (const Bits& row : M) out.push_back(times(row, M));
    return out;
}

// m(s) = e(L-1) T^s: a few steps directly, larger shifts by repeated squaring.
Bits maskForShift(const Bits& taps, std::uint64_t s) {
    const std::size_t L = taps.size;
    Bits m(L);
    m.set(L - 1, true);
    if (s <= 4 * L) {
        for (std::uint64_t i = 0; i < s; ++i) m = advance(m, taps);
        return m;
    }
    Matrix power;  // rows of T^(2^k): row i is e(i) T^(2^k)
    power.reserve(L);
    for (std::size_t i = 0; i < L; ++i) {
        Bits e(L);
        e.set(i, true);
        power.push_back(advance(e, taps));
    }
    for (; s; s >>= 1) {
        if (s & 1) m = times(m, power);
        if (s > 1) power = square(power);
    }
    return m;
}

int shift2mask(int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[]) {
    if (nlhs < 1 || nrhs != 2 || !prhs[0] || !prhs[1]) return 1;
    const yxArray_tag* poly = prhs[0];
    const yxArray_tag* shift = prhs[1];
    if (!yxIsDouble(poly) || yxIsComplex(poly) || yxIsSparse(poly)) return 1;
    if (yxGetM(poly) != 1 && yxGetN(poly) != 1) return 1;
    const std::size_t n = yxGetNumberOfElements(poly);
    if (n < 2 || n - 1 > kMaxRegisterLength) return 1;
    if (!yxIsDouble(shift) || yxIsComplex(shift) || yxGetNumberOfElements(shift) != 1) return 1;
    const double s = yxGetScalar(shift);
    if (!std::isfinite(s) || s < 0.0 || std::trunc(s) != s || s >= 0x1p63) return 1;

    const double* p = yxGetPr(poly);
    Bits taps(n - 1);  // taps[k] = p[k + 1]
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (p[k + 1] != 0.0 && p[k + 1] != 1.0) return 1;
        taps.set(k, p[k + 1] == 1.0);
    }
    const Bits m = maskForShift(taps, static_cast<std::uint64_t>(s));
    yxArray_tag* out = yxCreateDoubleMatrix_730(1, m.size, 0);
    if (!out) return 1;
    double* o = yxGetPr(out);
    for (std::size_t j = 0; j < m.size; ++j) o[j] = m.get(j) ? 1.0 : 0.0;
    plhs[0] = out;
    return 0;
}

// Registered while the library is loaded.
struct Registration {
    Registration() { registerHostFunctions(); }
    ~Registration() { zab::unregisterHostFunction("shift2mask"); }
};
const Registration registration;

}  // namespace

void registerHostFunctions() { zab::registerHostFunction("shift2mask", &shift2mask); }

}  // namespace VELSimCommon
