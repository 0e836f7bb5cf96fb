// fnsparseprep: the worked example, rebuilding random matrices from the six
// results alone (row-wise and column-wise), and the refused calls.
#include <random>
#include <set>

#include "fn_test_support.h"

namespace {
using namespace fntest;
using Entry = std::pair<std::size_t, std::size_t>;  // (row, column)

// Columns form the outer loop, so row indices ascend within each column although the set itself is
// ordered by row. The starts hold n + 1 entries, the last being the entry count: {0,0}, {1,0},
// {0,2} in a 2 by 3 matrix give rows 0 1 0 and starts 0 2 2 3.
ArrayPtr sparseLogical(std::size_t m, std::size_t n, const std::set<Entry>& entries) {
    // Column-compressed storage of the set, built here.
    std::vector<std::uint64_t> rows, starts{0};
    for (std::size_t c = 0; c < n; ++c) {
        for (std::size_t r = 0; r < m; ++r)
            if (entries.count({r, c})) rows.push_back(r);
        // Pushed for empty columns too, which then repeat the previous start.
        starts.push_back(rows.size());
    }
    std::vector<std::uint8_t> ones(rows.size(), 1);
    return ArrayPtr(yxCreateSparse(m, n, yxLOGICAL_CLASS, rows, starts, ones.data()));
}

std::vector<ArrayPtr> prepare(const yxArray_tag* h) { return callArrays("fnsparseprep", 6, {h}); }

// Results come in pairs: degrees and starts per column, the same per row, then two index maps with
// one element per edge. The function returns void because the ASSERT macros need it; a failed one
// leaves just this helper, and the calling test goes on.
void expectClassesAndLengths(const std::vector<ArrayPtr>& r, std::size_t m, std::size_t n, std::size_t e) {
    const int classes[] = {yxUINT16_CLASS, yxUINT32_CLASS, yxUINT16_CLASS, yxUINT32_CLASS, yxUINT32_CLASS, yxUINT32_CLASS};
    const std::size_t lengths[] = {n, n, m, m, e, e};
    ASSERT_EQ(r.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_NE(r[i], nullptr) << "slot " << i;
        EXPECT_EQ(yxGetClassId(r[i].get()), classes[i]) << "slot " << i;
        EXPECT_FALSE(yxIsComplex(r[i].get()));
        EXPECT_EQ(yxGetM(r[i].get()), lengths[i]) << "slot " << i;
        EXPECT_EQ(yxGetN(r[i].get()), 1u) << "slot " << i;
    }
}

// Counted down the columns, the edges are 0 = (0,0), 1 = (1,0), 2 = (0,2). Counted along the rows,
// the places are 0 = (0,0), 1 = (0,2), 2 = (1,0). The fifth result maps place to column-wise
// index, so place 1 gives 2, and the sixth maps back, so index 1 gives place 2.
TEST(Fnsparseprep, WorkedExample) {
    auto h = sparseLogical(2, 3, {{0, 0}, {1, 0}, {0, 2}});
    auto r = prepare(h.get());
    expectClassesAndLengths(r, 2, 3, 3);
    EXPECT_EQ(values(r[0].get()), (std::vector<double>{2, 0, 1}));
    EXPECT_EQ(values(r[1].get()), (std::vector<double>{0, 2, 2}));
    EXPECT_EQ(values(r[2].get()), (std::vector<double>{2, 1}));
    EXPECT_EQ(values(r[3].get()), (std::vector<double>{0, 2}));
    EXPECT_EQ(values(r[4].get()), (std::vector<double>{0, 2, 1}));
    EXPECT_EQ(values(r[5].get()), (std::vector<double>{0, 2, 1}));
}

// An empty row (row 1) has degree 0 and the start of the next row.
TEST(Fnsparseprep, EmptyRow) {
    auto h = sparseLogical(3, 2, {{0, 1}, {2, 0}, {2, 1}});
    auto r = prepare(h.get());
    EXPECT_EQ(values(r[2].get()), (std::vector<double>{1, 0, 2}));
    EXPECT_EQ(values(r[3].get()), (std::vector<double>{0, 1, 1}));
    // As in the worked example, this map is its own inverse, so swapping the last two results
    // would go unnoticed here; the random matrices can tell them apart.
    EXPECT_EQ(values(r[4].get()), (std::vector<double>{1, 0, 2}));
    EXPECT_EQ(values(r[5].get()), (std::vector<double>{1, 0, 2}));
}

TEST(Fnsparseprep, AllZeroMatrix) {
    auto h = sparseLogical(3, 4, {});
    auto r = prepare(h.get());
    expectClassesAndLengths(r, 3, 4, 0);
    // Just the four degree and start results have elements to check; with no edges, both index
    // maps have length 0.
    for (int i = 0; i < 4; ++i)
        for (double v : values(r[static_cast<std::size_t>(i)].get())) EXPECT_EQ(v, 0.0);
}

TEST(Fnsparseprep, SparseDoubleFromALiteralIsAccepted) {
    // The nonzero pattern is that of the worked example. The values 1, 2 and 3 must have no effect
    // on the map.
    auto h = lit("sparse([1 0 3; 2 0 0])");
    auto r = prepare(h.get());
    EXPECT_EQ(values(r[4].get()), (std::vector<double>{0, 2, 1}));
}

TEST(Fnsparseprep, RandomMatricesRebuildRowWiseAndColumnWise) {
    // The fixed seed gives the same 40 matrices on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t m = 1 + rng() % 12, n = 1 + rng() % 15;
        // Density runs from 0 to 0.99. At 0 no draw is below it, so a trial can also produce a
        // matrix without edges.
        const double density = (rng() % 100) / 100.0;
        std::set<Entry> entries;
        for (std::size_t r = 0; r < m; ++r)
            for (std::size_t c = 0; c < n; ++c)
                if ((rng() % 1000) / 1000.0 < density) entries.insert({r, c});
        auto h = sparseLogical(m, n, entries);
        auto res = prepare(h.get());
        const std::size_t e = entries.size();
        expectClassesAndLengths(res, m, n, e);
        const auto colDeg = values(res[0].get()), colStart = values(res[1].get());
        const auto rowDeg = values(res[2].get()), rowStart = values(res[3].get());
        const auto colIndexOfPlace = values(res[4].get()), placeOfColIndex = values(res[5].get());

        // The column and row of every edge, found from the results alone.
        auto columnOfIndex = [&](double j) {
            // The half-open range keeps an empty column from claiming an edge. With starts 0 2 2
            // and degrees 2 0 1, index 2 passes over column 1 and lands in column 2.
            for (std::size_t c = 0; c < n; ++c)
                if (j >= colStart[c] && j < colStart[c] + colDeg[c]) return c;
            ADD_FAILURE() << "edge " << j << " in no column";
            // Column n does not exist, so the rebuilt set cannot equal the original either.
            return n;
        };
        auto rowOfPlace = [&](double p) {
            for (std::size_t r = 0; r < m; ++r)
                if (p >= rowStart[r] && p < rowStart[r] + rowDeg[r]) return r;
            ADD_FAILURE() << "place " << p << " in no row";
            return m;
        };
        // Each set is rebuilt by a different route: rowWise walks the row ranges through the fifth
        // result, columnWise walks the column ranges through the sixth. An error in one map
        // therefore cannot hide behind the other.
        std::set<Entry> rowWise, columnWise;
        for (std::size_t r = 0; r < m; ++r) {
            double previousColumn = -1;
            for (double p = rowStart[r]; p < rowStart[r] + rowDeg[r]; ++p) {
                const std::size_t c = columnOfIndex(colIndexOfPlace[static_cast<std::size_t>(p)]);
                // The strict comparison also catches an edge listed twice in a row, which the set
                // would silently merge.
                EXPECT_GT(double(c), previousColumn) << "row " << r << " not in ascending columns";
                previousColumn = double(c);
                rowWise.insert({r, c});
            }
        }
        for (std::size_t c = 0; c < n; ++c)
            for (double j = colStart[c]; j < colStart[c] + colDeg[c]; ++j)
                columnWise.insert({rowOfPlace(placeOfColIndex[static_cast<std::size_t>(j)]), c});
        EXPECT_EQ(rowWise, entries);
        EXPECT_EQ(columnWise, entries);
        // Going from place to index and back must return each place, so the two maps are inverse
        // permutations of the e edges.
        for (std::size_t p = 0; p < e; ++p)
            EXPECT_EQ(placeOfColIndex[static_cast<std::size_t>(colIndexOfPlace[p])], double(p));
        // Each row start must be the sum of the degrees before it, beginning at 0, and the full
        // sum must be the edge count.
        double sum = 0;
        for (std::size_t r = 0; r < m; ++r) {
            EXPECT_EQ(rowStart[r], sum);
            sum += rowDeg[r];
        }
        EXPECT_EQ(sum, double(e));
    }
}

