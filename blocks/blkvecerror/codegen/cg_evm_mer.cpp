// CGEvmMer: the emitter table of the output function and the measurement,
// worst-case and symbol-count emitters.
#include "codegen/CGEvmMer.h"

#include <limits>

#include "callbackbridge/bs.h"
#include "evmmer/histogram_grid.h"
#include "params/measurement_params.h"

namespace {

// Emits the EVM/MER output code, choosing the statements at generation time from the dialog
// settings so the result holds no mode tests. A lone measurement needs only frame sums; with
// further outputs a per-symbol emitter first fills the "meas" work vector, which the worst-case
// and percentile emitters then read. Sums are kept in double, while divisions and intrinsics use
// the output port's scalar type. The symbol count lives in a work vector that carries over from
// frame to frame.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkvecerror";
constexpr int kLog10 = 15;
constexpr int kSqrt = 16;
constexpr int kReferencePort = 0;
constexpr int kReceivedPort = 1;

}  // namespace

// Integer arithmetic in the emitted code is set to round to floor and wrap on overflow. The range
// limits are stored because numBins derives the measurement kind from them.
CGEvmMer::CGEvmMer(SysObjAdaptorSFun* block, void* context, std::int32_t numSymbols, double rangeLow,
                   double rangeHigh)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(block),
      numSymbols(numSymbols),
      rangeLow(rangeLow),
      rangeHigh(rangeHigh) {}

// Marks the two functions this class overrides: generateInitializeFcn and generateOutputFcn.
void CGEvmMer::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

const CG::Type* CGEvmMer::outputScalarT(int port) { return CG::TypeTools::scalarBase(getOutputType(port)); }

CGEvmMer::NumVal CGEvmMer::intrinsic(int id, const GenericVal& x, const CG::Type* t) {
    return callNumVal(CG::IntrinsicFcn::lookup(context(), id, t), x);
}

// The cast comes before any subtraction or squaring, so differences of narrow input types are
// formed in double.
CGEvmMer::NumVal CGEvmMer::part(const NumRef& signal, const IdxRef& j, bool imaginary) {
    const NumRef element = signal[j];
    return cast(imaginary ? element.im() : element.re(), doubleT());
}

// For rx = 1.5 + 1i and ref = 1 + 1i this gives 0.25 + 0 = 0.25. Keep the order of the terms,
// since it must match the run-time step's rounding.
CGEvmMer::NumVal CGEvmMer::errorPower(const IdxRef& j) {
    const NumRef rx = flat(getInputNumRef(kReceivedPort));
    const NumRef ref = flat(getInputNumRef(kReferencePort));
    return normSq(part(rx, j, false) - part(ref, j, false)) + normSq(part(rx, j, true) - part(ref, j, true));
}

CGEvmMer::NumVal CGEvmMer::referencePower(const IdxRef& j) {
    const NumRef ref = flat(getInputNumRef(kReferencePort));
    return normSq(part(ref, j, false)) + normSq(part(ref, j, true));
}

// N is written into the emitted code as a constant. The loop sets j to 0 itself, which is why
// several callers declare j without a starting value and reuse it for a second loop. Each call
// needs a matching endCFor.
void CGEvmMer::beginSymbolLoop(const IdxRef& j, int line) {
    beginCFor(j = 0.0, j < ExprH(static_cast<double>(numSymbols)), ++j, kPath, line);
}

// The exact comparison works because rangeHigh is the unchanged top of the histogram range: 400
// selects the 40002 EVM bins, 100 the 20002 MER bins.
std::int32_t CGEvmMer::numBins() const { return evmmer::histogramRange(rangeHigh == 400.0).numBins; }

int CGEvmMer::percentilePortIndex() { return percentilePort(readMeasurementConfig(block)); }

// The number of outputs m and the worstCase flag together identify the combination. The per-symbol
// emitter has to come first, as the later ones read the values it leaves in "meas".
void CGEvmMer::generateOutputFcn() {
    const MeasurementConfig c = readMeasurementConfig(block);
    const int m = numMeasurementOutputs(block);
    if (c.isEvm()) {
        if (m == 1) {
            // With a single output nothing reads per-symbol values, so the shorter emitters are
            // used and "meas" is not touched.
            if (c.normalization == kNormReference) {
                emitRmsEvmByReference();
            } else {
                emitRmsEvmByPower();
            }
            return;
        }
        if (c.normalization == kNormReference) {
            emitPerSymbolEvmByReference();
        } else {
            emitPerSymbolEvmByPower();
        }
    } else {
        if (m == 1) {
            emitRmsMer();
            return;
        }
        emitPerSymbolMer();
    }
    const auto worstCase = [&] {
        if (c.isEvm()) {
            emitMaxEvm();
        } else {
            emitMinMer();
        }
    };
    // Two outputs are the measurement plus either the worst case or the percentile.
    if (m == 2) {
        if (c.worstCase) {
            worstCase();
        } else {
            emitPercentile();
        }
    } else if (m == 3) {
        // Three outputs always include the percentile; worstCase tells whether the third is the
        // worst case or the symbol count.
        if (c.worstCase) {
            worstCase();
            emitPercentile();
        } else {
            emitPercentile();
            emitSymbolCount();
        }
    } else {
        // Four outputs: everything is emitted.
        worstCase();
        emitPercentile();
        emitSymbolCount();
    }
}

