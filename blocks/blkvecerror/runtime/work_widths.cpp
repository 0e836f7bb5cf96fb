// mdlSetWorkWidths: the per-symbol values, the histogram, its cumulative
// distribution and the symbol count; the constellation power, the
// percentile and the histogram grid as run-time parameters. The grid's
// buffers are released on every path.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "evmmer/histogram_grid.h"
#include "foundation/block_buffer.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/raise_error.h"
#include "params/measurement_params.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kDouble = 0;
constexpr int kReal = 0;

// The guards below test the block's own error status, so a failure raised inside a void host call
// stops the setup too.
bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

// The buffer may come back empty, so the caller must test it before use.
BlockBuffer<double> takeDoubles(SysObjAdaptorSFun* block, std::int32_t count) {
    return BlockBuffer<double>(
        static_cast<double*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(count), sizeof(double))));
}

// A column of `count` doubles as run-time parameter `index`; the buffer is
// released once the host holds its copy.
void createColumnRtp(SysObjAdaptorSFun* block, BlockBuffer<double> values, std::int32_t count, int index,
                     const char* name) {
    const int dims[2] = {count, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, values.get(), 2, dims, kDouble, kReal, index, name, kDouble, kReal,
                                           0, 0, nullptr);
}

// "binEdges" and "bins" from the grid of the measurement.
void createGridRtps(SysObjAdaptorSFun* block, const MeasurementConfig& c) {
    // The grid depends on the kind of measurement, so edges, centres and bin count are all taken
    // from this one range.
    const evmmer::HistogramRange range = evmmer::histogramRange(c.isEvm());
    // N bins have N + 1 edges: 4 bins need 5 edge values but 4 centres.
    BlockBuffer<double> edges = takeDoubles(block, range.numBins + 1);
    BlockBuffer<double> centers = takeDoubles(block, range.numBins);
    if (!edges || !centers) {
        // An error already set by the allocation keeps its message; the general one is raised only
        // when there is none.
        if (!pending(block)) raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    evmmer::fillBinEdges(range, edges.get());
    evmmer::fillBinCenters(range, centers.get());
    // Moving the edges hands over ownership, so they are gone when the call returns; the centres
    // stay owned here and are released if the check below returns early.
    createColumnRtp(block, std::move(edges), range.numBins + 1, binEdgesRtpIndex(c), "binEdges");
    if (pending(block)) return;
    createColumnRtp(block, std::move(centers), range.numBins, binCentersRtpIndex(c), "bins");
}

}  // namespace

// Declares the counts first, then fills the slots, because the DWork and run-time parameter
// indices used later must lie within those counts. An error pending at one of the checks ends the
// setup there.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    const MeasurementConfig c = readMeasurementConfig(block);
    // This width becomes the length of "meas", one element per symbol, so an empty or unresolved
    // width is refused before anything is sized.
    const int n = bsGetInputPortWidth(block, 1);
    if (n < 1) {
        raiseError<dspshared::system::inputNotVector>(block);
        return;
    }
    if (!bsSetNumDWork(block, numMeasurementDWorks(c))) return;
    if (!bsSetNumRunTimeParams(block, numMeasurementRtps(c))) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // Average and peak power share run-time parameter 0. The two tests exclude each other because
    // normalization holds one value, so the slot is registered at most once.
    if (c.isEvm() && c.normalization == kNormAveragePower)
        bsRegDlgParamAsRunTimeParam(block, kParamAvePower, 0, "avePower", kDouble);
    if (c.isEvm() && c.normalization == kNormPeakPower)
        bsRegDlgParamAsRunTimeParam(block, kParamPeakPower, 0, "peakPower", kDouble);
    if (pending(block)) return;

    // The percentile needs the per-symbol values as well, so either option allocates them.
    if (c.worstCase || c.percentile) configureDWork(block, "meas", kDWorkMeas, n, kReal, kDouble, 2);
    if (c.percentile) {
        const std::int32_t bins = numHistogramBins(c);
        // Histogram and CDF have the same length, one CDF entry per bin. The symbol count is a
        // single value, allocated only together with the percentile.
        configureDWork(block, "dataHist", kDWorkDataHist, bins, kReal, kDouble, 0);
        configureDWork(block, "CDF", kDWorkCdf, bins, kReal, kDouble, 2);
        if (c.symbolCount) configureDWork(block, "nSym", kDWorkNSym, 1, kReal, kDouble, 1);
        bsRegDlgParamAsRunTimeParam(block, kParamPercentile, percentileRtpIndex(c), "percentileValue", kDouble);
        if (pending(block)) return;
        createGridRtps(block, c);
        if (pending(block)) return;
    }
    bsSupportsMultipleExecInstances(block, true);
}
