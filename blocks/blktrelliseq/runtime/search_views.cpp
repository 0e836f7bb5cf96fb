/*
 * Assembles the search description that initialisation and the frame kernels work on. gatherSearch
 * combines sizes read from the dialog with pointers to run-time parameters and work vectors; it
 * copies no table, so what a kernel writes through the description lands in the block's own
 * storage. The state count is left to the caller: initialisation computes and stores it, and each
 * frame reads it back.
 */
#include "runtime/search_views.h"

#include <cstdint>

#include "callbackbridge/bs.h"
#include "messages/messages.h"
#include "params/mlse_params.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;

// The cast is unchecked, so the type asked for must match the element type of the work vector at
// that index.
template <class T>
T* dwork(SysObjAdaptorSFun* block, int index) {
    return static_cast<T*>(bsGetDWork(block, index));
}

// A known symbol sequence: its data and length, or none when unused.
void knownSymbols(SysObjAdaptorSFun* block, bool used, int kind, const std::uint32_t*& data, std::int32_t& length) {
    data = nullptr;
    length = 0;
    // This test must come before the index lookup: getRunTimeParamIndex answers 0 for an absent
    // sequence, and 0 is the index of a constellation parameter.
    if (!used) return;
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, getRunTimeParamIndex(block, kind));
    if (info == nullptr) return;
    data = static_cast<const std::uint32_t*>(info->data);
    length = info->numElements;
}

}  // namespace

template <class T>
bool gatherSearch(SysObjAdaptorSFun* block, MlseSearch<T>& s) {
    {
        const VELSimCommon::dspParam constellation(block, VELSimCommon::ProductPrefix::comm, kParamConstellationReal,
                                                   dspshared::systemmessagefragment::mapBlkSignalConstellationReal());
        if (bsGetErrorStatus(block) != nullptr) {
            return false;
        }
        s.constellationSize = constellation.getNumberOfElements();
    }
    s.tracebackDepth = tracebackDepth(block);
    s.samplesPerSymbol = samplesPerSymbol(block);
    // Needs samplesPerSymbol from the line above, since the memory is the channel's length divided
    // by it, less one.
    s.channelMemory = readChannelMemory(block, s.samplesPerSymbol);
    s.reConst = rtpData<T>(block, kRtpReConst);
    s.imConst = rtpData<T>(block, kRtpImConst);
    knownSymbols(block, usePreamble(block), kRtpPreamble, s.preamble, s.preLen);
    knownSymbols(block, usePostamble(block), kRtpPostamble, s.postamble, s.postLen);
    s.bMetric = dwork<T>(block, kDWorkBranchMetric);
    s.stMetric = dwork<T>(block, kDWorkStateMetric);
    s.tStMetric = dwork<T>(block, kDWorkTempMetric);
    s.tbState = dwork<std::uint32_t>(block, kDWorkTbState);
    s.tbInput = dwork<std::uint32_t>(block, kDWorkTbInput);
    s.tbPtr = dwork<std::int32_t>(block, kDWorkTbPtr);
    s.expOutput = dwork<typename MlseSearch<T>::Complex>(block, kDWorkExpOutput);
    s.nxtStates = dwork<std::uint32_t>(block, kDWorkNxtStates);
    s.output = dwork<std::uint32_t>(block, kDWorkOutput);
    s.maxVal = dwork<T>(block, kDWorkMaxVal);
    return true;
}

// The template's body is visible in this file alone, so another precision needs an instantiation
// here and an extern declaration in the header.
template bool gatherSearch<double>(SysObjAdaptorSFun*, MlseSearch<double>&);
template bool gatherSearch<float>(SysObjAdaptorSFun*, MlseSearch<float>&);
