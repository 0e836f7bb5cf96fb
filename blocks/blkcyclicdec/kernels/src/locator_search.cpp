// The roots of the errata locator by a Chien search, leaving the arrays as
// the element-by-element search of gf_roots leaves them.
//
// gf_roots tries x = 0, 1, ..., 2^m - 1 in turn and divides each root out of
// its copy "tmp" as soon as it is found. When the locator has deg distinct
// roots, those are exactly the roots it finds, each once, in increasing
// order; then its arrays hold:
//   "Errloc":      the inverses of the roots x_0 < x_1 < ..., then zeros;
//   "tmp":         the locator after the divisions by (1 + z / x_i), in order;
//   "tmpQuotient": the quotient array of the last of those divisions;
//   "d":           d[len-1-i] = x_i^(len-1-i) (written last when testing x_i),
//                  and d[k] = (2^m - 1)^k below (the last element tried).
// Otherwise (repeated roots, or roots outside the field) the codeword fails
// anyway, and the element-by-element search runs as it stands.
#include "cyclicdec/Berlekamp.h"
#include "galois/FieldView.h"
#include "galois/gf_arith.h"
#include "multiplier_tables.h"

namespace {

// Insertion sort by element value: at most 2t entries.
void sortRoots(int32_t* roots, int32_t found) {
    for (int32_t i = 1; i < found; ++i) {
        const int32_t v = roots[i];
        int32_t j = i - 1;
        while (j >= 0 && roots[j] > v) {
            roots[j + 1] = roots[j];
            --j;
        }
        roots[j + 1] = v;
    }
}

// The distinct roots x of poly (degree deg) in increasing order into roots;
// stops when deg have been found. Uses d and tmp as scratch (both rewritten
// afterwards on every path).
int32_t chienSearch(const galois::FieldView& f, const int32_t* poly, int32_t deg, int32_t* roots, int32_t* g,
                    int32_t* step) {
    const int32_t n = f.n;
    // Term j of poly at x = alpha^k is alpha^(log poly_j + j k), tracked as antilog index g - 1.
    int32_t terms = 0;
    for (int32_t j = 1; j <= deg; ++j) {
        if (poly[j] == 0) continue;
        int32_t gj = f.logOf(poly[j]) - 1;
        gj += (gj < 0) ? n : 0;
        g[terms] = gj;
        step[terms] = f.reduce(j);
        ++terms;
    }
    int32_t found = 0;
    for (int32_t k = 0; k < n && found < deg; ++k) {
        int32_t sum = poly[0];
        for (int32_t i = 0; i < terms; ++i) {
            sum ^= f.antilog[g[i]];
            int32_t next = g[i] + step[i];
            next -= (next >= n) ? n : 0;
            g[i] = next;
        }
        if (sum == 0) roots[found++] = f.exp(k);
    }
    sortRoots(roots, found);
    return found;
}

// The same roots, found through the frame's multiplier tables.
int32_t chienSearch(const galois::FieldView& f, const MultiplierTables& tables, const int32_t* poly, int32_t deg,
                    int32_t* roots) {
    const int32_t found = tables.rootExponents(poly, deg, roots);
    for (int32_t i = 0; i < found; ++i) roots[i] = f.exp(roots[i]);
    sortRoots(roots, found);
    return found;
}

}  // namespace

int32_t findErrorLocators(int32_t* Errloc, const int32_t* PsiZ, int32_t deg, int32_t* d, int32_t* tmp,
                          int32_t* tmpQuotient, int32_t len, int32_t m, const int32_t* antilog, const int32_t* log,
                          const MultiplierTables* tables) {
    const galois::FieldView f(m, antilog, log);
    for (int32_t i = 0; i + 1 < len; ++i) Errloc[i] = 0;
    const int32_t found = tables != nullptr && tables->usable() ? chienSearch(f, *tables, PsiZ, deg, Errloc)
                                                                : chienSearch(f, PsiZ, deg, Errloc, d, tmp);
    if (found != deg) {
        for (int32_t i = 0; i + 1 < len; ++i) Errloc[i] = 0;
        return gf_roots(Errloc, PsiZ, d, tmp, tmpQuotient, len, m, antilog, log);
    }

    for (int32_t k = 0; k < len; ++k) tmp[k] = PsiZ[k];
    int32_t width = len;
    for (int32_t i = 0; i < found; ++i) {
        const int32_t x = Errloc[i];
        const int32_t factor[2] = {1, f.inv(x)};
        gf_deconv(tmp, factor, tmpQuotient, width, m, antilog, log);
        --width;
        d[len - 1 - i] = f.pow(x, len - 1 - i);
        Errloc[i] = factor[1];
    }
    const int32_t last = f.n;  // the element 2^m - 1
    for (int32_t k = 0; k < width; ++k) d[k] = f.pow(last, k);
    return found;
}
