// LDPCENCODE: the column-toggle pass, the parity computation and the output
// function.
#include "codegen/LDPCENCODE.h"

#include "params/encoder_params.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkparitygen";
constexpr int kAgreementCheck = 2;

}  // namespace

// In the initialisers the names in parentheses are the parameters, which hide the equally named
// members.
LDPCENCODE::LDPCENCODE(void* context, int32_t K, int32_t parityLength, int8_t encodingMethod, bool reorderRows)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), infoLength(K),
      parityLength(parityLength), encodingMethod(encodingMethod), reorderRows(reorderRows)
{
}

void LDPCENCODE::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

// For column j the listed rows are rowIndices[rowStartLoc[j]] onward, columnSum[j] of them: start
// 4 and sum 3 read entries 4, 5 and 6. If x and y are the same vector, a bit toggled by one column
// decides whether a later column acts, which makes the pass a substitution and its direction
// significant.
void LDPCENCODE::emitColumnToggle(const NumRef& x, const NumRef& y, const IdxVal& n, const IdxRef& rowIndices,
                                  const IdxRef& rowStartLoc, const IdxRef& columnSum, const IdxVal& direction)
{
    const char* p = kPath;
    IdxRef colStartIdx = localIdxVar(sint32T(), "colStartIdx", 0, p, __LINE__);
    IdxRef rowIdx = localIdxVar(sint32T(), "rowIdx", 0, p, __LINE__);
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    IdxRef jIdx = localIdxVar(sint32T(), "jIdx", 0, p, __LINE__);
    // This branch is emitted into the generated code, because direction may be a variable there,
    // as encMethod is.
    beginIf(direction == int32Const(1), p, __LINE__);
    append(colStartIdx = 0, p, __LINE__);
    beginElse(p, __LINE__);
    append(colStartIdx = n - int32Const(1), p, __LINE__);
    endIf(p, __LINE__);
    beginCFor(iIdx = 0, iIdx < n, ++iIdx, p, __LINE__);
    beginIf(x[colStartIdx] != int32Const(0), p, __LINE__);
    beginCFor(jIdx = 0, jIdx < columnSum[colStartIdx], ++jIdx, p, __LINE__);
    append(rowIdx = rowIndices[rowStartLoc[colStartIdx] + jIdx], p, __LINE__);
    // Addition modulo 2, valid only while y holds 0 or 1.
    append(y[rowIdx] = int32Const(1) - y[rowIdx], p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);
    append(colStartIdx = colStartIdx + direction, p, __LINE__);
    endCFor(p, __LINE__);
}

void LDPCENCODE::emitParityComputation()
{
    const char* p = kPath;
    // Direction of the last pass. It starts as the method value itself, so 1 runs forward and -1
    // backward; method 0 replaces it with -1 after the pass with L.
    NumRef encMethod = localNumVar(sint32T(), "encMethod", static_cast<int>(encodingMethod), p, __LINE__);
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    const IdxVal K = int32Const(infoLength);
    const IdxVal NK = int32Const(parityLength);
    NumRef u = ref(getDWorkNumRef(kDWorkInput));
    NumRef c = ref(getDWorkNumRef(kDWorkOutput));
    // Reordering needs a separate source vector, as permuting c in place would overwrite bits
    // still to be read. Without it v is c itself and no copy is emitted.
    NumRef v = reorderRows ? ref(getDWorkNumRef(kDWorkReorder)) : c;

    // The toggles accumulate, and the work vector would otherwise still hold the previous step's
    // parity.
    beginCFor(iIdx = 0, iIdx < NK, ++iIdx, p, __LINE__);
    append(v[iIdx] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    emitColumnToggle(u, v, K, param(kRtpARowIndices), param(kRtpARowStartLoc), param(kRtpAColumnSum),
                     int32Const(1));
    // Decided while generating, not in the emitted code: the L parameters are fetched only for
    // method 0.
    if (encodingMethod == 0) {
        emitColumnToggle(v, v, NK, param(kRtpLRowIndices), param(kRtpLRowStartLoc), param(kRtpLColumnSum),
                         int32Const(1));
        append(encMethod = int32Const(-1), p, __LINE__);
    }
    if (reorderRows) {
        IdxRef rowOrder = param(kRtpRowOrder);
        beginCFor(iIdx = 0, iIdx < NK, ++iIdx, p, __LINE__);
        // With rowOrder[0] equal to 2, c[0] takes v[2].
        append(c[iIdx] = v[rowOrder[iIdx]], p, __LINE__);
        endCFor(p, __LINE__);
    }
    emitColumnToggle(c, c, NK, param(kRtpBRowIndices), param(kRtpBRowStartLoc), param(kRtpBColumnSum), encMethod);
}

// The emitted order matters: the parity passes read u, so all information bits must be stored
// first, and the parity part of the output is copied from c only once those passes are done.
void LDPCENCODE::generateOutputFcn()
{
    const char* p = kPath;
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    NumRef in = ref(getInputNumRef(0));
    NumRef out = ref(getOutputNumRef(0));
    NumRef u = ref(getDWorkNumRef(kDWorkInput));
    NumRef c = ref(getDWorkNumRef(kDWorkOutput));
    const IdxVal K = int32Const(infoLength);

    beginCFor(iIdx = 0, iIdx < K, ++iIdx, p, __LINE__);
    NumRef isValid = localNumVar(boolT(), "isValid", 1, p, __LINE__);
    NumRef one = localNumVar(boolT(), "one", 1, p, __LINE__);
    // An input of 2 sets isValid to 0 while one stays 1, so the check receives two differing
    // values.
    beginIf((in[iIdx] != int32Const(0)) && (in[iIdx] != int32Const(1)), p, __LINE__);
    append(isValid = 0, p, __LINE__);
    endIf(p, __LINE__);
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), kAgreementCheck, CG::TypeFactory::targetIntType());
    append(callIdxVal(check, isValid, one), p, __LINE__);
    append(u[iIdx] = in[iIdx], p, __LINE__);
    endCFor(p, __LINE__);

    emitParityComputation();

    beginCFor(iIdx = 0, iIdx < K, ++iIdx, p, __LINE__);
    append(out[iIdx] = u[iIdx], p, __LINE__);
    endCFor(p, __LINE__);
    // With K = 4 and 3 parity bits, iIdx runs from 4 to 6 and reads c[0] to c[2]. The sum is
    // formed in 64 bits so that it cannot overflow before int32Const receives it.
    beginCFor(iIdx = K, iIdx < int32Const(int64_t{infoLength} + parityLength), ++iIdx, p, __LINE__);
    append(out[iIdx] = c[iIdx - K], p, __LINE__);
    endCFor(p, __LINE__);
}
