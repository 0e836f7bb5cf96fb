#include "params/parity_description.h"

#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "params/decoder_params.h"

namespace {

bool invalid(SysObjAdaptorSFun* block) {
    raiseError<comm::system::parityCheckInvalid>(block);
    return false;
}

int64_t element(const yxArray_tag* a, std::size_t i) {
    return static_cast<int64_t>(yxGetRealElementAsDouble(a, i));
}

}  // namespace

bool parityDescriptionFits(SysObjAdaptorSFun* block) {
    const int64_t N = readInt64DialogParam(block, kParamBlockLength);
    const int64_t M = readInt64DialogParam(block, kParamParityChecks);
    const int64_t E = readInt64DialogParam(block, kParamEdges);
    const int64_t G = readInt64DialogParam(block, kParamDegreeGroups);
    for (int64_t size : {N, M, E, G}) {
        if (size > INT32_MAX) {
            raiseError<comm::system::frameSizeTooLarge>(block);
            return false;
        }
    }
    const yxArray_tag* degList = sysobj::bsGetSFcnParam(block, kParamDegList);
    const yxArray_tag* rows = sysobj::bsGetSFcnParam(block, kParamRowIndices);
    if (static_cast<int64_t>(yxGetNumberOfElements(degList)) != 2 * G) return invalid(block);
    int64_t columns = 0;
    int64_t edges = 0;
    for (int64_t g = 0; g < G; ++g) {
        const int64_t count = element(degList, static_cast<std::size_t>(2 * g));
        const int64_t degree = element(degList, static_cast<std::size_t>(2 * g + 1));
        columns += count;
        edges += count * degree;  // each below 2^62; the running sums stay below 2^63
        if (columns > N || edges > E) return invalid(block);
    }
    if (columns != N || edges != E) return invalid(block);
    if (static_cast<int64_t>(yxGetNumberOfElements(rows)) != E) return invalid(block);
    for (int64_t e = 0; e < E; ++e) {
        if (element(rows, static_cast<std::size_t>(e)) >= M) return invalid(block);
    }
    if (readParam(block, kParamOutputLength) == kFirstKValues && N - M < 1) return invalid(block);
    return true;
}
