// ORVCGKSeq: every statement carries the block's source tag and the line
// number given with it here.
#include "codegen/ORVCGKSeq.h"

#include "callbackbridge/bs.h"
#include "params/ks_params.h"
#include "seqgen/size_check_code.h"
#include "velshared/rtp.h"

using namespace kasami;

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcodesetgen";
constexpr int kFmod = 24;

}  // namespace

ORVCGKSeq::ORVCGKSeq(SysObjAdaptorSFun* block, void* context, uint8_t registerLength, double firstIndex,
                     double secondIndex, double shift, bool isVariableSize, bool hasReset, int32_t samplesPerFrame)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(block),
      registerLength(registerLength),
      firstIndex(firstIndex),
      secondIndex(secondIndex),
      shift(shift),
      isVariableSize(isVariableSize),
      hasReset(hasReset),
      samplesPerFrame(samplesPerFrame) {}

void ORVCGKSeq::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnStart] = true;
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// Emits code that loads the register, then steps it while sampling its last stage at two spacings
// to fill vSeq and wSeq. On the way it saves the state reached after `shift` steps, which later
// becomes the starting state. Finally both sequences are rotated so that the frame code can read
// them from index 0.
void ORVCGKSeq::generateStartFcn() {
    const int n = registerLength;
    const KasamiSizes sizes = kasamiSizes(n);
    // register bits and taps: their products are counted by C's integer
    // rules, as bits and not signal values
    const IdxRef shiftReg = ref(getDWorkNumRef(kShiftReg));
    const NumRef shiftRegCopy = ref(getDWorkNumRef(kShiftRegCopy));
    const NumRef vSeq = ref(getDWorkNumRef(kVSeq));
    const NumRef wSeq = ref(getDWorkNumRef(kWSeq));
    const IdxRef polynomial = ref(getParamNumRef(kRtpPolynomial));
    const NumRef iniState = ref(getParamNumRef(kRtpIniState));

    const IdxRef i = localIdxVar(sint32T(), "i");
    const NumRef tmp = localNumVar(uint32T(), "tmp");
    const NumRef numOne = localNumVar(doubleT(), "numOne", 1.0, kPath, 1275);
    // uk counts register steps, while vk and wk hold the last filled index of each sequence. They
    // advance at different rates.
    const IdxRef uk = localIdxVar(uint32T(), "uk", 0, kPath, 1278);
    const IdxRef vk = localIdxVar(uint32T(), "vk", 0, kPath, 1279);
    const IdxRef wk = localIdxVar(uint32T(), "wk", 0, kPath, 1280);
    const IdxRef vPeriod = localIdxVar(uint32T(), "vPeriod", u32(sizes.N), kPath, 1282);
    const IdxRef vDecIdx = localIdxVar(uint32T(), "vDecIdx", u32(sizes.Dv), kPath, 1283);
    const IdxRef wPeriod = localIdxVar(uint32T(), "wPeriod", u32(sizes.W), kPath, 1284);
    const IdxVal last = i32(n - 1);

    // An initial state with one element per stage is copied stage by stage; otherwise its first
    // element fills the whole register.
    if (static_cast<uint8_t>(VELSimCommon::GetRTPNumElements(block, kRtpIniState)) == registerLength) {
        beginCFor(i = 0, i < i32(n), ++i, kPath, 1288);
        append(shiftReg[i] = iniState[i], kPath, 1289);
        endCFor(kPath, 1290);
    } else {
        beginCFor(i = 0, i < i32(n), ++i, kPath, 1292);
        append(shiftReg[i] = iniState[0], kPath, 1293);
        endCFor(kPath, 1294);
    }
    // Entry 0 of both sequences is the output before any step, so the loop only has to fill
    // entries from 1 upwards.
    append(vSeq[vk] = shiftReg[last], kPath, 1299);
    append(wSeq[wk] = shiftReg[last], kPath, 1300);

    const CG::FcnHandle* fmodFcn = CG::IntrinsicFcn::lookup(context(), kFmod, doubleT());
    // Runs until vSeq is full, which takes vDecIdx*(vPeriod - 1) steps and then one closing pass.
    // The snapshot is taken only if `shift` falls within 0 to that step count.
    beginWhile(vk < vPeriod - u32(1), kPath, 1303);
    beginIf(uk == u32(static_cast<int64_t>(shift)), kPath, 1305);
    beginCFor(i = 0, i < i32(n), ++i, kPath, 1306);
    append(shiftRegCopy[i] = shiftReg[i], kPath, 1307);
    endCFor(kPath, 1308);
    endIf(kPath, 1309);
    // The feedback bit is the modulo-2 sum of the tapped stages. Tap i belongs to stage i - 1, so
    // polynomial[0] is not used. It must be computed before the shift, from the old state.
    append(tmp = 0, kPath, 1312);
    beginCFor(i = 1, i <= i32(n), ++i, kPath, 1313);
    append(tmp += polynomial[i] * shiftReg[i - i32(1)], kPath, 1314);
    endCFor(kPath, 1315);
    append(tmp %= u32(2), kPath, 1316);
    // Step 0 is skipped because its sample was stored ahead of the loop, and the remainder tests
    // below would match it again.
    beginIf(uk > u32(0), kPath, 1319);
    // The remainder is 1 exactly when uk is a multiple of vDecIdx: with a spacing of 5, uk = 5
    // gives fmod(6, 5) = 1, and the next match is uk = 10.
    beginIf(callNumVal(fmodFcn, uk + u32(1), vDecIdx) == numOne, kPath, 1321);
    append(vSeq[vk + u32(1)] = shiftReg[last], kPath, 1322);
    append(vk = vk + u32(1), kPath, 1323);
    endIf(kPath, 1324);
    // wSeq fills up on its own count while the loop continues for vSeq; without this test the
    // later samples would be written past its end.
    beginIf(wk != wPeriod - u32(1), kPath, 1327);
    // The spacing is wPeriod + 2, so a period of 3 takes samples at uk = 5 and 10, which completes
    // entries 1 and 2.
    beginIf(callNumVal(fmodFcn, uk + u32(1), wPeriod + u32(2)) == numOne, kPath, 1328);
    append(wSeq[wk + u32(1)] = shiftReg[last], kPath, 1329);
    append(wk += u32(1), kPath, 1330);
    endIf(kPath, 1331);
    endIf(kPath, 1332);
    endIf(kPath, 1333);
    // Counting down reads each stage before it is overwritten; counting up would spread stage 0
    // through the register.
    beginCFor(i = i32(n - 1), i > i32(0), --i, kPath, 1336);
    append(shiftReg[i] = shiftReg[i - i32(1)], kPath, 1337);
    endCFor(kPath, 1338);
    append(shiftReg[0] = tmp, kPath, 1339);
    append(uk += u32(1), kPath, 1342);
    endWhile(kPath, 1344);

    // Filling the sequences has moved the register far beyond the wanted position, so the snapshot
    // is put back. The copy itself stays intact as the source for the initialize function and for
    // resets.
    beginCFor(i = 0, i < i32(n), ++i, kPath, 1347);
    append(shiftReg[i] = shiftRegCopy[i], kPath, 1348);
    endCFor(kPath, 1349);
    // The rotation counts are reduced here, while generating: the stored
    // sequences are periodic, so the generated start never loops more than
    // one period per sequence.
    emitRotation(vSeq, i, vk, tmp, rotationCount(shift, firstIndex, sizes.N), vPeriod, 1357);
    // The fill positions vk and wk are no longer needed and serve as inner loop counters of the
    // rotations.
    emitRotation(wSeq, i, wk, tmp, rotationCount(shift, secondIndex, sizes.W), wPeriod, 1371);
}