TEST(Fnsparseprep, Errors) {
    auto h = sparseLogical(2, 3, {{0, 0}});
    auto full = lit("logical([1 0; 0 1])");
    // Common beginning of the identifiers; each check appends the suffix of the refusal it
    // expects.
    const std::string p = "linkset:system:LDPCDecoder_gpuExtractStructure";
    EXPECT_EQ(errorIdArrays("fnsparseprep", 6, {}), p + "Inputs");
    EXPECT_EQ(errorIdArrays("fnsparseprep", 6, {h.get(), h.get()}), p + "Inputs");
    // Calls with two faults fix the order of the checks: argument count first, then matrix kind,
    // then result count. Here the result count is wrong too, yet the argument count is reported.
    EXPECT_EQ(errorIdArrays("fnsparseprep", 5, {h.get(), h.get()}), p + "Inputs");
    EXPECT_EQ(errorIdArrays("fnsparseprep", 6, {full.get()}), p + "Matrix");
    EXPECT_EQ(errorIdArrays("fnsparseprep", 5, {full.get()}), p + "Matrix");
    EXPECT_EQ(errorIdArrays("fnsparseprep", 5, {h.get()}), p + "Outputs");
    EXPECT_EQ(errorIdArrays("fnsparseprep", 0, {h.get()}), p + "Outputs");
    // A seventh result would have no value: refused like too few.
    EXPECT_EQ(errorIdArrays("fnsparseprep", 7, {h.get()}), p + "Outputs");
    // The refusal says what is accepted: a sparse double passes as a logical does.
    EXPECT_EQ(errorMessage("fnsparseprep", 6, {"[1 0; 0 1]"}),
              p + "Matrix: fnsparseprep must have an input which is a sparse matrix (logical or double).");
    EXPECT_EQ(errorId("fnsparseprep", 6, {"sparse([1 0; 0 1])"}), "");
}

