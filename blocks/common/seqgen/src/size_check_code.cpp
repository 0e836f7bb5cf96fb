/*
 * Emits an if chain whose failing branches come first, so the output size is written only from
 * tested values. The final else stays open for the caller's frame code.
 */
#include "seqgen/size_check_code.h"

namespace seqgen {

namespace {

using ExprH = SIGEMIT::CoreCtx::ExprH;
using IdxRef = SIGEMIT::CoreCtx::IdxRef;

void failCheck(SIGEMIT::CoreCtx& g, const char* path, int line) {
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(g.context(), 2, g.sint32T());
    const IdxRef sChkF = g.localIdxVar(g.sint32T(), "sChkF", 0, path, line + 1);
    // The two locals get 0 and 1, which differ, so the agreement check fails whenever this branch
    // runs.
    const IdxRef sizeChk = g.localIdxVar(g.sint32T(), "sizeChk", 1, path, line + 2);
    g.append(g.callIdxVal(check, sizeChk, sChkF), path, line + 6);
}

}  // namespace

void beginCheckedOutputSize(SIGEMIT::CoreCtx& g, const SIGEMIT::CoreCtx::NumRef& size,
                            const SIGEMIT::CoreCtx::NumRef& maxOutSize, int outputLength, bool twoElements,
                            const char* path, const SizeCheckLines& lines) {
    const ExprH s = size[0];
    // The cast comes before the addition, so a maximum at the top of its integer type cannot wrap.
    // With a maximum of 10 the limit is 11: 10.5 passes and 11 fails.
    const ExprH limit = g.cast(maxOutSize[0], g.doubleT()) + g.constE(1.0);
    const ExprH bufferLimit = g.constE(static_cast<double>(outputLength) + 1.0);
    g.beginIf((((s != s) || (s <= g.constE(-1.0))) || (s >= limit)) || (s >= bufferLimit), path, lines.check);
    failCheck(g, path, lines.check);
    if (twoElements) {
        const ExprH second = size[1];
        // The range is tested positively and then negated, so NaN fails it as well.
        g.beginElseIf(!((second >= g.constE(1.0)) && (second < g.constE(2.0))), path, lines.secondCheck);
        failCheck(g, path, lines.secondCheck);
    }
    g.beginElse(path, lines.valid);
    const fxpModeRounding_tag rounding = g.getNumRoundingMode();
    g.setNumRoundingMode(FXP_ROUND_ZERO);  // the size truncates, as in the simulation
    g.append(g.getOutputDimSizeIdxRef(0, 0) = g.cast(s, g.sint32T()), path, lines.valid + 3);
    // The caller's rounding mode must be back before more code is emitted, or its later casts
    // would truncate too.
    g.setNumRoundingMode(rounding);
    g.append(g.getOutputDimSizeIdxRef(0, 1) = g.idxConst(1, g.sint32T()), path, lines.valid + 5);
}

}  // namespace seqgen
