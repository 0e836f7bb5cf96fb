// ORVCG_POLES_OR_ZEROS: the output code of the symmetric and antisymmetric
// FIR, on both paths. L coefficients, a ring of S = L-1 past inputs per
// channel and one circular index for all channels; each coefficient pair
// multiplies the tap sum x(n-p) + x(n-(L-1-p)) (a difference when
// antisymmetric) once, and an odd L adds its middle tap.
#include "callbackbridge/bs.h"
#include "codegen/ORVCG_POLES_OR_ZEROS.h"
#include "codegen/tap_sum_width_error.h"
#include "diffeq/filter_params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

// The pair is summed in the tap-sum format, as the filter object sums it:
// under the accumulator type a pair too large for the accumulator would be
// saturated or wrapped there before it reached the tap sum.
void ORVCG_POLES_OR_ZEROS::emitTapSumPairTerm(const NumRef& tapsum, const NumRef& states, const IdxRef& base,
                                              const IdxRef& offset, bool symmetric) {
    setDefaultAccumType(getOrvBlock().getTypeForDataTypeId(tapSumTypeId, 1, false));
    try {
        if (symmetric) {
            append(tapsum += states[base + offset], kPath, __LINE__);
        } else {
            append(tapsum -= states[base + offset], kPath, __LINE__);
        }
    } catch (const CG::FixptWidthError& e) {
        throw TapSumWidthError(e.bits(), tapSumTypeId);
    }
    setDefaultAccumType(accumRealType);
}

void ORVCG_POLES_OR_ZEROS::emitFirSymmetricOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                                  const NumRef& coeffs) {
    const int32_t L = coeffsFromDialog(block) ? VELSimCommon::GetRTPNumElements(block, 1)
                                              : sysobj::bsGetInputPortWidth(block, 1);
    const int32_t S = L - 1;
    const bool odd = L % 2 == 1;
    const int32_t nInner = odd ? ((L - 1) >> 1) - 1 : (L - 2) >> 1;
    const bool symmetric = structure == kSymmetric;
    const CG::Type* tapSumType =
        getOrvBlock().getTypeForDataTypeId(tapSumTypeId, 1, VELSimCommon::isInputComplex(block, 0));

    const NumRef accum = localNumVar(accumType, "accum");
    const NumRef tapsum = localNumVar(tapSumType, "tapsum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, kPath, __LINE__);
    const IdxRef dataIdx = localIdxVar(sint32T(), "dataIdx", 0, kPath, __LINE__);
    const IdxRef idxN = localIdxVar(sint32T(), "idxN");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef circ = getDWorkIdxRef(1);
    setDefaultProdType(prodType);
    setDefaultAccumType(accumRealType);  // the pair terms switch to the tap-sum type and back

    auto wrap = [&](int line) {
        beginIf(dataIdx >= S, kPath, line);
        append(dataIdx -= S, kPath, line);
        endIf(kPath, line);
    };

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    append(cfIdx = 0, kPath, __LINE__);
    append(idxN = circ, kPath, __LINE__);
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx");
    append(memIdx = k * S, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    append(cfIdx = 0, kPath, __LINE__);
    append(tapsum = input[ioIdx], kPath, __LINE__);
    append(dataIdx = (idxN - 1) + S, kPath, __LINE__);
    wrap(__LINE__);
    emitTapSumPairTerm(tapsum, states, memIdx, dataIdx, symmetric);
    append(accum = tapsum * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    beginCFor(j = 0, j < nInner, ++j, kPath, __LINE__);
    append(dataIdx = j + idxN, kPath, __LINE__);
    wrap(__LINE__);
    append(tapsum = states[memIdx + dataIdx], kPath, __LINE__);
    append(dataIdx += S - 2 * (j + 1), kPath, __LINE__);
    wrap(__LINE__);
    emitTapSumPairTerm(tapsum, states, memIdx, dataIdx, symmetric);
    append(accum += tapsum * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    if (odd) {
        append(dataIdx = j + idxN, kPath, __LINE__);
        wrap(__LINE__);
        append(accum += states[memIdx + dataIdx] * coeffs[cfIdx], kPath, __LINE__);
        append(++cfIdx, kPath, __LINE__);
    }
    append(--idxN, kPath, __LINE__);
    beginIf(idxN < 0, kPath, __LINE__);
    append(idxN = S - 1, kPath, __LINE__);
    endIf(kPath, __LINE__);
    append(states[memIdx + idxN] = input[ioIdx], kPath, __LINE__);
    append(output[ioIdx] = accum, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(circ = idxN, kPath, __LINE__);
}
