// Emits one traceback step of a block's output function:
//   target = traceBackDecode(&tbPtr, startState, tbLen, &tbInput, &tbState, numStates);
// tbPtr, tbInput and tbState are the block's work-vector references (their
// addresses are passed); startState and numStates are any integer values.
// The assignment carries the caller's path and line. The generator lives on
// this routine's stack and is destroyed on every path.
#pragma once

#include <codegen/sigemit.h>

#include <cstdint>

void appendTraceBackDecodeCall(SIGEMIT::ConstructionFacade& gen, const CG::CoreConstructionFacade::IdxRef& target,
                               const CG::CoreConstructionFacade::ExprH& tbPtr,
                               const SIGEMIT::ConstructionFacade::GenericVal& startState, int32_t tbLen,
                               const CG::CoreConstructionFacade::ExprH& tbInput,
                               const CG::CoreConstructionFacade::ExprH& tbState,
                               const SIGEMIT::ConstructionFacade::GenericVal& numStates, const char* path, int line);
