// The table-driven field operations as callable functions.
#include <cstdint>

#include "galois/FieldView.h"
#include "galois/gf_arith.h"

using galois::FieldView;

int32_t gf_mul(int32_t a, int32_t b, int32_t m, const int32_t* antilog, const int32_t* log) {
    return FieldView(m, antilog, log).mul(a, b);
}

int32_t gf_div(int32_t x, int32_t b, int32_t m, const int32_t* antilog, const int32_t* log) {
    return FieldView(m, antilog, log).div(x, b);
}

int32_t gf_pow(int32_t x, int32_t y, int32_t m, const int32_t* antilog, const int32_t* log) {
    return FieldView(m, antilog, log).pow(x, y);
}

void gf_conv(int32_t* retValue, const int32_t* A, const int32_t* B, int32_t lenA, int32_t lenB, int32_t m,
             const int32_t* antilog, const int32_t* log) {
    const FieldView f(m, antilog, log);
    const int32_t len = lenA + lenB - 1;
    for (int32_t k = 0; k < len; ++k) retValue[k] = 0;
    for (int32_t i = 0; i < lenA; ++i) {
        if (A[i] == 0) continue;
        for (int32_t j = 0; j < lenB; ++j) retValue[i + j] ^= f.mul(A[i], B[j]);
    }
}

void gf_deconv(int32_t* B, const int32_t* A, int32_t* Q, int32_t len, int32_t m, const int32_t* antilog,
               const int32_t* log) {
    if (len < 1) return;
    const FieldView f(m, antilog, log);
    // Each step shifts Q down by one and appends the new coefficient, so after
    // len - 1 steps Q holds a zero and then the coefficients in order.
    Q[0] = 0;
    for (int32_t i = 0; i + 1 < len; ++i) {
        const int32_t coeff = f.div(B[i], A[0]);
        Q[i + 1] = coeff;
        B[i] ^= f.mul(coeff, A[0]);
        B[i + 1] ^= f.mul(coeff, A[1]);
    }
    for (int32_t k = 0; k + 1 < len; ++k) B[k] = Q[k + 1];
}
