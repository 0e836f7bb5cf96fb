// An integer model of the fixed-point decoder's rule for k = 1, continuous
// mode and unsigned metrics: every sum saturates at the top of its word.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vfx {

// Column-major S x 2^k table of a dialog literal "[a b; c d; ...]".
inline std::vector<std::uint32_t> parseTable(std::string literal, int states) {
    // Brackets and semicolons become blanks, so the row boundaries are lost and the number of
    // columns is worked out from the state count instead.
    std::replace(literal.begin(), literal.end(), '[', ' ');
    std::replace(literal.begin(), literal.end(), ']', ' ');
    std::replace(literal.begin(), literal.end(), ';', ' ');
    std::istringstream in(literal);
    std::vector<std::uint32_t> rowMajor;
    // Reading stops at the first text that is not a number, a comma included.
    for (double v; in >> v;) rowMajor.push_back(static_cast<std::uint32_t>(v));
    const std::size_t cols = rowMajor.size() / static_cast<std::size_t>(states);
    std::vector<std::uint32_t> table(rowMajor.size());
    // With two states, "[1 2; 3 4]" is stored as 1 3 2 4, so input u in state s is found at u *
    // states + s.
    for (std::size_t s = 0; s < static_cast<std::size_t>(states); ++s) {
        for (std::size_t u = 0; u < cols; ++u) table[u * states + s] = rowMajor[s * cols + u];
    }
    return table;
}

// Metrics, traceback tables and slot carry over from one decode() call to the next, so a stream
// may be split over calls and a new stream needs a new object.
struct SaturatingModel {
    int states, n, depth, bits, smWordLength;
    std::vector<std::uint32_t> outputs, next;
    std::vector<std::int64_t> metric;
    // A ring of depth + 1 slots with one entry per state: the predecessor and the input bit that
    // led there.
    std::vector<std::uint32_t> tbState, tbInput;
    int slot = 0;
    std::uint32_t candidateSaturations = 0;

    // State 0 starts at 0 and the others at the ceiling, 7 for a 4-bit metric. tbInput takes its
    // size from tbState, which must stay declared first.
    SaturatingModel(int s, int n_, int d, int b, int sm, std::vector<std::uint32_t> out, std::vector<std::uint32_t> nx)
        : states(s), n(n_), depth(d), bits(b), smWordLength(sm), outputs(std::move(out)), next(std::move(nx)),
          metric(static_cast<std::size_t>(s), (std::int64_t{1} << (sm - 1)) - 1),
          tbState(static_cast<std::size_t>((d + 1) * s), 0), tbInput(tbState.size(), 0) {
        metric[0] = 0;
    }

    // Gives one bit for every n values, so rx must hold whole steps. The first depth bits of a new
    // object are 0, as the traceback ends in slots still zero.
    std::vector<double> decode(const std::vector<double>& rx) {
        const std::int64_t smTop = (std::int64_t{1} << smWordLength) - 1;
        const std::int64_t bmTop = (std::int64_t{1} << (bits + n - 1)) - 1;
        const std::int64_t ceiling = (std::int64_t{1} << (smWordLength - 1)) - 1;
        const std::int64_t top = (std::int64_t{1} << bits) - 1;
        std::vector<double> decoded;
        for (std::size_t t = 0; t * n < rx.size(); ++t) {
            std::vector<std::int64_t> bm(std::size_t{1} << n);
            for (std::size_t c = 0; c < bm.size(); ++c) {
                for (int j = 0; j < n; ++j) {
                    // Bit j counts from the right, so the first received value belongs to the
                    // highest bit of the codeword.
                    const auto v = static_cast<std::int64_t>(rx[t * n + static_cast<std::size_t>(n - 1 - j)]);
                    bm[c] = std::min(bmTop, bm[c] + (((c >> j) & 1u) ? top - v : v));
                }
            }
            // A state for which no candidate falls below the ceiling keeps the ceiling and the
            // slot's earlier traceback entry.
            std::vector<std::int64_t> temp(static_cast<std::size_t>(states), ceiling);
            std::int64_t minimum = ceiling;
            for (int s = 0; s < states; ++s) {
                for (int u = 0; u < 2; ++u) {
                    const std::size_t i = static_cast<std::size_t>(u * states + s);
                    const std::int64_t sum = metric[static_cast<std::size_t>(s)] + bm[outputs[i]];
                    if (sum > smTop) ++candidateSaturations;
                    const std::int64_t cand = std::min(sum, smTop);
                    // Strictly less, so among equal candidates the first in order of state, then
                    // input, wins.
                    if (cand < temp[next[i]]) {
                        temp[next[i]] = cand;
                        minimum = std::min(minimum, cand);
                        tbState[static_cast<std::size_t>(slot * states) + next[i]] = static_cast<std::uint32_t>(s);
                        tbInput[static_cast<std::size_t>(slot * states) + next[i]] = static_cast<std::uint32_t>(u);
                    }
                }
            }
            int best = 0;
            for (int s = 0; s < states; ++s) {
                metric[static_cast<std::size_t>(s)] = temp[static_cast<std::size_t>(s)] - minimum;
                // Without a break the highest-numbered state at 0 is taken.
                if (metric[static_cast<std::size_t>(s)] == 0) best = s;
            }
            std::uint32_t state = static_cast<std::uint32_t>(best), symbol = 0;
            // Walks back through depth + 1 slots, wrapping at 0: with depth 2 and slot 0 it visits
            // 0, 2, 1. The last symbol read is the decision.
            for (int p = slot, r = 0; r <= depth; ++r) {
                symbol = tbInput[static_cast<std::size_t>(p * states) + state];
                state = tbState[static_cast<std::size_t>(p * states) + state];
                p = p == 0 ? depth : p - 1;
            }
            decoded.push_back(symbol);
            slot = slot < depth ? slot + 1 : 0;
        }
        return decoded;
    }
};

}  // namespace vfx
