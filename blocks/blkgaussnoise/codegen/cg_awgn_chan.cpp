// CGAWGNChan: "STDDEV" at initialization, y = x + s n at every step; the
// arithmetic of the simulation's routines, operation for operation.
#include "codegen/CGAWGNChan.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "params/noise_params.h"
#include "velshared/rtp.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkgaussnoise";
constexpr int kLog10 = 15;
constexpr int kSqrt = 16;
constexpr int kPow = 23;
constexpr int kAgreementCheck = 2;

}  // namespace

// The element type is taken from input 0 in the body, once the base class is built. The locals,
// constants and intrinsic lookups of the generator depend on it, so it must be set before any code
// is generated.
CGAWGNChan::CGAWGNChan(SysObjAdaptorSFun* block, void* context, int32_t numChannels, int32_t frameLength)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), numChannels(numChannels),
      frameLength(frameLength), block(block)
{
    elementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
}

void CGAWGNChan::setImplementedFcns()
{
    // Both functions are needed: the output function reads "STDDEV" in modes 1 to 4, and the
    // initialize function is what fills it.
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

bool CGAWGNChan::isSingle() const { return elementType == singleT(); }

// Both operands are rounded to single before the division, so the constant equals the Ts / N of
// the single-precision kernel; widening the quotient to double for the return changes nothing. For
// example, Ts = 1 and N = 4 give 0.25.
double CGAWGNChan::elementPeriod() const
{
    const double Ts = sysobj::bsGetSampleTime(block, 0);
    if (isSingle()) return static_cast<double>(static_cast<float>(Ts) / static_cast<float>(frameLength));
    return Ts / frameLength;
}

// Rounded to single first, as addNoise rounds its own divisor, so that both divide by the same
// value.
double CGAWGNChan::sqrtTwo() const
{
    return isSingle() ? static_cast<double>(static_cast<float>(std::sqrt(2.0))) : std::sqrt(2.0);
}

// The intrinsic is looked up for elementType, so the argument should already have that type.
CGAWGNChan::NumVal CGAWGNChan::call(int intrinsic, const GenericVal& a)
{
    return callNumVal(CG::IntrinsicFcn::lookup(context(), intrinsic, elementType), a);
}

CGAWGNChan::NumVal CGAWGNChan::call(int intrinsic, const GenericVal& a, const GenericVal& b)
{
    return callNumVal(CG::IntrinsicFcn::lookup(context(), intrinsic, elementType), a, b);
}

// The choice is made while generating, from the element count of the parameter, so the emitted
// code holds one plain assignment and no test. With 3 channels and a one-element parameter, all
// three passes read element 0.
void CGAWGNChan::appendIndex(const IdxRef& idx, int rtp, const IdxRef& i, int line)
{
    if (VELSimCommon::GetRTPNumElements(block, rtp) == 1) {
        append(idx = int32Const(0), kPath, line);
    } else {
        append(idx = i, kPath, line);
    }
}

// Modes 1 and 2 (Eb/No, Es/No) and 3 (SNR).
void CGAWGNChan::generateDecibelMode(int mode, const IdxRef& i, const NumRef& ten, const NumRef& STD)
{
    const char* p = kPath;
    const CG::Type* t = elementType;
    NumRef level = flat(getParamNumRef(kRtpLevel));
    NumRef SPOW = flat(getParamNumRef(kRtpSignalPower));
    // Emits STD = sqrt(SPOW * SYMPER / (TsPerSamp * 10^(EsNodB / 10))) with EsNodB = level + 10
    // log10(BITS). For level 0, BITS 10, SPOW 4, SYMPER 1 and TsPerSamp 0.1, EsNodB is 10, the
    // power 10, the denominator 1, and STD is 2.
    if (mode == kModeEbNo) {
        NumRef SYMPER = flat(getParamNumRef(kRtpSymbolPeriod));
        NumRef BITS = flat(getParamNumRef(kRtpBits));
        NumRef EsNodB = localNumVar(t, "EsNodB", 0, p, 1233);
        NumRef tmp = localNumVar(t, "tmp", 0, p, 1234);
        NumRef tmp2 = localNumVar(t, "tmp2", 0, p, 1235);
        // The element period is emitted as a constant, so the generated code holds only for the
        // sample time and frame length it was generated with.
        NumRef TsPerSamp = localNumVar(t, "TsPerSamp", numConst(elementPeriod(), t), p, 1237);
        IdxRef idxEbNodB = localIdxVar(sint32T(), "idxEbNodB");
        IdxRef idxBitsPSym = localIdxVar(sint32T(), "idxBitsPSym");
        IdxRef idxSIGPOW = localIdxVar(sint32T(), "idxSIGPOW");
        IdxRef idxSYMPER = localIdxVar(sint32T(), "idxSYMPER");
        appendIndex(idxEbNodB, kRtpLevel, i, 1244);
        appendIndex(idxBitsPSym, kRtpBits, i, 1246);
        appendIndex(idxSIGPOW, kRtpSignalPower, i, 1248);
        appendIndex(idxSYMPER, kRtpSymbolPeriod, i, 1250);
        append(tmp = call(kLog10, BITS[idxBitsPSym]), p, 1254);
        append(tmp = ten * tmp, p, 1256);
        append(EsNodB = cast(level[idxEbNodB], t) + tmp, p, 1257);
        // From here tmp holds the numerator; its former value, the bits term, must already have
        // gone into EsNodB.
        append(tmp = SPOW[idxSIGPOW] * SYMPER[idxSYMPER], p, 1259);
        append(tmp2 = division(EsNodB, ten, t), p, 1260);
        append(tmp2 = call(kPow, ten, tmp2), p, 1263);
        // The period is multiplied into the denominator before the single division, the grouping a
        // / (e * t) of computeStdDev. Regrouping could change the last bits of the result.
        append(tmp2 = TsPerSamp * tmp2, p, 1264);
        append(tmp = division(tmp, tmp2, t), p, 1265);
        append(STD[i] = call(kSqrt, tmp), p, 1269);
    } else if (mode == kModeEsNo) {
        NumRef SYMPER = flat(getParamNumRef(kRtpSymbolPeriod));
        NumRef tmp = localNumVar(t, "tmp", 0, p, 1276);
        NumRef tmp2 = localNumVar(t, "tmp2", 0, p, 1277);
        NumRef TsPerSamp = localNumVar(t, "TsPerSamp", numConst(elementPeriod(), t), p, 1279);
        IdxRef idxEsNodB = localIdxVar(sint32T(), "idxEsNodB");
        IdxRef idxSIGPOW = localIdxVar(sint32T(), "idxSIGPOW");
        IdxRef idxSYMPER = localIdxVar(sint32T(), "idxSYMPER");
        appendIndex(idxEsNodB, kRtpLevel, i, 1285);
        appendIndex(idxSIGPOW, kRtpSignalPower, i, 1287);
        appendIndex(idxSYMPER, kRtpSymbolPeriod, i, 1289);
        // Same formula as for Eb/No, but the level is already per symbol, so no bits term is
        // added.
        append(tmp = SPOW[idxSIGPOW] * SYMPER[idxSYMPER], p, 1291);
        append(tmp2 = division(level[idxEsNodB], ten, t), p, 1292);
        append(tmp2 = call(kPow, ten, tmp2), p, 1295);
        append(tmp2 = TsPerSamp * tmp2, p, 1296);
        append(tmp = division(tmp, tmp2, t), p, 1297);
        append(STD[i] = call(kSqrt, tmp), p, 1301);
    } else {
        NumRef tmp = localNumVar(t, "tmp", 0, p, 1307);
        IdxRef idxSNRdB = localIdxVar(sint32T(), "idxSNRdB");
        IdxRef idxSIGPOW = localIdxVar(sint32T(), "idxSIGPOW");
        appendIndex(idxSNRdB, kRtpLevel, i, 1312);
        appendIndex(idxSIGPOW, kRtpSignalPower, i, 1314);
        // An SNR needs neither symbol period nor element period: STD = sqrt(SPOW / 10^(level /
        // 10)). A level of 20 with SPOW 1 gives 1 / 100 and STD 0.1.
        append(tmp = division(level[idxSNRdB], ten, t), p, 1316);
        append(tmp = call(kPow, ten, tmp), p, 1319);
        append(tmp = division(SPOW[idxSIGPOW], tmp, t), p, 1320);
        append(STD[i] = call(kSqrt, tmp), p, 1323);
    }
}

void CGAWGNChan::generateInitializeFcn()
{
    const char* p = kPath;
    const int mode = readNoiseMode(block);
    NumRef STD = flat(getDWorkNumRef(0));
    IdxRef i = localIdxVar(sint32T(), "i");
    NumRef ten = localNumVar(elementType, "ten", numConst(10.0, elementType), p, 1222);
    // The branches below append into this loop body until endCFor, including all that
    // generateDecibelMode emits, so one pass fills STD[i] for one channel.
    beginCFor(i = 0, i < int32Const(numChannels), ++i, p, 1224);
    if (mode == kModeEbNo || mode == kModeEsNo || mode == kModeSnr) {
        generateDecibelMode(mode, i, ten, STD);
    } else if (mode == kModeVariance) {
        NumRef VAR = flat(getParamNumRef(kRtpLevel));
        IdxRef idxFVAR = localIdxVar(sint32T(), "idxFVAR");
        appendIndex(idxFVAR, kRtpLevel, i, 1330);
        append(STD[i] = call(kSqrt, VAR[idxFVAR]), p, 1334);
    } else {
        // In mode 5 the deviation comes from the variance input at each step, so the stored value
        // is only a defined zero that the output function does not read.
        append(STD[i] = numConst(0.0, elementType), p, 1337);
    }
    endCFor(p, 1339);
}

void CGAWGNChan::generateNoiseLoop(const NumRef& y, const NumRef& x, const NumRef& n, const NumRef& scale,
                                   const IdxRef& i, const IdxRef& j, const IdxRef& k, bool divide,
                                   const NumRef& sqrtTwo, int firstLine)
{
    const char* p = kPath;
    (void)i;
    // The index k is neither declared nor reset here: it runs on from the previous channel. With 4
    // elements per channel, channel 0 uses k = 0 to 3 and channel 1 uses 4 to 7.
    beginCFor(j = 0, j < int32Const(frameLength), ++j, p, firstLine);
    // The output element serves as scratch for the scaled noise, and x[k] is read only afterwards,
    // so y must not share storage with x.
    append(y[k] = scale * n[k], p, firstLine + 1);
    // Dividing after the multiplication keeps the rounding of addScaled, which computes (n * s) /
    // d.
    if (divide) append(y[k] = division(y[k], sqrtTwo, elementType), p, firstLine + 4);
    append(y[k] = x[k] + y[k], p, divide ? firstLine + 5 : firstLine + 2);
    append(k = k + int32Const(1), p, divide ? firstLine + 6 : firstLine + 3);
    endCFor(p, divide ? firstLine + 7 : firstLine + 4);
}

void CGAWGNChan::generateOutputFcn()
{
    const char* p = kPath;
    const int mode = readNoiseMode(block);
    const bool real = sysobj::bsGetInputPortComplexSignal(block, 0) != 1;
    NumRef STD = flat(getDWorkNumRef(0));
    NumRef x = flat(getInputNumRef(0));
    NumRef n = flat(getInputNumRef(1));
    NumRef y = flat(getOutputNumRef(0));
    NumRef sqrtVar = localNumVar(elementType, "sqrtVar", 0, p, 1356);
    IdxRef i = localIdxVar(sint32T(), "i", 0, p, 1357);
    IdxRef j = localIdxVar(sint32T(), "j", 0, p, 1358);
    // Set to zero once per step, outside the channel loop, because the noise loops advance it
    // across all channels.
    IdxRef k = localIdxVar(sint32T(), "k", 0, p, 1359);
    NumRef sqrtTwoRef = localNumVar(elementType, "sqrtTwo", numConst(sqrtTwo(), elementType), p, 1361);
    const IdxVal C = int32Const(numChannels);

    if (mode == kModeEbNo || mode == kModeEsNo || mode == kModeSnr || mode == kModeVariance) {
        // This must stay the same condition as the one in addNoise, or generated code and
        // simulation would scale real signals differently.
        const bool divide = real && (mode == kModeEbNo || mode == kModeEsNo);
        const int line = mode <= kModeEsNo ? 1369 : 1382;
        beginCFor(i = 0, i < C, ++i, p, line);
        NumRef s = STD[i];
        generateNoiseLoop(y, x, n, s, i, j, k, divide, sqrtTwoRef, line + 1);
        endCFor(p, mode <= kModeEsNo ? 1378 : 1388);
        return;
    }

    // Mode 5: a negative or NaN variance stops the step at its channel, with
    // the run-time error the simulation raises there.
    NumRef v = flat(getInputNumRef(2));
    // Decided while generating: a one-element variance port serves all channels, a wider one is
    // indexed by channel.
    const bool shared = sysobj::bsGetInputPortWidth(block, 2) == 1;
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), kAgreementCheck, sint32T());
    IdxRef valid = localIdxVar(sint32T(), "valid", 1, p, 1362);
    IdxRef one = localIdxVar(sint32T(), "one", 1, p, 1363);
    beginCFor(i = 0, i < C, ++i, p, 1391);
    const NumRef variance = shared ? v : v[i];
    // The negated comparison also catches NaN, which a test for "less than zero" would let
    // through. The valid flag in front makes the check fire once only, at the first bad channel.
    beginIf((valid == one) && !(variance >= numConst(0.0, elementType)), p, 1392);
    append(valid = int32Const(0), p, 1393);
    append(callIdxVal(check, valid, one), p, 1394);
    endIf(p, 1394);
    // The channel loop itself runs on, but valid never returns to 1, so later channels write
    // nothing. Variances 1, -1, 4 give output for channel 0 only. The index k then stops
    // advancing, which does not matter as it is not used again.
    beginIf(valid == one, p, 1396);
    append(sqrtVar = call(kSqrt, variance), p, shared ? 1398 : 1395);
    generateNoiseLoop(y, x, n, sqrtVar, i, j, k, false, sqrtTwoRef, 1400);
    endIf(p, 1404);
    endCFor(p, 1405);
}
