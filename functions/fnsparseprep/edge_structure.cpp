/*
 * Derives degrees, starts and the two edge-order maps from compressed column storage, in passes
 * linear in rows, columns and edges. countEdges has to run first: its limits make the narrowing
 * casts exact, and its row counts are what sortEdgesByRow consumes. invertPlaces then works from
 * the map that the sort filled.
 */
#include "edge_structure.h"

namespace fnsparseprep {

LimitFault countEdges(std::size_t m, std::size_t n, const std::uint64_t* rowIdx, const std::uint64_t* colStarts,
                      std::uint32_t* rowCounts) {
    if (colStarts[n] > maxEdges) return LimitFault::tooManyEdges;
    for (std::size_t c = 0; c < n; ++c)
        if (colStarts[c + 1] - colStarts[c] > maxDegree) return LimitFault::degreeTooLarge;
    const std::uint64_t edges = colStarts[n];
    // No counter can overflow, because the edge total already fits 32 bits.
    for (std::uint64_t j = 0; j < edges; ++j) ++rowCounts[rowIdx[j]];
    for (std::size_t r = 0; r < m; ++r)
        if (rowCounts[r] > maxDegree) return LimitFault::degreeTooLarge;
    return LimitFault::none;
}

void describeColumns(std::size_t n, const std::uint64_t* colStarts, std::uint16_t* degree, std::uint32_t* start) {
    for (std::size_t c = 0; c < n; ++c) {
        start[c] = static_cast<std::uint32_t>(colStarts[c]);
        degree[c] = static_cast<std::uint16_t>(colStarts[c + 1] - colStarts[c]);
    }
}

void sortEdgesByRow(std::uint32_t* columnIndexOfPlace, std::uint32_t* rowStart, std::uint16_t* rowDegree,
                    const std::uint64_t* rowIdx, const std::uint64_t* colStarts, std::size_t m, std::size_t n,
                    std::uint32_t* counters) {
    std::uint32_t runningSum = 0;
    for (std::size_t r = 0; r < m; ++r) {
        rowStart[r] = runningSum;
        rowDegree[r] = static_cast<std::uint16_t>(counters[r]);
        runningSum += counters[r];
        counters[r] = rowStart[r];  // where row r's next edge goes
    }
    const std::uint64_t edges = colStarts[n];
    // Going through j in ascending order keeps columns ascending within a row. Row indices 1, 0, 1
    // give row starts 0 and 1, and the map becomes 1, 0, 2.
    for (std::uint64_t j = 0; j < edges; ++j) columnIndexOfPlace[counters[rowIdx[j]]++] = static_cast<std::uint32_t>(j);
}

void invertPlaces(std::size_t edges, const std::uint32_t* columnIndexOfPlace, std::uint32_t* placeOfColumnIndex) {
    // The map is a permutation, so each entry is written once: 2, 0, 1 inverts to 1, 2, 0.
    for (std::size_t p = 0; p < edges; ++p) placeOfColumnIndex[columnIndexOfPlace[p]] = static_cast<std::uint32_t>(p);
}

}  // namespace fnsparseprep
