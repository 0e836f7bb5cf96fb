/*
 * Turns a port's data types and decision type into table indexes, one for the decode loop and one
 * for the branch-metric kernel. Both selectors work alone on the same description and return an
 * index with an error code. After some errors they carry on with a substitute type, so callers
 * must check the error before using the index.
 */
#include "vitdec/DecodeLoop.h"

namespace {

// Keeps the first error; later ones never overwrite it.
void noteError(VitDecSelection& selection, VitDecSelectError error)
{
    if (selection.error == VitDecSelectError::none) {
        selection.error = error;
    }
}

bool isBuiltInTypeId(int32_t id) { return id >= kTypeDouble && id <= kTypeBoolean; }

int32_t outputPosition(int32_t id)
{
    switch (id) {
    case kTypeBoolean: return 0;
    case kTypeInt8: return 1;
    case kTypeUint8: return 2;
    case kTypeInt16: return 3;
    case kTypeUint16: return 4;
    case kTypeInt32: return 5;
    case kTypeUint32: return 6;
    case kTypeSingle: return 7;
    case kTypeDouble: return 8;
    default: return -1;
    }
}

} // namespace

VitDecSelection selectDecodeLoopIndex(const VitDecPortTypes& types)
{
    VitDecSelection result{0, VitDecSelectError::none};
    const int32_t quantized = types.decisionType != kVitDecUnquantized ? 1 : 0;
    int32_t t = types.inputTypeId;
    if (!isBuiltInTypeId(t)) {
        noteError(result, VitDecSelectError::invalidDataTp);
        t = 0;
    }
    // Half 1 serves both boolean erasures and no erasure port; only double erasures pick half 0.
    int32_t half = 1;
    if (types.erasurePortOn) {
        if (types.erasureTypeId == kTypeDouble) {
            half = 0;
        } else if (types.erasureTypeId != kTypeBoolean) {
            noteError(result, VitDecSelectError::invalidDataTp);
        }
    }
    const int32_t position = outputPosition(types.outputTypeId);
    if (position < 0) {
        noteError(result, VitDecSelectError::dataTypeUnsupported);
        return result;
    }
    if (quantized == 0 && t > kTypeSingle) {
        // Unquantized decisions admit only floating input; any other group decodes hard or soft decisions.
        noteError(result, VitDecSelectError::invalidDataTp);
        return result;
    }
    // Each half has 11 input rows of 9 outputs: two unquantized, then nine quantized. Input id 2,
    // quantized, half 1 and position 0 give 9 * (2 + 11 + 2) + 0 = 135.
    result.index = 9 * (t + 11 * half + 2 * quantized) + position;
    return result;
}

VitDecSelection selectBranchMetricIndex(const VitDecPortTypes& types)
{
    VitDecSelection result{0, VitDecSelectError::none};
    // An unknown input type becomes 0 here without an error; selectDecodeLoopIndex reports it.
    const int32_t t = isBuiltInTypeId(types.inputTypeId) ? types.inputTypeId : 0;
    int32_t boolErasure = 0;
    if (types.erasurePortOn) {
        if (types.erasureTypeId == kTypeBoolean) {
            boolErasure = 1;
        } else if (types.erasureTypeId != kTypeDouble) {
            noteError(result, VitDecSelectError::invalidDataTp);
        }
    }
    if (types.decisionType == kVitDecUnquantized) {
        if (t > kTypeSingle) {
            // Only floating input reaches unquantized decisions.
            noteError(result, VitDecSelectError::invalidDataTp);
            return result;
        }
        // Pairs by selection: none, puncturing, double erasures, boolean erasures. An erasure port
        // overrides puncturing.
        result.index = types.erasurePortOn ? 4 + t + 2 * boolErasure : (types.puncturingOn ? 2 + t : t);
    } else {
        // Same group order, nine input types each: boolean erasures with t = 3 give 9 * 3 + 3 =
        // 30.
        result.index = types.erasurePortOn ? 9 * (2 + boolErasure) + t : (types.puncturingOn ? 9 + t : t);
    }
    return result;
}