// Leaves both sums as undivided totals, so callers divide by N where they need a mean. Callers
// pass 0 in lines for a statement they leave out, as emitRmsEvmByPower does for store and sum.
void CGEvmMer::emitFrameSums(const NumRef& tmpError, const NumRef* tmpSum, const IdxRef& j, bool store,
                             const FrameSumLines& lines) {
    const char* p = kPath;
    beginSymbolLoop(j, lines.loop);
    if (store) {
        NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
        append(meas[j] = errorPower(j), p, lines.store);
        append(tmpError += meas[j], p, lines.error);
    } else {
        append(tmpError += errorPower(j), p, lines.error);
    }
    // A null tmpSum drops the reference power from the loop, for normalisation by a constellation
    // power.
    if (tmpSum != nullptr) append(*tmpSum += referencePower(j), p, lines.sum);
    endCFor(p, lines.end);
}

void CGEvmMer::emitRmsEvmByReference() {
    const char* p = kPath;
    const CG::Type* t = outputScalarT(0);
    NumRef tmpError = localNumVar(doubleT(), "tmpError", 0.0, p, 2229);
    NumRef tmpSum = localNumVar(doubleT(), "tmpSum", 0.0, p, 2230);
    IdxRef j = localIdxVar(sint32T(), "j", 0.0, p, 2231);
    NumRef out = flat(getOutputNumRef(0));
    emitFrameSums(tmpError, &tmpSum, j, false, {2233, 0, 2237, 2239, 2241});
    append(out[0] = ExprH(100.0) * intrinsic(kSqrt, division(tmpError, tmpSum, t), t), p, 2245);
}

void CGEvmMer::emitRmsEvmByPower() {
    const char* p = kPath;
    const CG::Type* t = outputScalarT(0);
    NumRef tmpError = localNumVar(doubleT(), "tmpError", 0.0, p, 2256);
    IdxRef j = localIdxVar(sint32T(), "j", 0.0, p, 2257);
    NumRef out = flat(getOutputNumRef(0));
    NumRef power = flat(getParamNumRef(0));
    emitFrameSums(tmpError, nullptr, j, false, {2259, 0, 2263, 0, 2265});
    // The constellation power is per symbol, so the error sum must be averaged first: 0.04 over 4
    // symbols with power 1 gives 0.01, hence 10 percent.
    const NumVal meanError = division(tmpError, ExprH(static_cast<double>(numSymbols)), t);
    append(out[0] = ExprH(100.0) * intrinsic(kSqrt, division(meanError, power[0], t), t), p, 2269);
}

// Needs two passes, because the mean reference power is known only after the whole frame is
// summed. The first leaves raw error powers in "meas" and the second overwrites them with
// percentages.
void CGEvmMer::emitPerSymbolEvmByReference() {
    const char* p = kPath;
    const CG::Type* t = outputScalarT(0);
    NumRef tmpError = localNumVar(doubleT(), "tmpError", 0.0, p, 2281);
    NumRef tmpSum = localNumVar(doubleT(), "tmpSum", 0.0, p, 2282);
    IdxRef j = localIdxVar(sint32T(), "j", 0.0, p, 2283);
    NumRef out = flat(getOutputNumRef(0));
    NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
    emitFrameSums(tmpError, &tmpSum, j, true, {2285, 2290, 2291, 2293, 2294});
    append(out[0] = ExprH(100.0) * intrinsic(kSqrt, division(tmpError, tmpSum, t), t), p, 2298);
    beginSymbolLoop(j, 2300);
    const NumVal meanPower = division(tmpSum, ExprH(static_cast<double>(numSymbols)), t);
    // An error power of 0.01 with a reference sum of 4 over 4 symbols has a mean power of 1 and
    // becomes 10 percent.
    append(meas[j] = ExprH(100.0) * intrinsic(kSqrt, division(meas[j], meanPower, t), t), p, 2304);
    endCFor(p, 2305);
}

