/*
 * Ties each dialog value to its parameter index through one shared 64-bit reader; no range is
 * tested here, so callers depend on mdlCheckParameters having passed.
 */
#include "foundation/param_helpers.h"
#include "params/crc_params.h"

std::int64_t readPolynomial(SysObjAdaptorSFun* block) { return readInt64DialogParam(block, kParamPolynomial); }
std::int64_t readCrcLength(SysObjAdaptorSFun* block) { return readInt64DialogParam(block, kParamCrcLength); }
std::int64_t readInitialState(SysObjAdaptorSFun* block) { return readInt64DialogParam(block, kParamInitialState); }
std::int64_t readChecksumsPerFrame(SysObjAdaptorSFun* block) {
    return readInt64DialogParam(block, kParamChecksumsPerFrame);
}
