// The decoder's code-generation callback: an LDPCDECODE built from the
// dialog and the width of output 0.
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/LDPCDECODE.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const auto iterationOutput = static_cast<int8_t>(readParam(block, kParamIterationOutput));
    const auto parityOutput = static_cast<int8_t>(readParam(block, kParamParityOutput));
    const auto earlyStop = static_cast<int8_t>(readParam(block, kParamEarlyStop));
    // The flags as the simulation reads them (hard decisions only for the value 1).
    const int8_t decisionType = readParam(block, kParamDecisionType) == kHardDecisions ? 1 : 0;
    const int32_t outputWidth = sysobj::bsGetOutputPortWidth(block, 0);
    const int32_t N = readParam(block, kParamBlockLength);
    const int32_t G = readParam(block, kParamDegreeGroups);
    const int32_t E = readParam(block, kParamEdges);
    const int32_t M = readParam(block, kParamParityChecks);
    const int32_t maxIterations = readParam(block, kParamMaxIterations);
    try {
        LDPCDECODE generator(context, maxIterations, M, E, G, N, outputWidth, decisionType, earlyStop, parityOutput,
                             iterationOutput);
        generator.constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkparityiter"));
    }
}
