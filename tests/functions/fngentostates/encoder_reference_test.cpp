// Every transition of the returned trellis against a bit-level shift-register
// encoder written here, and the free distance of known codes found by a
// shortest-path search over the returned trellis.
#include <bit>
#include <cstdio>
#include <queue>

#include "trellis_view.h"

namespace {
using namespace fntest;

// Octal-digit number (written in decimal digits) to its value.
long octalValue(long octalDigits) { return std::stol(std::to_string(octalDigits), nullptr, 8); }

double octalForm(long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lo", value);
    return std::stod(text);
}

struct Code {
    std::vector<int> lengths;            // one per input
    std::vector<std::vector<long>> gen;  // gen[i][j], octal digits
    std::vector<long> feedback;          // octal digits, empty: feed-forward

    std::vector<std::string> literals() const {
        std::string l = "[", g = "[", f = "[";
        for (int x : lengths) l += std::to_string(x) + " ";
        for (const auto& row : gen) {
            for (long x : row) g += std::to_string(x) + " ";
            g += ";";
        }
        for (long x : feedback) f += std::to_string(x) + " ";
        std::vector<std::string> args{l + "]", g + "]"};
        if (!feedback.empty()) args.push_back(f + "]");
        return args;
    }
};

// Taps of a polynomial: taps[0] on the bit entering the register, taps[m]
// on the m-th most recent past bit.
std::vector<int> taps(long octalDigits, int length) {
    const long v = octalValue(octalDigits);
    std::vector<int> t(static_cast<std::size_t>(length));
    for (int m = 0; m < length; ++m) t[static_cast<std::size_t>(m)] = static_cast<int>((v >> (length - 1 - m)) & 1);
    return t;
}

struct Encoder {
    const Code& code;
    std::vector<std::vector<int>> reg;  // reg[i][m - 1]: m-th most recent past bit of input i

