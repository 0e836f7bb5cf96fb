// GF(2^m) arithmetic for the tests, independent of the code under test:
// shift-and-add multiplication modulo x^m + p, powers by repetition.
#pragma once

#include <cstdint>
#include <vector>

class RefField {
public:
    RefField(int m, int p) : m_(m), poly_((p | (1 << m))), n_((1 << m) - 1) {}

    int m() const { return m_; }
    int n() const { return n_; }

    int mul(int a, int b) const {
        int r = 0;
        while (b != 0) {
            if (b & 1) r ^= a;
            b >>= 1;
            a <<= 1;
            if (a & (1 << m_)) a ^= poly_;
        }
        return r;
    }
    int pow(int x, long long e) const {
        if (e < 0) return pow(inv(x), -e);
        int r = 1;
        for (long long i = 0; i < e; ++i) r = mul(r, x);
        return r;
    }
    // alpha^e, alpha = 2.
    int alpha(long long e) const {
        e %= n_;
        if (e < 0) e += n_;
        return pow(2, e);
    }
    int inv(int x) const {
        for (int y = 1; y <= n_; ++y) {
            if (mul(x, y) == 1) return y;
        }
        return 0;
    }

private:
    int m_;
    int poly_;
    int n_;
};
