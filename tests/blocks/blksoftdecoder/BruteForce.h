// The a-posteriori ratios of a short frame by enumeration of every input
// sequence from state 0: a path's metric is the sum of the L(u) of its 1
// input bits and the L(c) of its 1 coded bits; a bit's extrinsic ratio is
// the log-sum-exp (or the max) over the paths with the bit 1, minus that
// over the paths with the bit 0, minus the bit's own input. Terminated
// frames count only the paths that end in state 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "AppCodes.h"

namespace apptest {

struct BruteResult {
    std::vector<double> uOut, cOut;
    // Whether both sets of paths of a position are non-empty (terminated
    // frames force some bits).
    std::vector<bool> uDefined, cDefined;
};

// A running log-sum-exp (or max) of the metrics added.
class LogSum {
public:
    explicit LogSum(bool useMax) : useMax_(useMax) {}
    void add(double x) {
        if (empty_) {
            max_ = x;
            sum_ = 1;
            empty_ = false;
        } else if (x > max_) {
            sum_ = sum_ * std::exp(max_ - x) + 1;
            max_ = x;
        } else {
            sum_ += std::exp(x - max_);
        }
    }
    bool empty() const { return empty_; }
    double value() const { return useMax_ ? max_ : max_ + std::log(sum_); }

private:
    bool useMax_;
    bool empty_ = true;
    double max_ = 0;
    double sum_ = 0;
};

inline BruteResult bruteForce(const Code& c, bool terminated, bool useMax, const std::vector<double>& uIn,
                              const std::vector<double>& cIn) {
    const int T = static_cast<int>(uIn.size()) / c.k;
    const int bitsPerFrame = T * c.k;
    std::vector<LogSum> u1(uIn.size(), LogSum(useMax)), u0(uIn.size(), LogSum(useMax));
    std::vector<LogSum> c1(cIn.size(), LogSum(useMax)), c0(cIn.size(), LogSum(useMax));
    std::vector<std::uint32_t> symbols(static_cast<std::size_t>(T)), outs(static_cast<std::size_t>(T));
    for (std::uint64_t seq = 0; seq < (std::uint64_t{1} << bitsPerFrame); ++seq) {
        std::uint32_t state = 0;
        double metric = 0;
        for (int t = 0; t < T; ++t) {
            const auto u = static_cast<std::uint32_t>((seq >> (t * c.k)) & ((1u << c.k) - 1u));
            const std::size_t branch = u * static_cast<std::uint32_t>(c.numStates) + state;
            symbols[static_cast<std::size_t>(t)] = u;
            outs[static_cast<std::size_t>(t)] = c.outputs[branch];
            for (int b = 0; b < c.k; ++b)
                if ((u >> b) & 1u) metric += uIn[static_cast<std::size_t>(t * c.k + c.k - 1 - b)];
            for (int b = 0; b < c.n; ++b)
                if ((c.outputs[branch] >> b) & 1u) metric += cIn[static_cast<std::size_t>(t * c.n + c.n - 1 - b)];
            state = c.nextStates[branch];
        }
        if (terminated && state != 0) continue;
        for (int t = 0; t < T; ++t) {
            for (int b = 0; b < c.k; ++b) {
                const auto p = static_cast<std::size_t>(t * c.k + c.k - 1 - b);
                ((symbols[static_cast<std::size_t>(t)] >> b) & 1u ? u1 : u0)[p].add(metric);
            }
            for (int b = 0; b < c.n; ++b) {
                const auto p = static_cast<std::size_t>(t * c.n + c.n - 1 - b);
                ((outs[static_cast<std::size_t>(t)] >> b) & 1u ? c1 : c0)[p].add(metric);
            }
        }
    }
    BruteResult r;
    for (std::size_t p = 0; p < uIn.size(); ++p) {
        r.uDefined.push_back(!u1[p].empty() && !u0[p].empty());
        r.uOut.push_back(r.uDefined.back() ? u1[p].value() - u0[p].value() - uIn[p] : 0.0);
    }
    for (std::size_t p = 0; p < cIn.size(); ++p) {
        r.cDefined.push_back(!c1[p].empty() && !c0[p].empty());
        r.cOut.push_back(r.cDefined.back() ? c1[p].value() - c0[p].value() - cIn[p] : 0.0);
    }
    return r;
}

}  // namespace apptest
