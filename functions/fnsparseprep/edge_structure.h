// The edges of a sparse parity-check matrix (rows are checks, columns are
// code bits), listed column by column (index j into the row-index array) and
// row by row (ascending row, then ascending column), and the maps between
// the two orders.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fnsparseprep {

enum class LimitFault { none, tooManyEdges, degreeTooLarge };

inline constexpr std::uint64_t maxEdges = 0xFFFFFFFFu;  // results hold 32-bit places
inline constexpr std::uint32_t maxDegree = 0xFFFFu;     // results hold 16-bit degrees

// Counts the edges of every row into rowCounts (m zeroed counters) and tests
// that the edge count and every row and column degree fit the results. The
// edge count is tested first, from the column starts alone.
LimitFault countEdges(std::size_t m, std::size_t n, const std::uint64_t* rowIdx, const std::uint64_t* colStarts,
                      std::uint32_t* rowCounts);

// Column degree and start of every column.
void describeColumns(std::size_t n, const std::uint64_t* colStarts, std::uint16_t* degree, std::uint32_t* start);

// Counting sort of the edges by row, stable in j: fills the row degrees, the
// row starts and, for every row-major place, the column-major index. The
// counters hold the row counts from countEdges and are overwritten.
void sortEdgesByRow(std::uint32_t* columnIndexOfPlace, std::uint32_t* rowStart, std::uint16_t* rowDegree,
                    const std::uint64_t* rowIdx, const std::uint64_t* colStarts, std::size_t m, std::size_t n,
                    std::uint32_t* counters);

// placeOfColumnIndex[columnIndexOfPlace[p]] = p for every place p.
void invertPlaces(std::size_t edges, const std::uint32_t* columnIndexOfPlace, std::uint32_t* placeOfColumnIndex);

}  // namespace fnsparseprep
