// Inline GF(2^m) operations on a field's antilog and log tables, for inner
// loops. antilog[i] = alpha^(i+1) for i = 0 .. n-1 (the last entry is 1);
// log[v-1] = e with alpha^e = v for every nonzero element v; n = 2^m - 1.
// Every exponent is reduced without overflow; no operation reads a table for
// a zero operand, and a division by zero gives 0 instead of reading before
// the log table.
#pragma once

#include <cstdint>

namespace galois {

struct FieldView {
    const int32_t* antilog;
    const int32_t* log;
    int32_t n;

    FieldView(int32_t m, const int32_t* antilogTable, const int32_t* logTable)
        : antilog(antilogTable), log(logTable), n((int32_t{1} << m) - 1) {}

    int32_t logOf(int32_t v) const { return log[v - 1]; }

    // alpha^e for 0 <= e < 2n.
    int32_t expSmall(int32_t e) const {
        int32_t i = e - 1;
        i += (i < 0) ? n : 0;
        i -= (i >= n) ? n : 0;
        return antilog[i];
    }
    // alpha^e for any e.
    int32_t exp(int64_t e) const {
        int64_t r = e % n;
        if (r < 0) r += n;
        return expSmall(static_cast<int32_t>(r));
    }
    // e mod n in 0 .. n-1, for any e.
    int32_t reduce(int64_t e) const {
        int64_t r = e % n;
        return static_cast<int32_t>(r < 0 ? r + n : r);
    }

    int32_t mul(int32_t a, int32_t b) const {
        return (a == 0 || b == 0) ? 0 : expSmall(log[a - 1] + log[b - 1]);
    }
    // The inverse as the tables give it: alpha^(n - log b); 0 for b = 0.
    int32_t inv(int32_t b) const { return b == 0 ? 0 : antilog[n - 1 - log[b - 1]]; }
    int32_t div(int32_t x, int32_t b) const {
        const int32_t i = inv(b);
        return (i == 0 || x == 0) ? 0 : expSmall(log[i - 1] + log[x - 1]);
    }
    // x^y for either sign of y; 0^0 = 1, 0^y = 0 otherwise.
    int32_t pow(int32_t x, int64_t y) const {
        if (y < 0) {
            x = div(1, x);
            y = -y;
        }
        if (x == 0) return y == 0 ? 1 : 0;
        return exp(static_cast<int64_t>(log[x - 1]) * y);
    }
};

}  // namespace galois
