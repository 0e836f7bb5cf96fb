// CGOQPSKDemod's statement emitters: the symbol decision with its modes
// switched per statement (the accumulator in the dialog's modes, the
// mapping input and derotation rounding to nearest and saturating), the
// sign tests, the sample shift and the output writes.
#include <cmath>

#include "codegen/CGOQPSKDemod.h"
#include "codegen/source_path.h"
#include "params/oqpsk_demod_params.h"

void CGOQPSKDemod::emitSymbolDecision(const IdxVal& index, const NumRef& msb, const NumRef& lsb) {
    const char* p = kOqpskDemodPath;
    NumRef u = getInputNumRefAsMatrix(0);
    // The sums are formed exactly and quantised with the statement's modes:
    // their targets are in the facade's binary-point form, where C's rules
    // would wrap built-in integers.
    NumRef accum = localNumVar(binaryPointT(accumType), "accum", numConst(0, accumType), p, 1600);
    NumRef mapInRe = localNumVar(mappingType, "mapInRe", numConst(0, mappingType), p, 1601);
    NumRef mapInIm = localNumVar(mappingType, "mapInIm", numConst(0, mappingType), p, 1602);
    const auto accumulatorModes = [this] {
        setNumRoundingMode(static_cast<fxpModeRounding_tag>(roundingMode));
        setNumOverflowMode(static_cast<fxpModeOverflow_tag>(overflowMode));
    };
    const auto nearestSaturating = [this] {
        setNumRoundingMode(FXP_ROUND_NEAREST);
        setNumOverflowMode(FXP_OVERFLOW_SATURATE);
    };
    accumulatorModes();
    append(accum = dwork(kDWorkReUMean), p, 1606);
    append(accum += dwork(kDWorkLookup), p, 1607);
    nearestSaturating();
    append(mapInRe = accum, p, 1609);
    accumulatorModes();
    append(accum = dwork(kDWorkImUMean), p, 1611);
    append(accum += u[index].im(), p, 1612);
    nearestSaturating();  // for the rest of the symbol
    append(mapInIm = accum, p, 1614);
    append(dwork(kDWorkLookup) = u[index].re(), p, 1615);
    switch (getPhaseCase(block)) {
        case 0: emitDecisionCase0(msb, lsb, mapInRe, mapInIm); break;
        case 1: emitDecisionCase1(msb, lsb, mapInRe, mapInIm); break;
        case 2: emitDecisionCase2(msb, lsb, mapInRe, mapInIm); break;
        case 3: emitDecisionCase3(msb, lsb, mapInRe, mapInIm); break;
        default: {
            const CG::Type* sumType = binaryPointT(mappingType);
            NumRef symIdxRe = localNumVar(sumType, "symIdxRe", numConst(0, mappingType), p, 1623);
            NumRef symIdxIm = localNumVar(sumType, "symIdxIm", numConst(0, mappingType), p, 1624);
            emitDerotation(symIdxRe, symIdxIm, mapInRe, mapInIm);
            emitDecisionCase0(msb, lsb, symIdxRe, symIdxIm);
            break;
        }
    }
}

void CGOQPSKDemod::emitBit(const NumRef& bit, const ExprH& condition, int line) {
    const char* p = kOqpskDemodPath;
    beginIf(condition, p, line);
    append(bit = 1, p, line + 1);
    beginElse(p, line + 2);
    append(bit = 0, p, line + 3);
    endIf(p, line + 4);
}

void CGOQPSKDemod::emitDecisionCase0(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im) {
    emitBit(msb, re < 0.0, 1640);
    emitBit(lsb, im < 0.0, 1645);
}

void CGOQPSKDemod::emitDecisionCase1(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im) {
    emitBit(msb, im < 0.0, 1652);
    emitBit(lsb, re > 0.0, 1657);
}

void CGOQPSKDemod::emitDecisionCase2(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im) {
    emitBit(msb, re > 0.0, 1664);
    emitBit(lsb, im > 0.0, 1669);
}

void CGOQPSKDemod::emitDecisionCase3(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im) {
    emitBit(msb, im > 0.0, 1676);
    emitBit(lsb, re < 0.0, 1681);
}

void CGOQPSKDemod::emitDerotation(const NumRef& outRe, const NumRef& outIm, const NumVal& re, const NumVal& im) {
    const char* p = kOqpskDemodPath;
    NumRef tempProd = localNumVar(mappingType, "tempProd", numConst(0, mappingType), p, 1690);
    const NumRef c = rtp(kRtpCosNeg);
    const NumRef s = rtp(kRtpSinNeg);
    append(tempProd = re * c, p, 1693);
    append(outRe = tempProd, p, 1694);
    append(tempProd = im * s, p, 1695);
    append(outRe -= tempProd, p, 1696);
    append(tempProd = re * s, p, 1697);
    append(outIm = tempProd, p, 1698);
    append(tempProd = im * c, p, 1699);
    append(outIm += tempProd, p, 1700);
}

void CGOQPSKDemod::emitSampleShift(const IdxVal& index) {
    const char* p = kOqpskDemodPath;
    NumRef u = getInputNumRefAsMatrix(0);
    append(dwork(kDWorkReUMean) = dwork(kDWorkLookup), p, 1730);
    append(dwork(kDWorkImUMean) = u[index].im(), p, 1731);
    append(dwork(kDWorkLookup) = u[index].re(), p, 1732);
}

CGOQPSKDemod::ExprH CGOQPSKDemod::outputValue(const IdxVal& decision) const {
    // The simulation writes a fixed-point output's container: the decision
    // is the stored integer, so a scaled type receives it times its slope
    // (exact: the decisions are 0 .. 3), an integer's product by C's rules.
    const int fl = outputType->isFixed() && !outputType->isBuiltinInt() ? outputType->fractionLength() : 0;
    if (fl == 0) {
        return cast(decision, outputType);
    }
    return cast(decision * constE(std::ldexp(1.0, -fl)), outputType);
}

void CGOQPSKDemod::emitOutputWrite(const IdxVal& index, const NumVal& msb, const NumVal& lsb) {
    const char* p = kOqpskDemodPath;
    NumRef y = getOutputNumRefAsMatrix(0);
    if (bitOutput) {
        append(y[index] = outputValue(msb), p, 1740);
        append(y[index + idxConst(1, sint32T())] = outputValue(lsb), p, 1741);
        return;
    }
    const IdxVal first = singleRate ? IdxVal(shiftRightArith(index, idxConst(1, sint32T()))) : idxConst(0, sint32T());
    IdxRef outIdx = localIdxVar(sint32T(), "outIdx", first, p, 1745);
    append(y[outIdx] = outputValue((msb << idxConst(1, sint32T())) + lsb), p, 1746);
}
