// libfec's Reed-Solomon coder for a code of the tests: symbol size m, field
// polynomial p (with x^m), first root alpha^b, primitive element alpha,
// N - K roots, shortened to N symbols.
#pragma once

extern "C" {
#include <fec.h>
}

#include <vector>

class FecCode {
public:
    FecCode(int N, int K, int m, int p, int b)
        : N_(N), K_(K), rs_(init_rs_int(m, p | (1 << m), b, 1, N - K, (1 << m) - 1 - N)) {}
    ~FecCode() { free_rs_int(rs_); }
    FecCode(const FecCode&) = delete;
    FecCode& operator=(const FecCode&) = delete;

    bool valid() const { return rs_ != nullptr; }

    std::vector<int> encode(const std::vector<int>& message) const {
        std::vector<unsigned> data(message.begin(), message.end());
        std::vector<unsigned> parity(static_cast<std::size_t>(N_ - K_));
        encode_rs_int(rs_, data.data(), parity.data());
        std::vector<int> codeword(message);
        codeword.insert(codeword.end(), parity.begin(), parity.end());
        return codeword;
    }

    // Decodes word in place; erased are positions within the N symbols (libfec
    // counts them from the first transmitted symbol, pad or not).
    // Returns libfec's count (errors plus erasures located) or -1.
    int decode(std::vector<int>& word, const std::vector<int>& erased) const {
        std::vector<unsigned> data(word.begin(), word.end());
        std::vector<int> positions(static_cast<std::size_t>(N_ - K_ + 1), 0);
        for (std::size_t i = 0; i < erased.size(); ++i) positions[i] = erased[i];
        const int count = decode_rs_int(rs_, data.data(), positions.data(), static_cast<int>(erased.size()));
        word.assign(data.begin(), data.end());
        return count;
    }

private:
    int N_, K_;
    void* rs_;
};
