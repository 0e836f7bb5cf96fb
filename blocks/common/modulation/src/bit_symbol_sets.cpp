#include "modulation/bit_symbol_sets.h"

#include <cstddef>

void buildBitSymbolSet(int* counters, int* table, const int* labels, int M, int nBits, int bitValue) {
    const int rowLength = M / 2;
    // row by row, so that each row is written in one pass
    for (int j = 0; j < nBits; ++j) {
        int* row = table + static_cast<std::ptrdiff_t>(nBits - 1 - j) * rowLength;
        int count = counters[j];
        for (int i = 0; i < M && count < rowLength; ++i) {
            if (static_cast<int>((static_cast<unsigned>(labels[i]) >> j) & 1u) == bitValue) {
                row[count++] = i;
            }
        }
        counters[j] = count;
    }
}
