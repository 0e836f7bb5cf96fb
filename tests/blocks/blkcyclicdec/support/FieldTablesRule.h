// The field tables "table1" and "table2" of the BCH/RS encoder and decoder
// as their pages define them, from RefField: alpha = x modulo the primitive
// polynomial, table1[k-1] = alpha^k for k = 1 ... 2^m - 1, table2[v-1] =
// log v, the k in 0 ... 2^m - 2 with alpha^k = v.
#pragma once

#include <vector>

#include "RefField.h"

struct FieldTablesRule {
    std::vector<double> table1, table2;

    FieldTablesRule(int m, int p) {
        const RefField field(m, p);
        const int n = field.n();
        table1.resize(static_cast<std::size_t>(n));
        table2.resize(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) table1[static_cast<std::size_t>(k - 1)] = field.alpha(k);
        for (int k = 0; k < n; ++k) table2[static_cast<std::size_t>(field.alpha(k) - 1)] = k;
    }
};
