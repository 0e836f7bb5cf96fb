/*
 * Describes the signature of the emitted traceback function and generates its body. The signature
 * methods answer by argument index, and constructBody fetches its references by the same indexes,
 * so types, names and body must change together.
 */
#include "traceback/TraceBackDecode.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/include/cgsharedtbdsfcncache";

constexpr char kInputNames[6][12] = {"tbPtr", "minState", "tbLen", "tbInput", "tbState", "numStates"};

}  // namespace

traceBackDecode::traceBackDecode(SIGEMIT::ConstructionFacade& owner) : LibGenerator(owner) {}

std::string traceBackDecode::getFcnName() const { return "traceBackDecode"; }

const CG::Type* traceBackDecode::getInputType(int i) const
{
    switch (i) {
    case 0: return pointerT(staticUnknownMatrixT(sint32T()));
    case 1:
    case 5: return uint32T();
    case 2: return sint32T();
    case 3:
    case 4: return pointerT(staticUnknownMatrixT(uint32T()));
    default: return nullptr;
    }
}

std::string traceBackDecode::getInputName(int i) const { return i >= 0 && i < 6 ? kInputNames[i] : ""; }

const CG::Type* traceBackDecode::getOutputType(int i) const { return i == 0 ? sint32T() : nullptr; }

std::string traceBackDecode::getOutputName(int i) const { return i == 0 ? "input" : ""; }

void traceBackDecode::constructBody()
{
    const char* p = kPath;
    IdxRef tbPtr = derefToRef(getInputIdxRef(0));
    IdxRef minState = getInputIdxRef(1);
    IdxRef tbLen = getInputIdxRef(2);
    IdxRef tbInput = derefToRef(getInputIdxRef(3));
    IdxRef tbState = derefToRef(getInputIdxRef(4));
    IdxRef numStates = getInputIdxRef(5);
    IdxRef input = getOutputIdxRef(0);

    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    // The walk moves this copy, because tbPtr[0] must keep its starting stage for the advance
    // after the loop.
    IdxRef tbWork = localIdxVar(sint32T(), "tbWork", tbPtr[0], p, __LINE__);
    IdxRef localMinSt = localIdxVar(sint32T(), "localMinSt", minState, p, __LINE__);
    IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx", 0, p, __LINE__);

    append(input = 0, p, __LINE__);
    // tbLen + 1 passes visit each stage once, newest first. With tbLen = 3 and tbPtr[0] = 1 the
    // stages are 1, 0, 3, 2, and the input read at stage 2, the oldest, is the result.
    beginCFor(iIdx = 0, iIdx < tbLen + 1, ++iIdx, p, __LINE__);
    // Each stage holds numStates consecutive entries: with 64 states, state 5 of stage 2 is entry
    // 133.
    append(tmpIdx = localMinSt + tbWork * cast(numStates, sint32T()), p, __LINE__);
    append(input = tbInput[tmpIdx], p, __LINE__);
    append(localMinSt = tbState[tmpIdx], p, __LINE__);
    beginIf(tbWork > 0, p, __LINE__);
    append(tbWork = tbWork - 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(tbWork = tbLen, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    // The pointer runs from 0 to tbLen and then wraps to 0.
    beginIf(tbPtr[0] < tbLen, p, __LINE__);
    append(tbPtr[0] = tbPtr[0] + 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(tbPtr[0] = 0, p, __LINE__);
    endIf(p, __LINE__);
}
