// The parity computation of the LDPC encoder: a product with A, the optional
// forward substitution with L, the optional row reordering and the
// substitution with B, each a column-toggle pass over GF(2).
#include <cstdint>

#include "lnkrt/ldpc.h"

namespace {

// Visits the n columns forward (direction 1) or backward (-1); for each
// column whose x bit is 1, toggles the y bits of the column's listed rows.
// x and y may be the same vector (substitution in place).
void columnToggle(const int8_t* x, int8_t* y, int32_t n, const int32_t* rowIndices, const int32_t* rowStartLoc,
                  const int32_t* columnSum, int32_t direction) {
    int32_t col = direction == 1 ? 0 : n - 1;
    for (int32_t i = 0; i < n; ++i, col += direction) {
        if (x[col] == 0) continue;
        const int32_t* listed = rowIndices + rowStartLoc[col];
        for (int32_t j = 0; j < columnSum[col]; ++j) y[listed[j]] = static_cast<int8_t>(1 - y[listed[j]]);
    }
}

}  // namespace

void LDPCEncodeKernel(const int8_t* info, int8_t* parityDest, int32_t K, int32_t NK, int8_t method,
                      const int32_t* A_RowIndices, const int32_t* A_RowStartLoc, const int32_t* A_ColumnSum,
                      const int32_t* B_RowIndices, const int32_t* B_RowStartLoc, const int32_t* B_ColumnSum,
                      const int32_t* L_RowIndices, const int32_t* L_RowStartLoc, const int32_t* L_ColumnSum,
                      const int32_t* RowOrder, int8_t* reorderBuf) {
    const bool reorder = RowOrder[0] >= 0 && reorderBuf != nullptr;
    int8_t* v = reorder ? reorderBuf : parityDest;
    for (int32_t i = 0; i < NK; ++i) v[i] = 0;
    columnToggle(info, v, K, A_RowIndices, A_RowStartLoc, A_ColumnSum, 1);
    int32_t direction = method;
    if (method == 0) {
        columnToggle(v, v, NK, L_RowIndices, L_RowStartLoc, L_ColumnSum, 1);
        direction = -1;
    }
    if (reorder) {
        for (int32_t i = 0; i < NK; ++i) parityDest[i] = reorderBuf[RowOrder[i]];
    }
    columnToggle(parityDest, parityDest, NK, B_RowIndices, B_RowStartLoc, B_ColumnSum, direction);
}