// One pass is enough here, since the divisor is a parameter known before the loop.
void CGEvmMer::emitPerSymbolEvmByPower() {
    const char* p = kPath;
    const CG::Type* t = outputScalarT(0);
    NumRef tmpError = localNumVar(doubleT(), "tmpError", 0.0, p, 2317);
    IdxRef j = localIdxVar(sint32T(), "j");
    NumRef out = flat(getOutputNumRef(0));
    NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
    NumRef power = flat(getParamNumRef(0));
    beginSymbolLoop(j, 2320);
    append(meas[j] = errorPower(j), p, 2324);
    // Must stay ahead of the next statement, which replaces the error power in meas[j] with its
    // percentage.
    append(tmpError += meas[j], p, 2325);
    append(meas[j] = ExprH(100.0) * intrinsic(kSqrt, division(meas[j], power[0], t), t), p, 2329);
    endCFor(p, 2331);
    const NumVal meanError = division(tmpError, ExprH(static_cast<double>(numSymbols)), t);
    append(out[0] = ExprH(100.0) * intrinsic(kSqrt, division(meanError, power[0], t), t), p, 2336);
}

// EVM values are not negative, so 0.0 is a valid start. A NaN fails the comparison and is passed
// over; a frame of nothing but NaN outputs 0.
void CGEvmMer::emitMaxEvm() {
    const char* p = kPath;
    NumRef tmpMax = localNumVar(doubleT(), "tmpMax", 0.0, p, 2343);
    IdxRef j = localIdxVar(sint32T(), "j");
    NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
    NumRef worst = flat(getOutputNumRef(1));
    beginSymbolLoop(j, 2346);
    beginIf(meas[j] > tmpMax, p, 2347);
    append(tmpMax = meas[j], p, 2348);
    endIf(p, 2349);
    endCFor(p, 2350);
    append(worst[0] = tmpMax, p, 2352);
}

// The ratio is the inverse of the EVM one, signal over error: sums of 4 and 0.04 give 10 *
// log10(100) = 20 dB.
void CGEvmMer::emitRmsMer() {
    const char* p = kPath;
    const CG::Type* t = outputScalarT(0);
    NumRef tmpError = localNumVar(doubleT(), "tmpError", 0.0, p, 2361);
    NumRef tmpSum = localNumVar(doubleT(), "tmpSum", 0.0, p, 2362);
    IdxRef j = localIdxVar(sint32T(), "j");
    NumRef out = flat(getOutputNumRef(0));
    emitFrameSums(tmpError, &tmpSum, j, false, {2365, 0, 2369, 2371, 2372});
    append(out[0] = ExprH(10.0) * intrinsic(kLog10, division(tmpSum, tmpError, t), t), p, 2376);
}

// Works in two passes like emitPerSymbolEvmByReference, and for the same reason.
void CGEvmMer::emitPerSymbolMer() {
    const char* p = kPath;
    const CG::Type* t = outputScalarT(0);
    NumRef tmpError = localNumVar(doubleT(), "tmpError", 0.0, p, 2387);
    NumRef tmpSum = localNumVar(doubleT(), "tmpSum", 0.0, p, 2388);
    IdxRef j = localIdxVar(sint32T(), "j");
    NumRef out = flat(getOutputNumRef(0));
    NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
    emitFrameSums(tmpError, &tmpSum, j, true, {2391, 2395, 2396, 2398, 2399});
    append(out[0] = ExprH(10.0) * intrinsic(kLog10, division(tmpSum, tmpError, t), t), p, 2403);
    beginSymbolLoop(j, 2405);
    const NumVal meanPower = division(tmpSum, ExprH(static_cast<double>(numSymbols)), t);
    // The symbol's error power is now the divisor, so a larger error gives a smaller MER. That is
    // why the worst case is a minimum.
    append(meas[j] = ExprH(10.0) * intrinsic(kLog10, division(meanPower, meas[j], t), t), p, 2409);
    endCFor(p, 2410);
}

// MER can be negative, so the search starts from the largest double rather than 0. NaN and
// +infinity do not compare below it; a frame holding only those outputs the starting value.
void CGEvmMer::emitMinMer() {
    const char* p = kPath;
    NumRef tmpMin = localNumVar(doubleT(), "tmpMin", std::numeric_limits<double>::max(), p, 2417);
    IdxRef j = localIdxVar(sint32T(), "j");
    NumRef meas = flat(getDWorkNumRef(kDWorkMeas));
    NumRef worst = flat(getOutputNumRef(1));
    beginSymbolLoop(j, 2420);
    beginIf(meas[j] < tmpMin, p, 2421);
    append(tmpMin = meas[j], p, 2422);
    endIf(p, 2423);
    endCFor(p, 2424);
    append(worst[0] = tmpMin, p, 2426);
}

// The output port varies with the chosen combination, so it is looked up from the configuration.
void CGEvmMer::emitSymbolCount() {
    const char* p = kPath;
    NumRef nSym = flat(getDWorkNumRef(kDWorkNSym));
    NumRef count = flat(getOutputNumRef(symbolCountPort(readMeasurementConfig(block))));
    // The frame is added before the output is written, so the count includes it: frames of 100
    // symbols output 100, 200, 300 until the initialize function clears "nSym".
    append(nSym[0] += ExprH(static_cast<double>(numSymbols)), p, 2523);
    append(count[0] = nSym[0], p, 2524);
}
