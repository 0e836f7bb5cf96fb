/*
 * Checks that the dialog's degree list and row list fit N, M, E and G, and words the errors when
 * they do not. parityDescriptionFits works from sizes to contents: the scalars, the length and
 * sums of the degree list, then the length and values of the row list. Each list's length is
 * confirmed before its elements are read by index. The first broken rule goes through
 * refuseParityDescription, or a separate size error, and ends the check.
 */
#include "params/parity_description.h"

#include <cstdint>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/velshared.h"
#include "params/decoder_params.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

// The cast drops any fraction and is defined only for values that fit, so it relies on the field
// checks having run first.
int64_t element(const yxArray_tag* a, std::size_t i) {
    return static_cast<int64_t>(yxGetRealElementAsDouble(a, i));
}

}  // namespace

const char* parityFieldName(int index) {
    switch (index) {
        case kParamEdges: return "E, number of edges";
        case kParamDegreeGroups: return "G, number of (count, degree) pairs";
        case kParamDegList: return "DegList";
        case kParamRowIndices: return "RowIndicesList";
        case kParamEarlyStop: return "Early stop";
        case kParamParityOutput: return "Parity-check output";
        case kParamOutputLength: return "Output length";
        case kParamIterationOutput: return "Iteration-count output";
        default: return "";
    }
}

// Parameters with a message fragment use it, and the rest fall back to parityFieldName. A
// parameter known to neither is given an empty field name.
std::string parityParamName(int index) {
    switch (index) {
        case kParamMaxIterations: return VELSimCommon::dspParamField(index, fragment::mapBlkNumberOfIterations());
        case kParamBlockLength: return VELSimCommon::dspParamField(index, fragment::mapBlkBlockLength());
        case kParamParityChecks: return VELSimCommon::dspParamField(index, fragment::mapBlkNumberOfParityChecks());
        case kParamDecisionType: return VELSimCommon::dspParamField(index, fragment::mapBlkDecisionType());
        case kParamOutputType: return VELSimCommon::dspParamField(index, fragment::mapBlkOutputDataType());
        default: return VELSimCommon::dspParamField(index, parityFieldName(index));
    }
}

// The constant false lets a caller report and leave in a single return statement.
bool refuseParityDescription(SysObjAdaptorSFun* block, int index, const std::string& rule, const std::string& values) {
    raiseErrorWithValues<comm::system::parityCheckInvalid>(block, values, parityParamName(index), rule);
    return false;
}

bool parityDescriptionFits(SysObjAdaptorSFun* block) {
    const int64_t N = readInt64DialogParam(block, kParamBlockLength);
    const int64_t M = readInt64DialogParam(block, kParamParityChecks);
    const int64_t E = readInt64DialogParam(block, kParamEdges);
    const int64_t G = readInt64DialogParam(block, kParamDegreeGroups);
    for (const int index : {kParamBlockLength, kParamParityChecks, kParamEdges, kParamDegreeGroups}) {
        // The values are read as 64-bit here because the int32 reader saturates: a too large size
        // would come back as 2147483647 and look acceptable.
        if (readInt64DialogParam(block, index) > INT32_MAX) {
            raiseErrorWithValues<comm::system::frameSizeTooLarge>(
                block, parityParamName(index) + ": " + paramValueText(block, index) + ", at most 2147483647");
            return false;
        }
    }
    const yxArray_tag* degList = sysobj::bsGetSFcnParam(block, kParamDegList);
    const yxArray_tag* rows = sysobj::bsGetSFcnParam(block, kParamRowIndices);
    const std::size_t pairElements = yxGetNumberOfElements(degList);
    // The loop below reads elements 2g and 2g + 1 for each group, so a shorter list would be read
    // past its end. Three groups need six elements.
    if (static_cast<int64_t>(pairElements) != 2 * G) {
        return refuseParityDescription(
            block, kParamDegList,
            "hold 2 x " + parityParamName(kParamDegreeGroups) + " elements, one (count, degree) pair per group",
            paramCountText(kParamDegList, static_cast<int64_t>(pairElements)) + ", " +
                paramValueText(block, kParamDegreeGroups));
    }
    int64_t columns = 0;
    int64_t edges = 0;
    bool fits = true;
    // Adds up columns and edges group by group. For pairs (2, 3) and (4, 1) the columns go 2, 6
    // and the edges 6, 10, so the list fits N = 6 and E = 10. With G = 0 both sums stay 0, and
    // only N = 0 with E = 0 passes.
    for (int64_t g = 0; g < G && fits; ++g) {
        const int64_t count = element(degList, static_cast<std::size_t>(2 * g));
        const int64_t degree = element(degList, static_cast<std::size_t>(2 * g + 1));
        columns += count;
        edges += count * degree;  // each below 2^62; the running sums stay below 2^63
        // Stopping at the first overshoot is what bounds the sums: before each addition they are
        // at most N and E, both within int32.
        fits = columns <= N && edges <= E;
    }
    // After an early stop the sums cover only part of the list, so the message says "more than"
    // before them. Otherwise they are exact, and too small in at least one case.
    if (!fits || columns != N || edges != E) {
        return refuseParityDescription(
            block, kParamDegList,
            "have counts that sum to " + parityParamName(kParamBlockLength) +
                " and count x degree products that sum to " + parityParamName(kParamEdges),
            "the counts sum to " + std::string(fits ? "" : "more than ") + std::to_string(columns) +
                " and the products to " + std::string(fits ? "" : "more than ") + std::to_string(edges) + ", " +
                paramValuesText(block, {kParamBlockLength, kParamEdges}));
    }
    const std::size_t rowElements = yxGetNumberOfElements(rows);
    // Must hold before the loop below, which reads E elements.
    if (static_cast<int64_t>(rowElements) != E) {
        return refuseParityDescription(block, kParamRowIndices,
                                       "hold one row index per edge, as many as " + parityParamName(kParamEdges),
                                       paramCountText(kParamRowIndices, static_cast<int64_t>(rowElements)) + ", " +
                                           paramValueText(block, kParamEdges));
    }
    for (int64_t e = 0; e < E; ++e) {
        const int64_t row = element(rows, static_cast<std::size_t>(e));
        // Rows index vectors with one entry per parity check, so the largest one allowed is M - 1.
        // Only the upper end is tested, the field checks having refused negatives. With M = 0 the
        // first edge is already refused.
        if (row >= M) {
            return refuseParityDescription(
                block, kParamRowIndices, "hold rows below " + parityParamName(kParamParityChecks),
                paramElementText(kParamRowIndices, e, std::to_string(row)) + ", " +
                    paramValueText(block, kParamParityChecks));
        }
    }
    // Applies only when output 0 carries the first K values: N = 6 with M = 6 would leave it none.
    // When all N values are output, M may reach or exceed N.
    if (readParam(block, kParamOutputLength) == kFirstKValues && N - M < 1) {
        return refuseParityDescription(
            block, kParamParityChecks,
            "be less than " + parityParamName(kParamBlockLength) + " when " + parityParamName(kParamOutputLength) +
                " is 1 (the first K = N - M values)",
            paramValuesText(block, {kParamParityChecks, kParamBlockLength, kParamOutputLength}));
    }
    return true;
}
