// Dialog settings of the encoder block for the tests: nine host-array
// literals, with the generator polynomial taken from the independent test
// encoder (tests/blocks/blkcyclicdec/support/CodeEncoder.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "CodeEncoder.h"
#include "RefField.h"

struct EncoderSettings {
    // N, K, m, p, generator [g_(N-K-1) ... g_0], S, punctured, puncture vector, code type.
    std::array<std::string, 9> p;

    static std::string vectorLiteral(const std::vector<int>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + std::to_string(v[i]);
        return s + "]";
    }
    // The generator below its leading one, highest power first.
    static std::vector<int> dialogGenerator(const CodeEncoder& e) {
        const std::vector<int>& g = e.generator();  // ascending
        std::vector<int> v;
        for (int c = e.parityLength() - 1; c >= 0; --c) v.push_back(g[static_cast<std::size_t>(c)]);
        return v;
    }
    static EncoderSettings make(int N, int K, int m, int poly, const std::vector<int>& generator, int S, int type) {
        EncoderSettings s;
        s.p = {std::to_string(N), std::to_string(K), std::to_string(m), std::to_string(poly),
               vectorLiteral(generator), std::to_string(S), "0", vectorLiteral(std::vector<int>(generator.size(), 1)),
               std::to_string(type)};
        return s;
    }
    EncoderSettings& set(int index, std::string literal) {
        p.at(static_cast<std::size_t>(index)) = std::move(literal);
        return *this;
    }
    EncoderSettings& punctured(const std::vector<int>& v) { return set(6, "1").set(7, vectorLiteral(v)); }
    std::vector<std::string> literals() const { return {p.begin(), p.end()}; }
};

// A code of the tests with its reference encoder.
struct TestCode {
    RefField field;
    CodeEncoder encoder;
    int N, K, m, poly, S;
    bool bch;
    TestCode(int N, int K, int m, int poly, int t, int b, int S, bool bch)
        : field(m, poly), encoder(field, t, b, bch), N(N), K(K), m(m), poly(poly), S(S), bch(bch) {}
    EncoderSettings settings() const {
        return EncoderSettings::make(N, K, m, poly, EncoderSettings::dialogGenerator(encoder), S, bch ? 1 : 2);
    }
};