// Emits `count` passes that each move the sequence one place: [a, b, c] with count 1 becomes [b,
// c, a]. A count of 0 leaves a loop that does not execute. The statements use seven consecutive
// line tags from firstLine.
void ORVCGKSeq::emitRotation(const NumRef& seq, const IdxRef& i, const IdxRef& k, const NumRef& tmp, uint32_t count,
                             const IdxVal& length, int firstLine) {
    beginCFor(i = 0, i < i32(count), ++i, kPath, firstLine);
    // The first element is saved before the move overwrites it, then goes to the end.
    append(tmp = seq[0], kPath, firstLine + 1);
    beginCFor(k = 0, k < length - u32(1), ++k, kPath, firstLine + 2);
    append(seq[k] = seq[k + u32(1)], kPath, firstLine + 3);
    endCFor(kPath, firstLine + 4);
    append(seq[length - u32(1)] = tmp, kPath, firstLine + 5);
    endCFor(kPath, firstLine + 6);
}

// Same effect as emitReload, but with an unsigned index of its own and separate line tags; a
// change to the reset state belongs in both.
void ORVCGKSeq::generateInitializeFcn() {
    const IdxRef i = localIdxVar(uint32T(), "i");
    const NumRef shiftReg = ref(getDWorkNumRef(kShiftReg));
    const NumRef shiftRegCopy = ref(getDWorkNumRef(kShiftRegCopy));
    beginCFor(i = 0, i < u32(registerLength), ++i, kPath, 1396);
    append(shiftReg[i] = shiftRegCopy[i], kPath, 1398);
    endCFor(kPath, 1399);
    append(ref(getDWorkIdxRef(kVSeqIdx))[0] = 0, kPath, 1402);
    append(ref(getDWorkIdxRef(kWSeqIdx))[0] = 0, kPath, 1403);
}

