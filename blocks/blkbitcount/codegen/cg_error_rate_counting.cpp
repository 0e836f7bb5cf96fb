// CGErrorRateCal: the per-position comparison, the totals, the output and
// the stop request.
#include "codegen/CGErrorRateCal.h"

#include "params/error_rate_params.h"

namespace {

// Emits the loop that delays the transmitted input, compares it with the received one and adds up
// the result. Samples of input 0 pass through a circular buffer whose index persists between
// steps, so the delay runs on across step boundaries. Positions first use up the start delay;
// after that only flagged ones count. The step's counts are collected in locals, added to the
// stored totals after the loop, and from there feed the output and the stop condition. The
// selection flags must be ready before this code runs.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkbitcount";

}  // namespace

void CGErrorRateCal::generateCountingLoop() {
    const IdxRef width = localIdxVar(sint32T(), "width");
    const IdxRef isTxScalar = localIdxVar(boolT(), "isTxScalar");
    const IdxRef isRxScalar = localIdxVar(boolT(), "isRxScalar");
    const IdxVal one = int32Const(1);
    if (settings.varSize) {
        const IdxRef width1 = localIdxVar(sint32T(), "width1");
        const IdxRef width2 = localIdxVar(sint32T(), "width2");
        append(width1 = getInputDimSizeIdxRef(0, 0), kPath, 1476);
        append(width2 = getInputDimSizeIdxRef(1, 0), kPath, 1477);
        // The two scalar tests are separate because both widths can be 1; width is then 1 and both
        // flags are set.
        beginIf(width1 == one, kPath, 1478);
        append(width = width2, kPath, 1479);
        append(isTxScalar = 1, kPath, 1480);
        beginElse(kPath, 1481);
        append(width = width1, kPath, 1482);
        append(isTxScalar = 0, kPath, 1483);
        endIf(kPath, 1484);
        beginIf(width2 == one, kPath, 1485);
        append(isRxScalar = 1, kPath, 1486);
        beginElse(kPath, 1487);
        append(isRxScalar = 0, kPath, 1488);
        endIf(kPath, 1489);
    } else {
        append(width = int32Const(settings.maxWidth), kPath, 1491);
        append(isTxScalar = settings.txScalar ? 1 : 0, kPath, 1492);
        append(isRxScalar = settings.rxScalar ? 1 : 0, kPath, 1493);
    }

    const NumRef tx = ref(getInputNumRef(0));
    const NumRef rx = ref(getInputNumRef(1));
    const NumRef out = ref(getOutputNumRef(0));
    const NumRef txBuff = ref(getDWorkNumRef(kDWorkTxBuffer));
    const NumRef useFrame = ref(getDWorkNumRef(kDWorkUseFrame));
    const IdxRef curTx = getDWorkIdxRef(kDWorkCurTx);
    const IdxRef stDelay = getDWorkIdxRef(kDWorkStartDelay);
    const NumRef errors = getDWorkNumRef(kDWorkErrors);
    const NumRef symbols = getDWorkNumRef(kDWorkSymbols);
    const NumRef err = localNumVar(doubleT(), "err", 0, kPath, 1506);
    const NumRef sym = localNumVar(doubleT(), "sym", 0, kPath, 1507);
    const NumRef ratio = localNumVar(doubleT(), "ratio", 0, kPath, 1508);
    const IdxRef idx = localIdxVar(sint32T(), "idx");

    beginCFor(idx = 0, idx < width, ++idx, kPath, 1512);
    const NumRef curFr = localNumVar(matrixBaseT(useFrame), "cur_fr");
    const IdxRef txIdx = localIdxVar(sint32T(), "txIdx", curTx, kPath, 1516);
    // Variable-size inputs need the scalar choice in the emitted code, on every step. For fixed
    // sizes it is settled here and only one assignment is emitted. The write happens for
    // unselected and start-delay positions too, otherwise the delay would be off by the samples
    // left out.
    if (settings.varSize) {
        beginIf(isTxScalar, kPath, 1519);
        append(txBuff[txIdx] = tx[0], kPath, 1520);
        beginElse(kPath, 1521);
        append(txBuff[txIdx] = tx[idx], kPath, 1522);
        endIf(kPath, 1523);
    } else if (settings.txScalar) {
        append(txBuff[txIdx] = tx[0], kPath, 1526);
    } else {
        append(txBuff[txIdx] = tx[idx], kPath, 1528);
    }
    append(curFr = useFrame[idx], kPath, 1531);
    // The index runs from 0 to rxDelay, so after the advance it points at the oldest sample, the
    // one written rxDelay positions earlier. With rxDelay 2, position 2 writes slot 2, wraps to 0
    // and is compared with the sample of position 0. With rxDelay 0 the index stays 0 and the
    // sample just written is used.
    beginIf(curTx == int32Const(settings.rxDelay), kPath, 1535);
    append(curTx = 0, kPath, 1536);
    beginElse(kPath, 1537);
    append(curTx = curTx + one, kPath, 1538);
    endIf(kPath, 1539);
    // Selected or not, a position uses up one unit of the start delay, and the counter stops at
    // the limit. With startDelay 3 and width 2, the first position that can count is the second
    // one of step two.
    beginIf(stDelay < int32Const(settings.startDelay), kPath, 1542);
    append(stDelay = stDelay + one, kPath, 1543);
    beginElseIf(curFr == constE(1.0), kPath, 1544);
    const NumRef ru = localNumVar(matrixBaseT(rx), "ru");
    if (settings.varSize) {
        beginIf(isRxScalar, kPath, 1551);
        append(ru = rx[0], kPath, 1552);
        beginElse(kPath, 1553);
        append(ru = rx[idx], kPath, 1554);
        endIf(kPath, 1555);
    } else if (settings.rxScalar) {
        append(ru = rx[0], kPath, 1558);
    } else {
        append(ru = rx[idx], kPath, 1560);
    }
    append(sym = sym + constE(1.0), kPath, 1563);
    // Relies on curTx having been advanced already; before that it would pick the newest sample
    // instead of the delayed one.
    beginIf(txBuff[curTx] != ru, kPath, 1565);
    append(err += constE(1.0), kPath, 1566);
    endIf(kPath, 1567);
    endIf(kPath, 1568);
    endCFor(kPath, 1569);

    append(symbols += sym, kPath, 1572);
    append(errors += err, kPath, 1573);
    // Until a symbol has been counted the ratio keeps its initial 0, which avoids dividing by zero
    // during the start delay. With 1 error in 4 symbols it is 0.25.
    beginIf(symbols > constE(0.0), kPath, 1575);
    append(ratio = division(errors, symbols, doubleT()), kPath, 1576);
    endIf(kPath, 1577);
    append(out[0] = ratio, kPath, 1580);
    append(out[1] = errors, kPath, 1581);
    append(out[2] = symbols, kPath, 1582);
    // Comes after the totals and the output, so the step that reaches a target still delivers its
    // own result.
    if (settings.stopOnLimit) emitStopRequest();
}

