// Systematic encoders for the tests, written from the definitions: the
// generator polynomial of a Reed-Solomon code (roots alpha^b ..
// alpha^(b+2t-1)) or of a binary BCH code (the least common multiple of their
// minimal polynomials), and long division. Codewords are highest power
// first: the K message symbols, then the N - K parity symbols; a shortened
// code is encoded by the same generator.
#pragma once

#include <set>
#include <vector>

#include "RefField.h"

class CodeEncoder {
public:
    // bch: binary generator (minimal polynomials), else Reed-Solomon.
    CodeEncoder(const RefField& field, int t, int b, bool bch) : field_(field) {
        std::set<long long> exponents;
        for (int i = 0; i < 2 * t; ++i) {
            long long e = (b + i) % field.n();
            if (!bch) {
                exponents.insert(e);
                continue;
            }
            for (int k = 0; k < field.m(); ++k) {
                exponents.insert(e);
                e = (2 * e) % field.n();
            }
        }
        generator_ = {1};  // ascending coefficients
        for (long long e : exponents) {
            const int root = field.alpha(e);
            std::vector<int> next(generator_.size() + 1, 0);
            for (std::size_t j = 0; j < generator_.size(); ++j) {
                next[j + 1] ^= generator_[j];
                next[j] ^= field.mul(generator_[j], root);
            }
            generator_ = next;
        }
    }

    int parityLength() const { return static_cast<int>(generator_.size()) - 1; }
    const std::vector<int>& generator() const { return generator_; }  // ascending

    std::vector<int> encode(const std::vector<int>& message) const {
        const int r = parityLength();
        const int K = static_cast<int>(message.size());
        std::vector<int> rem(message);
        rem.resize(static_cast<std::size_t>(K + r), 0);
        for (int i = 0; i < K; ++i) {
            const int c = rem[i];
            if (c == 0) continue;
            for (int j = 0; j <= r; ++j) rem[i + j] ^= field_.mul(c, generator_[r - j]);
        }
        std::vector<int> codeword(message);
        codeword.insert(codeword.end(), rem.begin() + K, rem.end());
        return codeword;
    }

private:
    const RefField& field_;
    std::vector<int> generator_;
};
