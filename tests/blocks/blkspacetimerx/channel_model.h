// What the receiver of an OSTBC link sees, formed in the test: the encoder's
// codewords through a channel that is constant over each code block, with
// optional complex Gaussian noise, laid out as the combiner reads them:
// received (stream x, slot t, receive antenna r) at x + t*S + r*S*L, channel
// estimate (x, t, transmit antenna a, r) at x + t*S + a*S*L + r*S*L*numTx.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

using cd = std::complex<double>;

struct LinkShape {
    int streams;  // S
    int slots;    // L
    int numTx;
    int numRx;
};

// codeword: [S, L, numTx] samples (x + t*S + a*S*L), gains: one per code
// block, transmit and receive antenna: gains[((x*blocks + j)*numTx + a)*numRx + r].
struct Link {
    std::vector<cd> received;
    std::vector<cd> channel;
};

inline Link throughChannel(const LinkShape& s, int T, const std::vector<cd>& codeword, const std::vector<cd>& gains,
                           const std::vector<cd>& noise = {}) {
    const std::size_t S = static_cast<std::size_t>(s.streams);
    const std::size_t L = static_cast<std::size_t>(s.slots);
    Link link;
    link.received.assign(S * L * static_cast<std::size_t>(s.numRx), cd{});
    link.channel.assign(S * L * static_cast<std::size_t>(s.numTx * s.numRx), cd{});
    const std::size_t blocks = L / static_cast<std::size_t>(T);
    for (std::size_t x = 0; x < S; ++x) {
        for (std::size_t t = 0; t < L; ++t) {
            const std::size_t j = t / static_cast<std::size_t>(T);
            for (int r = 0; r < s.numRx; ++r) {
                cd y{};
                for (int a = 0; a < s.numTx; ++a) {
                    const cd g = gains[((x * blocks + j) * static_cast<std::size_t>(s.numTx) + a) * s.numRx + r];
                    y += g * codeword[x + t * S + a * S * L];
                    link.channel[x + t * S + a * S * L + r * S * L * s.numTx] = g;
                }
                const std::size_t i = x + t * S + r * S * L;
                link.received[i] = y + (noise.empty() ? cd{} : noise[i]);
            }
        }
    }
    return link;
}