// Only a reference input sets the size here. With a size input, the output function sets it after
// checking the values.
void ORVCGKSeq::generateOutputDimsFcn() {
    if (!isVariableSize || hasSizeInput(block)) return;
    const IdxRef inDim0 = localIdxVar(sint32T(), "inDim0");
    append(inDim0 = getInputDimSizeIdxRef(0, 0), kPath, 1413);
    append(getOutputDimSizeIdxRef(0, 0) = inDim0, kPath, 1416);
    append(getOutputDimSizeIdxRef(0, 1) = i32(1), kPath, 1420);
}

void ORVCGKSeq::generateOutputFcn() {
    if (isVariableSize && hasSizeInput(block)) {
        emitSizeChecksAndFrame();
    } else {
        emitKasamiFrame();
    }
}

// A failing size calls the agreement check at its own line; the step then
// sets no size and writes no frame.
void ORVCGKSeq::emitSizeChecksAndFrame() {
    seqgen::beginCheckedOutputSize(*this, ref(getInputNumRef(0)), ref(getParamNumRef(kRtpMaxOutSize)),
                                   sysobj::bsGetOutputPortWidth(block, 0), sysobj::bsGetInputPortWidth(block, 0) == 2,
                                   kPath, {1574, 1582, 1591});
    emitKasamiFrame();
    // Closes the condition opened inside beginCheckedOutputSize, so the whole frame is nested
    // under the passed checks.
    endIf(kPath, 1599);
}

// Uses the caller's index variable, so it must not be emitted inside a loop that is still counting
// with `i`.
void ORVCGKSeq::emitReload(const IdxRef& i, int firstLine) {
    const NumRef shiftReg = ref(getDWorkNumRef(kShiftReg));
    const NumRef shiftRegCopy = ref(getDWorkNumRef(kShiftRegCopy));
    beginCFor(i = 0, i < i32(registerLength), ++i, kPath, firstLine);
    append(shiftReg[i] = shiftRegCopy[i], kPath, firstLine + 1);
    endCFor(kPath, firstLine + 2);
    append(ref(getDWorkIdxRef(kVSeqIdx))[0] = 0, kPath, firstLine + 4);
    append(ref(getDWorkIdxRef(kWSeqIdx))[0] = 0, kPath, firstLine + 5);
}

