// CGErrorRateCal: the initialize function and the checks, reset and flags
// of the output function. Every statement carries the block's source tag
// and the line number given with it here.
#include "codegen/CGErrorRateCal.h"

#include "params/error_rate_params.h"

namespace {

// Builds the emitted code around the per-position count, with the selection flags in the block's
// work memory as the link: the initialize function fills them once for modes 1 and 2, while mode 3
// rebuilds them in the output function. The begin methods emit a test and leave its passing branch
// open, so whatever is appended afterwards runs only when the test passes. generateOutputFcn nests
// these branches, places the counting code innermost and then closes them. Calls here append
// statements in emission order, so moving a call moves the emitted code.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkbitcount";

}  // namespace

CGErrorRateCal::CGErrorRateCal(SysObjAdaptorSFun* block, void* context, const Settings& settings)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(block),
      settings(settings) {}

void CGErrorRateCal::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// Emits only the call. Skipping the rest of the step is up to the caller, which has to put the
// remaining code in a branch that a failure does not enter.
void CGErrorRateCal::callCheck(const ExprH& value, const ExprH& expected, int line) {
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), 2, sint32T());
    append(callIdxVal(check, value, expected), kPath, line);
}

void CGErrorRateCal::generateInitializeFcn() {
    append(getDWorkNumRef(kDWorkErrors) = 0, kPath, 1420);
    append(getDWorkNumRef(kDWorkSymbols) = 0, kPath, 1421);
    append(getDWorkNumRef(kDWorkStartDelay) = 0, kPath, 1425);
    append(getDWorkNumRef(kDWorkCurTx) = 0, kPath, 1428);
    // Mode 3 takes its flags from input 2, so beginPortSelection writes them on every step before
    // they are read.
    if (settings.mode == kModePortSelection) return;

    const IdxRef i = localIdxVar(sint32T(), "i");
    const NumRef useFrame = ref(getDWorkNumRef(kDWorkUseFrame));
    const IdxVal maxWidth = int32Const(settings.maxWidth);
    if (settings.mode == kModeFrame) {
        beginCFor(i = 0, i < maxWidth, ++i, kPath, 1439);
        append(useFrame[i] = 1, kPath, 1440);
        endCFor(kPath, 1441);
        return;
    }
    // Clearing comes first because the loop below only sets flags. A position listed twice just
    // sets the same flag again.
    beginCFor(i = 0, i < maxWidth, ++i, kPath, 1444);
    append(useFrame[i] = 0, kPath, 1445);
    endCFor(kPath, 1446);
    const IdxRef sIdx = localIdxVar(sint32T(), "sIdx");
    const NumRef sel = subframe();
    // The generator refused positions above the maximum width; the write
    // is guarded all the same, tested on the double before it converts.
    beginCFor(i = 0, i < int32Const(settings.numSelected), ++i, kPath, 1456);
    // With maxWidth 4 the accepted range is 1.0 up to but not including 5.0: 4.7 converts to 4 and
    // marks flag 3, while 0.5 and 5.0 are skipped.
    beginIf((sel[i] >= constE(1.0)) && (sel[i] < constE(settings.maxWidth + 1.0)), kPath, 1458);
    append(sIdx = cast(sel[i], sint32T()), kPath, 1457);
    append(useFrame[sIdx - int32Const(1)] = 1, kPath, 1459);
    endIf(kPath, 1460);
    endCFor(kPath, 1461);
}

void CGErrorRateCal::generateOutputFcn() {
    const IdxRef width = localIdxVar(sint32T(), "width");
    // Counts the branches left open by the begin methods, so that exactly as many endIf calls
    // follow the counting code. A new begin method of this kind needs its own increment, or the
    // emitted blocks no longer balance.
    int openChecks = 0;
    if (settings.varSize) {
        beginVariableWidthCheck(width);
        ++openChecks;
        if (settings.mode == kModeDialogSelection) {
            beginDialogSelectionCheck(width);
            ++openChecks;
        }
    } else {
        append(width = int32Const(settings.maxWidth), kPath, 1640);
    }
    // The reset sits inside the width checks but before the mode 3 check: a step with disagreeing
    // widths does not clear the totals, while one with a bad position on input 2 still does.
    if (settings.hasResetPort) emitReset();
    if (settings.mode == kModePortSelection) {
        beginPortSelection(width);
        ++openChecks;
    }
    generateCountingLoop();
    for (; openChecks > 0; --openChecks) endIf(kPath, 1600);
}

