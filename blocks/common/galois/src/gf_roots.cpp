// Root search by trying every element, deflating the polynomial at each root.
#include <cstdint>

#include "galois/FieldView.h"
#include "galois/gf_arith.h"

using galois::FieldView;

int32_t gf_roots(int32_t* roots, const int32_t* poly, int32_t* d, int32_t* tmp, int32_t* tmpQuotient, int32_t len,
                 int32_t m, const int32_t* antilog, const int32_t* log) {
    const FieldView f(m, antilog, log);
    for (int32_t k = 0; k < len; ++k) tmp[k] = poly[k];
    int32_t count = 0;
    int32_t width = len;
    const int32_t q = f.n + 1;
    int32_t x = 0;
    while (x < q) {
        // d[k] = x^k, as the antilog rule on k * log x.
        d[0] = 1;
        if (x == 0) {
            for (int32_t k = 1; k < width; ++k) d[k] = 0;
        } else {
            const int32_t logX = f.logOf(x);
            int32_t e = 0;
            for (int32_t k = 1; k < width; ++k) {
                e += logX;
                // Both e and logX are below n before the addition, so one subtraction is enough.
                e -= (e >= f.n) ? f.n : 0;
                d[k] = f.expSmall(e);
            }
        }
        int32_t s = 0;
        for (int32_t k = 0; k < width; ++k) s ^= f.mul(d[k], tmp[k]);
        // Once only a constant is left there are no more roots; this also keeps count within len -
        // 1.
        if (s != 0 || width < 2) {
            ++x;
            continue;
        }
        roots[count++] = x;
        // 1 + z/x is zero at z = x, since addition is XOR. x is nonzero here because poly[0] is.
        const int32_t factor[2] = {1, f.div(1, x)};
        gf_deconv(tmp, factor, tmpQuotient, width, m, antilog, log);
        // x stays where it is, so the quotient is tested at the same element again and a repeated
        // root is found again.
        --width;
    }
    for (int32_t i = 0; i < count; ++i) roots[i] = f.div(1, roots[i]);
    return count;
}
