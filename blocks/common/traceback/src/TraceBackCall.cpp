/*
 * Wraps one traceback step as a single assignment statement in the emitted code, with the caller's
 * path and line attached to it.
 */
#include "traceback/TraceBackCall.h"

#include "traceback/TraceBackDecode.h"

void appendTraceBackDecodeCall(SIGEMIT::ConstructionFacade& gen, const CG::CoreConstructionFacade::IdxRef& target,
                               const CG::CoreConstructionFacade::ExprH& tbPtr,
                               const SIGEMIT::ConstructionFacade::GenericVal& startState, int32_t tbLen,
                               const CG::CoreConstructionFacade::ExprH& tbInput,
                               const CG::CoreConstructionFacade::ExprH& tbState,
                               const SIGEMIT::ConstructionFacade::GenericVal& numStates, const char* path, int line)
{
    traceBackDecode tbd(gen);
    // The order must match the indexes of traceBackDecode::getInputType: pointers at 0, 3 and 4,
    // and tbLen as a signed 32-bit constant at 2.
    const SIGEMIT::ConstructionFacade::IdxVal call = tbd.callOutlineIdxVal(
        gen.addressOf(tbPtr), startState, gen.idxConst(tbLen, gen.sint32T()), gen.addressOf(tbInput),
        gen.addressOf(tbState), numStates);
    gen.append(target = call, path, line);
}
