// The five orthogonal space-time block codes as typed from their codeword
// tables: entry (slot t, antenna a) is symbol `sym` copied, conjugated,
// negated and conjugated, negated, or a zero. The tests apply them to
// their own symbols and compare with the encoder's output.
#pragma once

#include <string>
#include <vector>

enum class Op { copy, conj, negConj, neg, zero };

struct Entry {
    int sym;  // 0-based symbol of the code block (unused for zero)
    Op op;
};

struct CodeTable {
    std::string name;
    int numTx;
    double rate;
    int K;  // symbols per code block
    int T;  // slots per code block
    std::vector<std::vector<Entry>> slots;  // [t][a]
};

inline const std::vector<CodeTable>& allCodes() {
    constexpr Op c = Op::copy, j = Op::conj, nj = Op::negConj, n = Op::neg, z = Op::zero;
    static const std::vector<CodeTable> codes = {
        {"2Tx", 2, 1.0, 2, 2, {{{0, c}, {1, c}}, {{1, nj}, {0, j}}}},
        {"3TxRate3of4", 3, 0.75, 3, 4,
         {{{0, c}, {1, c}, {2, c}},
          {{1, nj}, {0, j}, {0, z}},
          {{2, j}, {0, z}, {0, nj}},
          {{0, z}, {2, j}, {1, nj}}}},
        {"3TxRate1of2", 3, 0.5, 2, 4,
         {{{0, c}, {1, c}, {0, z}},
          {{1, nj}, {0, j}, {0, z}},
          {{0, z}, {0, z}, {0, c}},
          {{0, z}, {0, z}, {1, nj}}}},
        {"4TxRate3of4", 4, 0.75, 3, 4,
         {{{0, c}, {1, c}, {2, c}, {0, z}},
          {{1, nj}, {0, j}, {0, z}, {2, c}},
          {{2, j}, {0, z}, {0, nj}, {1, c}},
          {{0, z}, {2, j}, {1, nj}, {0, n}}}},
        {"4TxRate1of2", 4, 0.5, 2, 4,
         {{{0, c}, {1, c}, {0, z}, {0, z}},
          {{1, nj}, {0, j}, {0, z}, {0, z}},
          {{0, z}, {0, z}, {0, c}, {1, c}},
          {{0, z}, {0, z}, {1, nj}, {0, j}}}},
    };
    return codes;
}
