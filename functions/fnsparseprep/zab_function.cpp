// fnsparseprep: the edge structure of a sparse LDPC parity-check matrix as
// six index vectors (column degrees and starts, row degrees and starts, and
// the two maps between column-major and row-major edge order).
#include <cstdint>
#include <string>

#include "edge_structure.h"
#include "hostargs/host_args.h"
#include "hostutil/buffer_limit.h"
#include "libzab/zab.h"

namespace {
constexpr const char* outOfMemoryId = "linkset:system:LDPCDecoder_gpuExtractStructureMemory";
constexpr const char* outOfMemoryText = "fnsparseprep could not allocate its results.";

template <typename T>
T* createColumn(std::size_t length, int classId, yxArray_tag*& slot) {
    slot = fn::requireArray(yxCreateNumericMatrix_730(length, 1, classId, yxREAL), outOfMemoryId, outOfMemoryText);
    return static_cast<T*>(yxGetData(slot));
}

// The arrays of one dimension of H (rows, columns or nonzeros), 4 bytes an
// element at most, each fit one buffer of the host; else the call ends
// before anything is allocated, naming the dimension, its arrays and bound.
void requireOneBuffer(std::size_t count, const char* dimension, const char* element, const char* arrays) {
    constexpr std::size_t bytesEach = sizeof(std::uint32_t);
    constexpr auto maxCount = static_cast<std::size_t>(hostutil::kMaxBufferBytes) / bytesEach;
    if (count <= maxCount) return;
    const std::string text = "fnsparseprep cannot allocate its results: H (argument 1) has " + std::to_string(count) +
                             " " + dimension + ", and " + arrays + " take 4 bytes a " + element +
                             ", in one buffer of at most " + std::to_string(hostutil::kMaxBufferBytes) +
                             " bytes: H may have at most " + std::to_string(maxCount) + " " + dimension + ".";
    zabErrMsgIdAndTxt(outOfMemoryId, text.c_str());
}

// Scratch counters from yxCalloc, released on every way out.
class Counters {
public:
    explicit Counters(std::size_t m)
        : data_(static_cast<std::uint32_t*>(yxCalloc(m, sizeof(std::uint32_t)))) {
        if (!data_) zabErrMsgIdAndTxt(outOfMemoryId, outOfMemoryText);
    }
    ~Counters() { yxFree(data_); }
    Counters(const Counters&) = delete;
    Counters& operator=(const Counters&) = delete;
    std::uint32_t* get() const { return data_; }

private:
    std::uint32_t* data_;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) void zabFunction(std::int32_t nlhs, yxArray_tag* plhs[],
                                                                   std::int32_t nrhs, const yxArray_tag* prhs[]) {
    using namespace fnsparseprep;
    if (nrhs != 1)
        zabErrMsgIdAndTxt("linkset:system:LDPCDecoder_gpuExtractStructureInputs",
                          "fnsparseprep needs exactly one input.");
    const yxArray_tag* h = prhs[0];
    if (!h || !yxIsSparse(h))
        zabErrMsgIdAndTxt("linkset:system:LDPCDecoder_gpuExtractStructureMatrix",
                          "fnsparseprep must have an input which is a sparse matrix (logical or double).");
    // Exactly six: a seventh result would be left without a value.
    if (nlhs != 6)
        zabErrMsgIdAndTxt("linkset:system:LDPCDecoder_gpuExtractStructureOutputs", "fnsparseprep needs six outputs.");

    const std::size_t m = h->get_dimensions()[0];
    const std::size_t n = yxGetN(h);
    const std::uint64_t* rowIdx = yxGetSparseRowIndices(h);
    const std::uint64_t* colStarts = yxGetSparseColumnStarts(h);

    requireOneBuffer(m, "rows", "row", "the row starts (result 4) and the scratch counters");
    requireOneBuffer(n, "columns", "column", "the column starts (result 2)");
    Counters counters(m);
    switch (countEdges(m, n, rowIdx, colStarts, counters.get())) {
        case LimitFault::tooManyEdges:
            zabErrMsgIdAndTxt("linkset:system:LDPCDecoder_gpuExtractStructureEdges",
                              "fnsparseprep supports matrices of at most 4294967295 nonzeros.");
        case LimitFault::degreeTooLarge:
            zabErrMsgIdAndTxt("linkset:system:LDPCDecoder_gpuExtractStructureDegrees",
                              "fnsparseprep supports row and column degrees of at most 65535.");
        case LimitFault::none: break;
    }
    const std::size_t edges = colStarts[n];
    requireOneBuffer(edges, "nonzeros", "nonzero", "results 5 and 6");

    auto* columnDegree = createColumn<std::uint16_t>(n, yxUINT16_CLASS, plhs[0]);
    auto* columnStart = createColumn<std::uint32_t>(n, yxUINT32_CLASS, plhs[1]);
    describeColumns(n, colStarts, columnDegree, columnStart);

    auto* rowDegree = createColumn<std::uint16_t>(m, yxUINT16_CLASS, plhs[2]);
    auto* rowStart = createColumn<std::uint32_t>(m, yxUINT32_CLASS, plhs[3]);
    auto* columnIndexOfPlace = createColumn<std::uint32_t>(edges, yxUINT32_CLASS, plhs[4]);
    sortEdgesByRow(columnIndexOfPlace, rowStart, rowDegree, rowIdx, colStarts, m, n, counters.get());

    auto* placeOfColumnIndex = createColumn<std::uint32_t>(edges, yxUINT32_CLASS, plhs[5]);
    invertPlaces(edges, columnIndexOfPlace, placeOfColumnIndex);
}
