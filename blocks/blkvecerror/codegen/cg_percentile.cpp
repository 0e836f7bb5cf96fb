// CGEvmMer: the percentile emitter (histogram, cumulative distribution,
// search and interpolation) and the initialize function.
#include <limits>

#include "callbackbridge/bs.h"
#include "codegen/CGEvmMer.h"
#include "params/measurement_params.h"
#include "velshared/rtp.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkvecerror";
// The square root of the double epsilon: a crossing must exceed the
// percentile by more than this.
constexpr double kCrossingMargin = 1.4901161193847656e-08;

}  // namespace

void CGEvmMer::emitPercentile() {
    const char* p = kPath;
    const MeasurementConfig c = readMeasurementConfig(block);
    const int port = percentilePort(c);
    const CG::Type* t = outputScalarT(port);
    const auto* stored = static_cast<const double*>(VELSimCommon::GetRTPDataPtr(block, percentileRtpIndex(block)));
    const double v = stored != nullptr ? stored[0] : 100.0;
    const double b = static_cast<double>(numBins());

    NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
    NumRef dataHist = flat(getDWorkNumRef(kDWorkDataHist));
    NumRef cdf = flat(getDWorkNumRef(kDWorkCdf));
    NumRef pv = flat(getParamNumRef(percentileRtpIndex(block)));
    NumRef binEdges = flat(getParamNumRef(binEdgesRtpIndex(block)));
    NumRef bins = flat(getParamNumRef(binCentersRtpIndex(block)));
    NumRef pct = flat(getOutputNumRef(port));

    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef k = localIdxVar(sint32T(), "k");
    // Histogram. The search starts at edge 1: every value but -inf passes
    // edge 0 (the lowest double), and -inf so stays in bin 0 instead of
    // addressing the entry before "dataHist".
    beginSymbolLoop(j, 2447);
    append(k = 1.0, p, 2448);
    beginWhile(!(meas[j] < binEdges[k]) && (k < ExprH(b)), p, 2449);
    append(k += 1.0, p, 2450);
    endWhile(p, 2451);
    append(dataHist[k - ExprH(1.0)] += 1.0, p, 2455);
    endCFor(p, 2456);

    NumRef cumSum = localNumVar(doubleT(), "cumSum", 0.0, p, 2459);
    NumRef maxCdfX = localNumVar(doubleT(), "maxCdfX", 0.0, p, 2460);
    append(cdf[0] = 0.0, p, 2462);
    beginCFor(k = 0.0, k < ExprH(b - 1.0), ++k, p, 2463);
    append(cumSum += ExprH(0.005) * (dataHist[k] + dataHist[k + ExprH(1.0)]), p, 2464);
    append(cdf[k + ExprH(1.0)] = cumSum, p, 2465);
    beginIf(cumSum > maxCdfX, p, 2467);
    append(maxCdfX = cdf[k + ExprH(1.0)], p, 2468);
    endIf(p, 2469);
    endCFor(p, 2470);

    IdxRef flag = localIdxVar(sint32T(), "flag", 0.0, p, 2472);
    IdxRef minIdx = localIdxVar(sint32T(), "minIdx", 0.0, p, 2473);
    IdxRef maxIdx = localIdxVar(sint32T(), "maxIdx", 0.0, p, 2474);
    IdxRef maxCdfIdx = localIdxVar(sint32T(), "maxCdfIdx", 0.0, p, 2475);
    IdxRef maxCdfFlag = localIdxVar(sint32T(), "maxCdfFlag", 0.0, p, 2476);
    // The percentile the interpolation aims at: 100 when no crossing is found.
    NumRef target = localNumVar(doubleT(), "target", pv[0], p, 2477);
    append(k = 0.0, p, 2479);
    // The search ends at the last entry (B - 1) at the latest.
    beginWhile(!((flag == ExprH(1.0)) && (maxCdfFlag == ExprH(1.0))) && (k < ExprH(b)), p, 2480);
    beginIf((maxCdfFlag == ExprH(0.0)) && (cdf[k] == maxCdfX), p, 2481);
    append(maxCdfIdx = k, p, 2482);
    append(maxCdfFlag = 1.0, p, 2483);
    endIf(p, 2484);
    append(cdf[k] = ExprH(100.0) * division(cdf[k], maxCdfX, t), p, 2487);
    if (v < 100.0) {
        beginIf((flag == ExprH(0.0)) && (cdf[k] > ExprH(kCrossingMargin) + pv[0]), p, 2493);
        append(flag = 1.0, p, 2494);
        append(maxIdx = k, p, 2495);
        endIf(p, 2496);
    } else {
        beginIf((flag == ExprH(0.0)) && (maxCdfFlag == ExprH(1.0)), p, 2498);
        append(flag = 1.0, p, 2499);
        append(maxIdx = maxCdfIdx, p, 2500);
        endIf(p, 2501);
    }
    append(k += 1.0, p, 2503);
    endWhile(p, 2504);
    // No crossing (a percentile within the margin below 100): the 100th.
    beginIf(flag == ExprH(0.0), p, 2505);
    append(maxIdx = maxCdfIdx, p, 2505);
    append(target = 100.0, p, 2505);
    endIf(p, 2505);
    append(minIdx = maxIdx - ExprH(1.0), p, 2505);
    append(pct[0] = (target - cdf[minIdx]) * division(ExprH(0.01), cdf[maxIdx] - cdf[minIdx], t) + bins[minIdx], p,
           2509);
    const NumVal nan = constFactory().doubleNaNConst(nullptr);
    beginIf((bins[minIdx] < ExprH(rangeLow)) || (bins[maxIdx] > ExprH(rangeHigh)), p, 2513);
    append(pct[0] = nan, p, 2514);
    endIf(p, 2515);
}

void CGEvmMer::generateInitializeFcn() {
    const char* p = kPath;
    const MeasurementConfig c = readMeasurementConfig(block);
    if (!c.percentile) return;
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx");
    NumRef dataHist = flat(getDWorkNumRef(kDWorkDataHist));
    beginCFor(iIdx = 0.0, iIdx < ExprH(static_cast<double>(numBins())), ++iIdx, p, 2212);
    append(dataHist[iIdx] = 0.0, p, 2213);
    endCFor(p, 2214);
    if (c.symbolCount) append(flat(getDWorkNumRef(kDWorkNSym))[0] = 0.0, p, 2219);
}
