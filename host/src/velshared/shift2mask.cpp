// The host function "shift2mask": the output mask that advances a PN
// register's sequence by a given shift.
//
// With T the register's transition (r'[0] = sum p[k+1] r[k], r'[k] = r[k-1])
// the mask is m(s) = e(L-1) T^s. T is the companion matrix of
// c(x) = x^L + p[1] x^(L-1) + ... + p[L], so T^s = sum a_k T^k where
// a(x) = x^s mod c(x), and e(L-1) T^k = e(L-1-k) for k < L: the mask is the
// residue's coefficients in reverse order, m[j] = a_(L-1-j). The residue is
// found by square-and-multiply on bit-packed polynomials, about
// log2(s) L^2 / 128 word operations.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "hostutil/memory_shortfall.h"
#include "libzab/zab.h"
#include "velshared/hostfunctions.h"

namespace VELSimCommon {
namespace {

using Word = std::uint64_t;
constexpr std::size_t kBits = 64;

bool bitOf(const std::vector<Word>& v, std::size_t i) { return (v[i / kBits] >> (i % kBits)) & 1u; }

// The bits 0..31 of x moved to the even positions 0..62.
Word spread(Word x) {
    x &= 0xFFFFFFFFu;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x << 2)) & 0x3333333333333333ull;
    x = (x | (x << 1)) & 0x5555555555555555ull;
    return x;
}

// Polynomials modulo c(x), of degree below L, bit i the coefficient of x^i.
class Residues {
public:
    Residues(const double* p, std::size_t L) : L_(L), words_(L / kBits + 1), cWords_((L + kBits) / kBits + 1) {
        std::vector<Word> c(cWords_, 0);
        for (std::size_t i = 0; i <= L; ++i) {
            const bool set = i == L || p[L - i] == 1.0;  // x^L, then p[j] belongs to x^(L-j)
            if (set) c[i / kBits] |= Word{1} << (i % kBits);
        }
        shifted_.reserve(kBits);
        for (std::size_t r = 0; r < kBits; ++r) {
            std::vector<Word> s(cWords_, 0);
            for (std::size_t w = 0; w < cWords_; ++w) {
                s[w] |= c[w] << r;
                if (r != 0 && w + 1 < cWords_) s[w + 1] |= c[w] >> (kBits - r);
            }
            shifted_.push_back(std::move(s));
        }
    }

    std::vector<Word> one() const {
        std::vector<Word> v(words_, 0);
        v[0] = 1;
        return v;
    }

    // a x mod c
    void timesX(std::vector<Word>& a) const {
        for (std::size_t w = words_; w-- > 0;) a[w] = (a[w] << 1) | (w > 0 ? a[w - 1] >> (kBits - 1) : 0);
        if (bitOf(a, L_)) addShiftedC(a, 0);
    }

    // a^2 mod c: over GF(2) the square only spreads the coefficients.
    void square(std::vector<Word>& a) const {
        std::vector<Word> wide(2 * words_ + cWords_, 0);
        for (std::size_t w = 0; w < words_; ++w) {
            wide[2 * w] = spread(a[w]);
            wide[2 * w + 1] = spread(a[w] >> 32);
        }
        for (std::size_t i = 2 * L_; i-- > L_;) {
            if (bitOf(wide, i)) addShiftedC(wide, i - L_);
        }
        wide.resize(words_);
        a = std::move(wide);
    }

    std::size_t length() const { return L_; }

private:
    // v += c x^k; clears bit L + k of v.
    void addShiftedC(std::vector<Word>& v, std::size_t k) const {
        const std::vector<Word>& s = shifted_[k % kBits];
        const std::size_t at = k / kBits;
        const std::size_t n = std::min(cWords_, v.size() - at);
        for (std::size_t w = 0; w < n; ++w) v[at + w] ^= s[w];
    }

    std::size_t L_;
    std::size_t words_;   // a residue: bits 0..L (bit L transiently)
    std::size_t cWords_;  // c shifted by up to 63 bits
    std::vector<std::vector<Word>> shifted_;
};

// x^e mod c
void power(const Residues& ring, std::vector<Word>& a, std::uint64_t e) {
    int top = 63;
    while (top >= 0 && ((e >> top) & 1u) == 0) --top;
    for (int b = top; b >= 0; --b) {
        ring.square(a);
        if ((e >> b) & 1u) ring.timesX(a);
    }
}

// x^s mod c for any whole s >= 0 a double holds: s = f 2^q with f below
// 2^53, x^s = (x^f)^(2^q).
std::vector<Word> residueOfShift(const Residues& ring, double s) {
    std::vector<Word> a = ring.one();
    if (s < 0x1p64) {
        power(ring, a, static_cast<std::uint64_t>(s));
        return a;
    }
    int exponent = 0;
    const double fraction = std::frexp(s, &exponent);
    power(ring, a, static_cast<std::uint64_t>(std::ldexp(fraction, 53)));
    for (int q = 0; q < exponent - 53; ++q) ring.square(a);
    return a;
}

int shift2mask(int nlhs, yxArray_tag* plhs[], int nrhs, yxArray_tag* prhs[]) {
    if (nlhs < 1 || nrhs != 2 || !prhs[0] || !prhs[1]) return 1;
    const yxArray_tag* poly = prhs[0];
    const yxArray_tag* shift = prhs[1];
    if (!yxIsDouble(poly) || yxIsComplex(poly) || yxIsSparse(poly)) return 1;
    if (yxGetM(poly) != 1 && yxGetN(poly) != 1) return 1;
    const std::size_t n = yxGetNumberOfElements(poly);
    if (n < 2 || n - 1 > kShift2MaskMaxCells) return 1;
    if (!yxIsDouble(shift) || yxIsComplex(shift) || yxGetNumberOfElements(shift) != 1) return 1;
    const double s = yxGetScalar(shift);
    if (!std::isfinite(s) || s < 0.0 || std::trunc(s) != s) return 1;

    const double* p = yxGetPr(poly);
    for (std::size_t k = 1; k < n; ++k) {
        if (p[k] != 0.0 && p[k] != 1.0) return 1;
    }
    const Residues ring(p, n - 1);
    const std::vector<Word> a = residueOfShift(ring, s);
    const std::size_t L = ring.length();
    yxArray_tag* out = yxCreateDoubleMatrix_730(1, L, 0);
    if (!out) return 1;
    double* o = yxGetPr(out);
    for (std::size_t j = 0; j < L; ++j) o[j] = bitOf(a, L - 1 - j) ? 1.0 : 0.0;
    plhs[0] = out;
    return 0;
}

// Registered while the library is loaded. Memory that runs out for it is
// noted, not thrown (an exception may not leave a library's start): the
// host that loads the library takes the note for memory that ran out.
struct Registration {
    Registration() {
        try {
            registerHostFunctions();
        } catch (const std::bad_alloc&) {
            hostutil::noteMemoryShortfall();
        }
    }
    ~Registration() { zab::unregisterHostFunction("shift2mask"); }
};
const Registration registration;

}  // namespace

void registerHostFunctions() { zab::registerHostFunction("shift2mask", &shift2mask); }

}  // namespace VELSimCommon