// A matrix of 2^29 + 1 rows and no nonzeros is stored in a few bytes, but
// its row starts and counters would take 4 bytes a row, beyond one buffer
// of the host: refused before anything is allocated, naming the rows.
TEST(Fnsparseprep, RowsBeyondOneHostBufferAreRefused) {
    // At 4 bytes a row this needs 2147483652 bytes, 4 more than the limit of 2147483648.
    const std::size_t rows = (std::size_t{1} << 29) + 1;
    ArrayPtr tall(yxCreateSparse(rows, 1, yxLOGICAL_CLASS, {}, {0, 0}, nullptr));
    ASSERT_NE(tall, nullptr);
    // Stays empty if the call succeeds, so the comparison below fails in that case too.
    std::string message;
    try {
        callArrays("fnsparseprep", 6, {tall.get()});
    } catch (const zab::CallError& e) {
        message = e.id() + ": " + e.text();
    }
    EXPECT_EQ(message,
              "linkset:system:LDPCDecoder_gpuExtractStructureMemory: fnsparseprep cannot allocate its results: H "
              "(argument 1) has 536870913 rows, and the row starts (result 4) and the scratch counters take 4 bytes "
              "a row, in one buffer of at most 2147483648 bytes: H may have at most 536870912 rows.");
}

// Degrees of 65536 no longer wrap to 0 in the 16-bit results.
TEST(Fnsparseprep, DegreesBeyondSixteenBitsAreRefused) {
    // 65536 is 2^16, one more than a 16-bit unsigned degree can hold. A full column tests the
    // column degree, and a full row tests the row degree.
    const std::size_t big = 65536;
    std::vector<std::uint64_t> rows(big), starts{0, big};
    for (std::size_t r = 0; r < big; ++r) rows[r] = r;
    std::vector<std::uint8_t> ones(big, 1);
    ArrayPtr column(yxCreateSparse(big, 1, yxLOGICAL_CLASS, rows, starts, ones.data()));
    EXPECT_EQ(errorIdArrays("fnsparseprep", 6, {column.get()}), "linkset:system:LDPCDecoder_gpuExtractStructureDegrees");
    std::vector<std::uint64_t> zeros(big, 0), rowStarts(big + 1);
    // Each column holds one entry, in row 0, so column c starts at c and only the row degree is
    // too large.
    for (std::size_t c = 0; c <= big; ++c) rowStarts[c] = c;
    ArrayPtr row(yxCreateSparse(1, big, yxLOGICAL_CLASS, zeros, rowStarts, ones.data()));
    EXPECT_EQ(errorIdArrays("fnsparseprep", 6, {row.get()}), "linkset:system:LDPCDecoder_gpuExtractStructureDegrees");
    // One less is fine.
    std::vector<std::uint64_t> fewer(rows.begin(), rows.end() - 1);
    // Leaving out the last row index gives 65535 entries, the largest degree that fits, while the
    // matrix keeps its 65536 rows.
    ArrayPtr fits(yxCreateSparse(big, 1, yxLOGICAL_CLASS, fewer, {0, big - 1}, ones.data()));
    auto r = prepare(fits.get());
    EXPECT_EQ(values(r[0].get()), std::vector<double>{65535.0});
}
}  // namespace
