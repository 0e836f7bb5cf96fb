// Dialog settings of the decoder block for the tests: twelve host-array
// literals, a code plus options.
#pragma once

#include <array>
#include <string>
#include <vector>

struct DecoderSettings {
    // N, K, m, t, primitive polynomial, b, S, punctured, puncture vector,
    // erasure input, error-count output, code type (1 BCH, 2 RS).
    std::array<std::string, 12> p;

    static DecoderSettings rs(int N, int K, int m, int t, int poly, int b, int S) {
        return make(N, K, m, t, poly, b, S, 2);
    }
    static DecoderSettings bch(int N, int K, int m, int t, int poly, int b, int S) {
        return make(N, K, m, t, poly, b, S, 1);
    }
    DecoderSettings& set(int index, std::string literal) {
        p.at(static_cast<std::size_t>(index)) = std::move(literal);
        return *this;
    }
    DecoderSettings& erasures() { return set(9, "1"); }
    DecoderSettings& counts() { return set(10, "1"); }
    DecoderSettings& punctured(const std::string& vector) { return set(7, "1").set(8, vector); }
    std::vector<std::string> literals() const { return {p.begin(), p.end()}; }

private:
    static DecoderSettings make(int N, int K, int m, int t, int poly, int b, int S, int type) {
        DecoderSettings s;
        std::string ones = "[";
        for (int i = 0; i < N - K; ++i) ones += i ? " 1" : "1";
        ones += "]";
        s.p = {std::to_string(N), std::to_string(K), std::to_string(m), std::to_string(t), std::to_string(poly),
               std::to_string(b), std::to_string(S), "0", ones, "0", "0", std::to_string(type)};
        return s;
    }
};