// A target without elements sets no limit, as in the simulation; a zero
// target none either.
void CGErrorRateCal::emitStopRequest() {
    // Without this return, condition would reach the emitted test unset.
    if (settings.numErrEmpty && settings.maxBitsEmpty) return;
    const NumRef errors = getDWorkNumRef(kDWorkErrors);
    const NumRef symbols = getDWorkNumRef(kDWorkSymbols);
    const ExprH zero = constE(0.0);
    ExprH condition;
    if (!settings.numErrEmpty) {
        const NumRef numErr = ref(getParamNumRef(kRtpNumErr));
        // The test is >= because one step can add several errors: with a target of 100 the total
        // may go from 98 to 101.
        condition = (errors >= numErr[0]) && (numErr[0] != zero);
    }
    if (!settings.maxBitsEmpty) {
        const NumRef maxBits = ref(getParamNumRef(kRtpMaxBits));
        const ExprH reached = (symbols >= maxBits[0]) && (maxBits[0] != zero);
        // Either target is enough to stop. The combined form is used only when the error part
        // above has been built.
        condition = settings.numErrEmpty ? reached : (condition || reached);
    }
    const CG::FcnHandle* stop = createQebFcn("RTMSetStopRequested", 1, nullptr);
    beginIf(condition, kPath, 1593);
    append(callIdxVal(stop, idxConst(1, qebIntegerT())), kPath, 1594);
    endIf(kPath, 1595);
}