// Emits the frame loop. For each chip the order is: reset, feedback bit, read positions, output,
// register shift. The state lives in work vectors, so a frame continues where the previous one
// stopped.
void ORVCGKSeq::emitKasamiFrame() {
    const int n = registerLength;
    const KasamiSizes sizes = kasamiSizes(n);
    // register bits and taps, as in the start function
    const IdxRef shiftReg = ref(getDWorkNumRef(kShiftReg));
    const NumRef vSeq = ref(getDWorkNumRef(kVSeq));
    const NumRef wSeq = ref(getDWorkNumRef(kWSeq));
    const IdxRef vSeqIdx = ref(getDWorkIdxRef(kVSeqIdx));
    const IdxRef wSeqIdx = ref(getDWorkIdxRef(kWSeqIdx));
    const IdxRef polynomial = ref(getParamNumRef(kRtpPolynomial));
    const NumRef out = ref(getOutputNumRef(0));

    // The index is a signed 8-bit variable, so the loop up to and including n ends only while n is
    // below 127.
    const IdxRef i = localIdxVar(sint8T(), "i");
    const NumRef tmp = localNumVar(CG::TypeFactory::intT(false, 8), "tmp");
    const IdxRef j = localIdxVar(sint32T(), "j", 0, kPath, 1442);
    const IdxRef tmp2 = localIdxVar(uint32T(), "tmp2");
    const IdxRef tmp3 = localIdxVar(uint32T(), "tmp3");
    const IdxRef vPeriod = localIdxVar(uint32T(), "vPeriod", u32(sizes.N), kPath, 1446);
    const IdxRef wPeriod = localIdxVar(uint32T(), "wPeriod", u32(sizes.W), kPath, 1447);
    const IdxRef outLen = localIdxVar(sint32T(), "outLen");
    if (isVariableSize) {
        append(outLen = getOutputDimSizeIdxRef(0, 0), kPath, 1456);
    } else {
        append(outLen = i32(samplesPerFrame), kPath, 1458);
    }
    const int resetPort = getResetPortIndex(block);
    // Zero stands for no reset port, and then neither of the reset tests below is emitted.
    const int resetWidth = hasReset ? sysobj::bsGetInputPortWidth(block, resetPort) : 0;
    // A scalar reset is tested once ahead of the frame; a wider one is tested per chip inside the
    // loop.
    if (resetWidth == 1) {
        beginIf(ref(getInputNumRef(resetPort))[0] != constE(0.0), kPath, 1469);
        emitReload(i, 1471);
        endIf(kPath, 1477);
    }
    const IdxVal last = i32(n - 1);
    beginCFor(j = 0, j < outLen, ++j, kPath, 1482);
    append(out[j] = 0, kPath, 1484);
    if (resetWidth > 1) {
        // Reads reset element j, so the reset input must have at least as many elements as the
        // frame. The reload comes before chip j is formed and therefore already affects it.
        beginIf(ref(getInputNumRef(resetPort))[j] != constE(0.0), kPath, 1492);
        emitReload(i, 1494);
        endIf(kPath, 1500);
    }
    append(tmp = 0, kPath, 1504);
    beginCFor(i = 1, i <= idxConst(n, sint8T()), ++i, kPath, 1505);
    append(tmp += polynomial[i] * shiftReg[i - idxConst(1, sint8T())], kPath, 1506);
    endCFor(kPath, 1507);
    append(tmp %= u32(2), kPath, 1508);
    // The stored position can equal the period after the last increment, so it is wrapped before
    // use. With a period of 15, a stored 15 becomes 0, entry 0 is read, and 1 is stored for the
    // next chip.
    append(tmp2 = vSeqIdx[0], kPath, 1511);
    beginIf(tmp2 > vPeriod - u32(1), kPath, 1512);
    append(tmp2 -= vPeriod, kPath, 1513);
    append(vSeqIdx[0] = tmp2, kPath, 1514);
    endIf(kPath, 1515);
    append(vSeqIdx[0] += u32(1), kPath, 1516);
    append(tmp3 = wSeqIdx[0], kPath, 1519);
    beginIf(tmp3 > wPeriod - u32(1), kPath, 1520);
    // wSeq wraps by its own period, so the two positions drift apart and need separate state.
    append(tmp3 -= wPeriod, kPath, 1521);
    append(wSeqIdx[0] = tmp3, kPath, 1522);
    endIf(kPath, 1523);
    append(wSeqIdx[0] += u32(1), kPath, 1524);

    const double k = firstIndex, m = secondIndex;
    // the chips summed modulo 2 by C's integer rules (a value's sum would
    // be a binary-point one, which takes no remainder)
    const IdxVal uu = shiftReg[last];
    const IdxVal vv = vSeq[tmp2];
    const IdxVal ww = wSeq[tmp3];
    const IdxVal two = u32(2);
    // The indices pick one expression during generation. A first index of -2 leaves out v, -1
    // leaves out u, and a second index of -1 leaves out w. Non-negative values do not appear in
    // the sum, because the start function has already rotated the sequences by them. Any other
    // combination keeps the chip at 0.
    if (k == -2.0 && m == -1.0) {
        append(out[j] = uu, kPath, 1529);
    } else if (k == -1.0 && m == -1.0) {
        append(out[j] = vv, kPath, 1533);
    } else if (k >= 0.0 && m == -1.0) {
        append(out[j] = (uu + vv) % two, kPath, 1538);
    } else if (k == -2.0 && m >= 0.0) {
        append(out[j] = (uu + ww) % two, kPath, 1543);
    } else if (k == -1.0 && m >= 0.0) {
        append(out[j] = (vv + ww) % two, kPath, 1547);
    } else if (k >= 0.0 && m >= 0.0) {
        // Three set bits sum to 3, and 3 % 2 gives a chip of 1.
        append(out[j] = (uu + vv + ww) % two, kPath, 1551);
    }
    // The shift follows the output, because the chip uses the last stage as it was before this
    // step.
    beginCFor(i = idxConst(n - 1, sint8T()), i > idxConst(0, sint8T()), --i, kPath, 1555);
    append(shiftReg[i] = shiftReg[i - idxConst(1, sint8T())], kPath, 1556);
    endCFor(kPath, 1557);
    append(shiftReg[0] = tmp, kPath, 1558);
    endCFor(kPath, 1560);
}
