// ORVCGTimRecLin: the three detector loops. Each interpolates the history at
// two or three points per symbol, forms "eK" and advances the phase:
//   1 midpoint    Re{(y1 - y2) conj(y3)}
//   2 early-late  Re{y1 conj(y2 - y3)}
//   3 sign-based  Re{y1 conj(sgn y2)} - Re{y2 conj(sgn y1)}
#include <string>
#include <vector>

#include "codegen/ORVCGTimRecLin.h"

void ORVCGTimRecLin::emitDetectorLoop1(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                                       const NumRef& H) {
    emitDetectorLoop(1, N, W, g, P, H);
}

void ORVCGTimRecLin::emitDetectorLoop2(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                                       const NumRef& H) {
    emitDetectorLoop(2, N, W, g, P, H);
}

void ORVCGTimRecLin::emitDetectorLoop3(std::int32_t N, std::int32_t W, const NumRef& g, const NumRef& P,
                                       const NumRef& H) {
    emitDetectorLoop(3, N, W, g, P, H);
}

// Runs while code is generated: the C++ loops over points and the switches on `detector` unroll
// here, while beginCFor and append put statements into the output. The generated loop therefore
// holds the arithmetic of one detector and no selection.
void ORVCGTimRecLin::emitDetectorLoop(int detector, std::int32_t N, std::int32_t W, const NumRef& g,
                                      const NumRef& P, const NumRef& H) {
    // The sign detector compares two symbol points only; the other two also need a point half a
    // symbol away.
    const int points = detector == 3 ? 2 : 3;
    IdxRef k = localIdxVar(sint32T(), "k");
    std::vector<IdxRef> idx;
    for (int j = 1; j <= points; ++j) {
        idx.push_back(localIdxVar(sint32T(), "idx" + std::to_string(j) + "_dn"));
    }
    NumRef eK = localNumVar(elementType, "eK");
    std::vector<NumRef> flt;
    for (int j = 1; j <= points; ++j) {
        flt.push_back(localNumVar(elementType, "fltIdx" + std::to_string(j)));
    }
    NumRef a1 = localNumVar(elementType, "a1");
    NumRef a2 = localNumVar(elementType, "a2");
    std::vector<NumRef> re;
    std::vector<NumRef> im;
    for (int j = 1; j <= points; ++j) {
        re.push_back(localNumVar(elementType, "a" + std::to_string(j) + "_re"));
    }
    for (int j = 1; j <= points; ++j) {
        im.push_back(localNumVar(elementType, "a" + std::to_string(j) + "_im"));
    }
    // Left empty for detectors 1 and 2, so signs may be indexed only in the detector 3 branch.
    std::vector<NumRef> signs;  // numMinusOne, numOne
    if (detector == 3) {
        signs.push_back(localNumVar(elementType, "numMinusOne", -1.0, path, __LINE__));
        signs.push_back(localNumVar(elementType, "numOne", 1.0, path, __LINE__));
    }
    // Detector 1 declares this constant as double whatever the element type; the others use the
    // element type.
    NumRef numT = localNumVar(detector == 1 ? doubleT() : elementType, "numT", 1.0, path, __LINE__);

    append("Start algorithm loop for eK and tau", path, __LINE__);
    beginCFor(k = 0, k < int32Const(N), ++k, path, __LINE__);
    const ExprH sps(static_cast<double>(samplesPerSymbol));
    const NumVal thisSymbol = symbolValue(k);
    const NumVal nextSymbol = symbolValue(k + 1);
    const NumRef tauThis = P[k];
    const NumRef tauNext = P[k + 1];
    switch (detector) {
        case 1:
            // With 8 samples per symbol, k = 0 and both phases 0.25, the points lie at 8*0.25 = 2,
            // 8*1.25 = 10 and, for the midpoint, 8*(0.5 + 0.25) = 6. The half-symbol shift is
            // added before the phase, as DetectorInput::at does, so rounding agrees with the
            // simulation.
            append(flt[0] = sps * (thisSymbol + tauThis), path, __LINE__);
            append(flt[1] = sps * (nextSymbol + tauNext), path, __LINE__);
            append(flt[2] = sps * ((nextSymbol - 0.5) + tauThis), path, __LINE__);
            break;
        case 2:
            // Point 1 is the next symbol, point 2 half a symbol later with the same phase, and
            // point 3 half a symbol earlier with the current symbol's phase. The values used for
            // detector 1 give 10, 14 and 6.
            append(flt[0] = sps * (nextSymbol + tauNext), path, __LINE__);
            append(flt[1] = sps * ((nextSymbol + 0.5) + tauNext), path, __LINE__);
            append(flt[2] = sps * ((nextSymbol - 0.5) + tauThis), path, __LINE__);
            break;
        default:
            // Point 1 is the next symbol and point 2 the current one, the reverse of detector 1.
            // The error formula below relies on this order for its sign.
            append(flt[0] = sps * (nextSymbol + tauNext), path, __LINE__);
            append(flt[1] = sps * (thisSymbol + tauThis), path, __LINE__);
            break;
    }
    for (int j = 0; j < points; ++j) {
        append(idx[j] = historyIndexOf(W, flt[j]), path, __LINE__);
    }
    // Both parts of a point use the same history index and fractional position, so those must be
    // emitted first.
    for (int j = 0; j < points; ++j) {
        emitInterpolatedRe(H, idx[j], flt[j], re[j]);
        emitInterpolatedIm(H, idx[j], flt[j], im[j]);
    }
    append("Timing error calculation", path, __LINE__);
    switch (detector) {
        case 1:
            append(a1 = (re[0] - re[1]) * re[2], path, __LINE__);
            append(a2 = (im[0] - im[1]) * im[2], path, __LINE__);
            append(eK = a1 + a2, path, __LINE__);
            break;
        case 2:
            append(a1 = re[0] * (re[1] - re[2]), path, __LINE__);
            append(a2 = im[0] * (im[1] - im[2]), path, __LINE__);
            append(eK = a1 + a2, path, __LINE__);
            break;
        default: {
            // Builds a conditional expression, not a value. Zero counts as positive, as in signOf
            // of the simulation.
            const auto s = [&](const NumRef& v) { return logicalCondition(v < 0.0, signs[0], signs[1]); };
            // For real samples -0.5 (current) and 0.8 (next), a1 = -1*0.8 = -0.8 and a2 = 1*(-0.5)
            // = -0.5, so eK = -0.3.
            append(a1 = s(re[1]) * re[0] + s(im[1]) * im[0], path, __LINE__);
            append(a2 = s(re[0]) * re[1] + s(im[0]) * im[1], path, __LINE__);
            append(eK = a1 - a2, path, __LINE__);
            break;
        }
    }
    // Belongs inside the loop after eK: later symbols read phases that earlier iterations have
    // advanced.
    emitPhaseUpdate(P, g, eK, k, numT);
    endCFor(path, __LINE__);
}