void CGErrorRateCal::beginVariableWidthCheck(const IdxRef& width) {
    const IdxRef width1 = localIdxVar(sint32T(), "width1");
    const IdxRef width2 = localIdxVar(sint32T(), "width2");
    append(width1 = getInputDimSizeIdxRef(0, 0), kPath, 1606);
    append(width2 = getInputDimSizeIdxRef(1, 0), kPath, 1607);
    const IdxVal one = int32Const(1);
    // A width of 1 agrees with any other, since that input is a scalar compared with every
    // position. Widths 4 and 1 pass with width 4, 1 and 4 likewise, but 4 and 3 fail.
    beginIf((width1 != one) && (width2 != one) && (width1 != width2), kPath, 1613);
    callCheck(width1, width2, 1614);
    beginElse(kPath, 1615);
    beginIf(width1 == one, kPath, 1617);
    append(width = width2, kPath, 1618);
    beginElse(kPath, 1619);
    append(width = width1, kPath, 1620);
    endIf(kPath, 1621);
}

void CGErrorRateCal::beginDialogSelectionCheck(const IdxRef& width) {
    const IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, 1624);
    const IdxRef sIdx = localIdxVar(sint32T(), "sIdx");
    const NumRef sel = subframe();
    const IdxRef checkFlag = localIdxVar(sint32T(), "checkFlag", zero, kPath, 1631);
    // trunc(position) > width, without converting the position.
    beginCFor(sIdx = 0, sIdx < int32Const(settings.numSelected), ++sIdx, kPath, 1632);
    // With width 4, position 4.5 passes because it truncates to 4, and 5.0 fails.
    beginIf(sel[sIdx] >= cast(width, doubleT()) + constE(1.0), kPath, 1633);
    append(checkFlag = 1, kPath, 1634);
    endIf(kPath, 1635);
    endCFor(kPath, 1637);
    // Runs after the loop, so several bad positions lead to one call. It is emitted outside any
    // test and receives 0 against 0 when all positions pass.
    callCheck(checkFlag, zero, 1636);
    beginIf(checkFlag == zero, kPath, 1638);
}

void CGErrorRateCal::emitReset() {
    const NumRef rst = ref(getInputNumRef(resetPortIndex(settings.mode)));
    // Only the two totals restart. The buffer index and the start-delay counter keep their values,
    // so the delay line stays aligned and the start delay is not served again.
    beginIf(rst[0] != constE(0.0), kPath, 1658);
    append(getDWorkNumRef(kDWorkErrors) = 0, kPath, 1659);
    append(getDWorkNumRef(kDWorkSymbols) = 0, kPath, 1660);
    endIf(kPath, 1661);
}

void CGErrorRateCal::beginPortSelection(const IdxRef& width) {
    const NumRef useFrame = ref(getDWorkNumRef(kDWorkUseFrame));
    const IdxRef idx = localIdxVar(sint32T(), "idx");
    // Clearing up to the current width is enough, because the counting loop reads no flag beyond
    // it.
    beginCFor(idx = 0, idx < width, ++idx, kPath, 1668);
    append(useFrame[idx] = 0, kPath, 1669);
    endCFor(kPath, 1670);

    const IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, 1672);
    const IdxRef sIdx = localIdxVar(sint32T(), "s_idx");
    const IdxRef checkFlag = localIdxVar(sint32T(), "checkFlag", zero, kPath, 1679);
    const NumRef sel = ref(getInputNumRef(2));
    const IdxVal one = int32Const(1);
    // The simulation's test on trunc(position): NaN, below 0 or above the
    // width fails; only a passing position is converted and marked.
    const ExprH p = sel[idx];
    // p is an expression, not a stored value: it stands for the element at the current idx
    // wherever the loop body uses it.
    beginCFor(idx = 0, idx < int32Const(settings.selPortWidth), ++idx, kPath, 1675);
    beginIf((p != p) || (p <= constE(-1.0)) || (p >= cast(width, doubleT()) + constE(1.0)), kPath, 1680);
    append(checkFlag = 1, kPath, 1681);
    beginElse(kPath, 1682);
    append(sIdx = cast(p, sint32T()), kPath, 1676);
    // Position 0, including fractions such as -0.5 that truncate to 0, is valid but selects
    // nothing. Position 3 marks flag 2.
    beginIf(sIdx >= one, kPath, 1688);
    append(sIdx = sIdx - one, kPath, 1689);
    append(useFrame[sIdx] = 1, kPath, 1690);
    endIf(kPath, 1691);
    endIf(kPath, 1691);
    endCFor(kPath, 1692);
    callCheck(checkFlag, zero, 1686);
    beginIf(checkFlag == zero, kPath, 1693);
}