    // Registers from a state number: input 0 in the lowest bits, the most
    // recent bit of each register in its most significant place.
    void load(long state) {
        reg.clear();
        for (int l : code.lengths) {
            std::vector<int> r(static_cast<std::size_t>(l - 1));
            for (int m = 1; m < l; ++m) r[static_cast<std::size_t>(m - 1)] = static_cast<int>((state >> (l - 1 - m)) & 1);
            state >>= (l - 1);
            reg.push_back(r);
        }
    }
    long stateNumber() const {
        long s = 0;
        int shift = 0;
        for (std::size_t i = 0; i < reg.size(); ++i) {
            const int l = code.lengths[i];
            long r = 0;
            for (int m = 1; m < l; ++m) r |= static_cast<long>(reg[i][static_cast<std::size_t>(m - 1)]) << (l - 1 - m);
            s |= r << shift;
            shift += l - 1;
        }
        return s;
    }
    // One clock with input symbol u (input 0 takes its most significant bit);
    // returns the output symbol (output 0 most significant).
    long clock(long u) {
        const int k = static_cast<int>(code.lengths.size());
        const int n = static_cast<int>(code.gen[0].size());
        std::vector<int> entering(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) {
            int w = static_cast<int>((u >> (k - 1 - i)) & 1);
            if (!code.feedback.empty()) {
                const auto f = taps(code.feedback[static_cast<std::size_t>(i)], code.lengths[static_cast<std::size_t>(i)]);
                for (std::size_t m = 1; m < f.size(); ++m) w ^= f[m] & reg[static_cast<std::size_t>(i)][m - 1];
            }
            entering[static_cast<std::size_t>(i)] = w;
        }
        long y = 0;
        for (int j = 0; j < n; ++j) {
            int bit = 0;
            for (int i = 0; i < k; ++i) {
                const auto g = taps(code.gen[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                                    code.lengths[static_cast<std::size_t>(i)]);
                bit ^= g[0] & entering[static_cast<std::size_t>(i)];
                for (std::size_t m = 1; m < g.size(); ++m) bit ^= g[m] & reg[static_cast<std::size_t>(i)][m - 1];
            }
            y |= static_cast<long>(bit) << (n - 1 - j);
        }
        for (int i = 0; i < k; ++i) {
            auto& r = reg[static_cast<std::size_t>(i)];
            if (!r.empty()) {
                r.insert(r.begin(), entering[static_cast<std::size_t>(i)]);
                r.pop_back();
            }
        }
        return y;
    }
};

const Code referenceCodes[] = {
    {{7}, {{171, 133}}, {}},
    {{3}, {{7, 5}}, {}},
    {{7}, {{171, 133, 165}}, {}},
    {{3, 2}, {{7, 1, 4}, {0, 3, 2}}, {}},
    {{4}, {{15, 17}}, {13}},
    {{7}, {{171, 133}}, {171}},
    {{2, 3}, {{3, 1, 0}, {0, 5, 7}}, {3, 7}},
};

TEST(FngentostatesReference, EveryTransitionMatchesAShiftRegisterEncoder) {
    for (const Code& code : referenceCodes) {
        const auto args = code.literals();
        SCOPED_TRACE(args[0] + " " + args[1] + (args.size() > 2 ? " " + args[2] : ""));
        const TrellisView t = trellisOf(args);
        int memory = 0;
        for (int l : code.lengths) memory += l - 1;
        const long k = static_cast<long>(code.lengths.size());
        const long n = static_cast<long>(code.gen[0].size());
        EXPECT_EQ(t.numInputSymbols, double(1L << k));
        EXPECT_EQ(t.numOutputSymbols, double(1L << n));
        EXPECT_EQ(t.numStates, double(1L << memory));
        ASSERT_EQ(t.rows, std::size_t(1) << memory);
        ASSERT_EQ(t.cols, std::size_t(1) << k);
        Encoder enc{code, {}};
        for (long s = 0; s < (1L << memory); ++s) {
            for (long u = 0; u < (1L << k); ++u) {
                enc.load(s);
                ASSERT_EQ(enc.stateNumber(), s);
                const long y = enc.clock(u);
                EXPECT_EQ(t.next(std::size_t(s), std::size_t(u)), double(enc.stateNumber())) << "s " << s << " u " << u;
                EXPECT_EQ(t.output(std::size_t(s), std::size_t(u)), octalForm(y)) << "s " << s << " u " << u;
            }
        }
    }
}

// The smallest output weight of a path that leaves state 0 and first returns
// to it (Dijkstra over the trellis; weights are the output symbols' ones).
double freeDistance(const TrellisView& t) {
    auto weight = [&](std::size_t s, std::size_t u) {
        return double(std::popcount(static_cast<unsigned long>(octalValue(static_cast<long>(t.output(s, u))))));
    };
    const double inf = 1e300;
    std::vector<double> dist(t.rows, inf);
    using Item = std::pair<double, std::size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    double best = inf;
    for (std::size_t u = 1; u < t.cols; ++u) {
        const auto next = static_cast<std::size_t>(t.next(0, u));
        if (next == 0) best = std::min(best, weight(0, u));
        else if (weight(0, u) < dist[next]) queue.push({dist[next] = weight(0, u), next});
    }
    while (!queue.empty()) {
        const auto [d, s] = queue.top();
        queue.pop();
        if (d > dist[s] || d >= best) continue;
        for (std::size_t u = 0; u < t.cols; ++u) {
            const auto next = static_cast<std::size_t>(t.next(s, u));
            const double nd = d + weight(s, u);
            if (next == 0) best = std::min(best, nd);
            else if (nd < dist[next]) queue.push({dist[next] = nd, next});
        }
    }
    return best;
}

TEST(FngentostatesReference, FreeDistanceOfKnownCodes) {
    EXPECT_EQ(freeDistance(trellisOf({"7", "[171 133]"})), 10.0);
    EXPECT_EQ(freeDistance(trellisOf({"3", "[7 5]"})), 5.0);
    EXPECT_EQ(freeDistance(trellisOf({"7", "[171 133 165]"})), 15.0);
}
}  // namespace
