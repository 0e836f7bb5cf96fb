#include "carriershift/offset_layout.h"

OffsetLayout layoutOf(OffsetPair pair) {
    if (pair.perColumn) return pair.rows > 1 ? OffsetLayout::full : OffsetLayout::perChannel;
    return pair.rows > 1 ? OffsetLayout::perRow : OffsetLayout::scalar;
}

OffsetPair classifyValueShape(int64_t R, int64_t C, int64_t N, int64_t nr) {
    OffsetPair pair;
    if (R * C == 1) return pair;
    const int64_t nc = N / nr;
    pair.rows = static_cast<int32_t>(nr);
    pair.perColumn = nc > 1;
    // A vector beside a non-square input follows its length: one value per
    // channel when it has C values, else one per row. A square input keeps
    // the value's orientation: a row vector per channel, a column per row.
    if (R != C && N > 1 && (nr == 1 || nc == 1)) {
        if (N == C) {
            pair.perColumn = true;
            pair.rows = 1;
        } else {
            pair.perColumn = false;
            pair.rows = static_cast<int32_t>(N);
        }
    }
    return pair;
}

OffsetPair classifyPortShape(int64_t R, int64_t C, int64_t W, bool twoDimensional, int64_t rows) {
    OffsetPair pair;
    if (twoDimensional) {
        pair.rows = static_cast<int32_t>(rows);
        pair.perColumn = C > 1 && W / rows > 1;
    } else if (W == 1) {
        // one value: scalar
    } else if (R == 1 || C == 1) {
        pair.rows = static_cast<int32_t>(R);
        pair.perColumn = C > 1;
    } else if (R == C || W == C) {
        pair.perColumn = true;
    } else {
        pair.rows = static_cast<int32_t>(W);
    }
    return pair;
}
