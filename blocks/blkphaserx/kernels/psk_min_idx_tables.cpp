// MinIdx0/MinIdx1 in angle order. The points lie on the circle in index
// order and the centre of sector 2i or 2i + 1 lies between point i and
// point i + 1 (mod M). Every other point of a row lies at least one point
// spacing (2π/M) farther round than the first row point met below the
// centre or the one met above it, so its squared distance exceeds the
// nearer of those two by at least 4 sin²(π/M) (5.6e-13 at M = 2^23), far
// above the rounding of the computed points and distances (below 1e-14):
// the full search over the row picks one of the two, and comparing their
// computed distances, the first in the row winning on equal ones, picks as
// it does.
#include <algorithm>
#include <cstddef>

#include "kernels/psk_soft_tables.h"

namespace {

// The squared distance of the nearest-point search.
double squaredDistance(const creal_T& c, const creal_T& p) {
    return (c.re - p.re) * (c.re - p.re) + (c.im - p.im) * (c.im - p.im);
}

// Of the first row points below and above a sector, the one nearer to its
// centre; of equally near ones the one with the lower row position.
int nearerOf(const creal_T& centre, const creal_T* points, int below, int positionBelow, int above,
             int positionAbove) {
    const double dBelow = squaredDistance(centre, points[below]);
    const double dAbove = squaredDistance(centre, points[above]);
    const bool takeAbove = dAbove < dBelow || (dAbove == dBelow && positionAbove < positionBelow);
    return takeAbove ? above : below;
}

int bitOf(int label, unsigned shift) { return static_cast<int>((static_cast<unsigned>(label) >> shift) & 1u); }

// Labels 0 .. M - 1 each once (M = 2^nBits): row b of S_v then holds, in
// ascending order, exactly the M/2 points whose bit b is v. seen holds M ints.
bool isLabelPermutation(const int* labels, int M, int* seen) {
    std::fill(seen, seen + M, 0);
    for (int i = 0; i < M; ++i) {
        if (labels[i] < 0 || labels[i] >= M || seen[labels[i]]) return false;
        seen[labels[i]] = 1;
    }
    return true;
}

// Labels that are a permutation: one walk round the circle, every bit at
// once. below[v][b] is the last point up to i whose bit b is v; above[v][b]
// the first from i + 1 on, counted past M - 1 on the next turn (found afresh
// once the walk passes it: each search starts beyond the last, so all of
// them together go round at most twice). Row positions follow the point
// indices, so of equally near points the lower index is taken.
void fillInOneWalk(int M, int nBits, const creal_T* sectorCentres, const creal_T* points, const int* labels,
                   int* state, int* minIdx0, int* minIdx1) {
    int* below[2] = {state, state + nBits};
    int* above[2] = {state + 2 * nBits, state + 3 * nBits};
    for (int b = 0; b < nBits; ++b) {
        const unsigned shift = static_cast<unsigned>(nBits - 1 - b);
        for (int v = 0; v < 2; ++v) {
            int last = M - 1;
            while (bitOf(labels[last], shift) != v) --last;  // every bit value has M/2 points
            below[v][b] = last;
            above[v][b] = -1;
        }
    }
    for (int i = 0; i < M; ++i) {
        const unsigned label = static_cast<unsigned>(labels[i]);
        for (int b = 0; b < nBits; ++b) below[(label >> (nBits - 1 - b)) & 1u][b] = i;
        // sector 2i (own point i), then sector 2i + 1 (own point i + 1)
        for (int s = 2 * i; s <= 2 * i + 1; ++s) {
            const int own = s == 2 * i ? i : (i + 1 == M ? 0 : i + 1);
            const unsigned ownLabel = static_cast<unsigned>(labels[own]);
            const creal_T centre = sectorCentres[s];
            int* const entries[2] = {minIdx0 + static_cast<std::ptrdiff_t>(s) * nBits,
                                     minIdx1 + static_cast<std::ptrdiff_t>(s) * nBits};
            for (int b = 0; b < nBits; ++b) {
                const unsigned shift = static_cast<unsigned>(nBits - 1 - b);
                const int ownBit = static_cast<int>((ownLabel >> shift) & 1u);
                const int other = 1 - ownBit;
                int& next = above[other][b];
                if (next <= i) {
                    next = i + 1;
                    while (bitOf(labels[next < M ? next : next - M], shift) != other) ++next;
                }
                const int up = next < M ? next : next - M;
                const int down = below[other][b];
                entries[ownBit][b] = own;
                entries[other][b] = nearerOf(centre, points, down, down, up, up);
            }
        }
    }
}

// One row of S0 or S1: position[i] = the position of point i's first entry
// in the row, -1 for a point the row does not hold. False for a row that
// holds no point.
bool markRow(const int* row, int rowLength, int M, int* position) {
    std::fill(position, position + M, -1);
    bool any = false;
    for (int j = 0; j < rowLength; ++j) {
        const int i = row[j];
        if (i >= 0 && i < M && position[i] < 0) {
            position[i] = j;
            any = true;
        }
    }
    return any;
}

// above[i] = the first point of the row met from point i upwards around the
// circle (i, i + 1, ..., M - 1, 0, 1, ...); the row holds a point.
void firstPointsAbove(const int* position, int M, int* above) {
    int next = 0;
    while (position[next] < 0) ++next;  // the row's lowest point, reached after M - 1
    for (int i = M - 1; i >= 0; --i) {
        if (position[i] >= 0) next = i;
        above[i] = next;
    }
}

// The row's largest point index, met first from point 0 downwards past M - 1.
int lastPoint(const int* position, int M) {
    int last = M - 1;
    while (position[last] < 0) --last;
    return last;
}

// Any other labels: the rows as they are, one column of one table at a time
// (bitValue 0: MinIdx0 from S0's row b; 1: MinIdx1 from S1's). An empty row
// gives point 0, as the full search does.
void fillColumnFromRow(int M, int nBits, int b, int bitValue, const creal_T* sectorCentres, const creal_T* points,
                       const int* labels, const int* row, int* scratch, int* table) {
    int* position = scratch;
    int* above = scratch + M;
    const bool any = markRow(row, M / 2, M, position);
    if (any) firstPointsAbove(position, M, above);
    int below = any ? lastPoint(position, M) : 0;
    const unsigned shift = static_cast<unsigned>(nBits - 1 - b);
    for (int i = 0; i < M; ++i) {
        if (any && position[i] >= 0) below = i;
        for (int s = 2 * i; s <= 2 * i + 1; ++s) {
            const int own = ((s + 1) >> 1) % M;
            int nearest = own;
            if (bitOf(labels[own], shift) != bitValue) {
                const int up = any ? above[(i + 1) % M] : 0;
                nearest = any ? nearerOf(sectorCentres[s], points, below, position[below], up, position[up]) : 0;
            }
            table[static_cast<std::ptrdiff_t>(s) * nBits + b] = nearest;
        }
    }
}

}  // namespace

void buildMinIdxTables(int M, int nBits, const creal_T* sectorCentres, const creal_T* points, const int* labels,
                       const int* s0, const int* s1, int* scratch, int* minIdx0, int* minIdx1) {
    if (nBits >= 1 && nBits < 31 && M == (1 << nBits) && isLabelPermutation(labels, M, scratch)) {
        fillInOneWalk(M, nBits, sectorCentres, points, labels, scratch, minIdx0, minIdx1);
        return;
    }
    const std::ptrdiff_t rowLength = M / 2;
    for (int b = 0; b < nBits; ++b) {
        fillColumnFromRow(M, nBits, b, 0, sectorCentres, points, labels, s0 + b * rowLength, scratch, minIdx0);
        fillColumnFromRow(M, nBits, b, 1, sectorCentres, points, labels, s1 + b * rowLength, scratch, minIdx1);
    }
}
