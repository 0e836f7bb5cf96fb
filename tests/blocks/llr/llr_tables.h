// The tables of a PSK soft-decision case, built by the block's own builders:
// labels, the constellation at phi, S0/S1 and the sector tables.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/types.h"
#include "kernels/psk_soft_tables.h"
#include "modulation/bit_symbol_sets.h"
#include "modulation/host_trig.h"
#include "modulation/symbol_math.h"

namespace llrtest {

// Builds the lookup tables of one PSK case from an order, a label list and a phase. A caller takes
// a permutation from makeLabels, hands it to makePskTables, and reads the result directly or
// through pointsAs in its own complex type. The tables follow a fixed order: the symbol sets come
// first because the sector tables are built from them.
inline constexpr double kPi = 3.141592653589793;

enum class Labels { binary, gray, random };

// Returns a permutation of 0 .. M-1. Gray turns index 2 into 2 ^ 1 = 3 and index 3 into 3 ^ 1 = 2.
// The random form shuffles with seed + M, so a given order and seed repeat within one standard
// library.
inline std::vector<int> makeLabels(int M, Labels kind, unsigned seed = 7) {
    std::vector<int> labels(static_cast<std::size_t>(M));
    for (int i = 0; i < M; ++i) labels[i] = kind == Labels::gray ? (i ^ (i >> 1)) : i;
    if (kind == Labels::random) {
        std::mt19937 rng(seed + static_cast<unsigned>(M));
        std::shuffle(labels.begin(), labels.end(), rng);
    }
    return labels;
}

inline const char* labelName(Labels kind) {
    return kind == Labels::binary ? "binary" : kind == Labels::gray ? "Gray" : "random";
}

struct PskTables {
    int M = 0;
    int k = 0;
    double phi = 0.0;
    std::vector<int> labels;
    std::vector<creal_T> points;  // at phi
    std::vector<int> s0, s1, minIdx0, minIdx1;
    double cosPhi = 1.0, sinPhi = 0.0;  // snapped, as "cosInitPhase", "sinInitPhase"
};

inline PskTables makePskTables(int M, const std::vector<int>& labels, double phi) {
    PskTables t;
    t.M = M;
    t.k = bitsPerSymbol(static_cast<unsigned>(M));
    t.phi = phi;
    t.labels = labels;
    // Each of the k bits is 0 in half of the M labels: M = 8 gives 8 * 3 / 2 = 12 entries per set.
    const int half = M * t.k / 2;
    t.s0.assign(static_cast<std::size_t>(half), 0);
    t.s1.assign(static_cast<std::size_t>(half), 0);
    std::vector<int> counters(static_cast<std::size_t>(t.k), 0);
    buildBitSymbolSet(counters.data(), t.s0.data(), labels.data(), M, t.k, 0);
    // Zeroed again so that the pass for bit value 1 starts from the same state as the pass for 0.
    counters.assign(counters.size(), 0);
    buildBitSymbolSet(counters.data(), t.s1.data(), labels.data(), M, t.k, 1);
    // The sector tables use the constellation at phase 0; phi enters only the points and the
    // snapped cosine and sine below.
    std::vector<creal_T> atZero(static_cast<std::size_t>(M)), centres(static_cast<std::size_t>(2 * M));
    fillPskConstellation(atZero.data(), M, 0.0);
    fillSectorCentres(centres.data(), M);
    t.minIdx0.assign(static_cast<std::size_t>(2 * M * t.k), 0);
    t.minIdx1.assign(t.minIdx0.size(), 0);
    std::vector<int> scratch(static_cast<std::size_t>(2 * M));
    buildMinIdxTables(M, t.k, centres.data(), atZero.data(), labels.data(), t.s0.data(), t.s1.data(),
                      scratch.data(), t.minIdx0.data(), t.minIdx1.data());
    t.points.resize(static_cast<std::size_t>(M));
    fillPskConstellation(t.points.data(), M, std::fmod(phi, 2 * kPi));
    getSnappedCosSin(phi, &t.cosPhi, &t.sinPhi);
    return t;
}

template <class C>
std::vector<C> pointsAs(const PskTables& t) {
    std::vector<C> out;
    for (const creal_T& p : t.points) out.push_back({static_cast<decltype(C::re)>(p.re), static_cast<decltype(C::re)>(p.im)});
    return out;
}

}  // namespace llrtest
