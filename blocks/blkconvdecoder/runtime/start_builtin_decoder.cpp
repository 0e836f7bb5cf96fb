// The built-in start-up: one zero-filled record, the kernels chosen once from
// the port data types, every buffer the frame decoder needs fetched once, and
// the frame decoder's trellis set-up done once.
#include <cstdint>
#include <new>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "params/trellis_limits.h"
#include "runtime/VitDecBuiltInSFcnCache.h"
#include "runtime/decoder_start.h"
#include "velshared/velshared.h"
#include "vitdec/DecodeLoop.h"
#include "vitdec/DecoderState.h"
#include "vitdec/FrameCache.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

// Frees the record on every path that does not hand it to a cache.
class RecordOwner {
public:
    explicit RecordOwner(VitDecRecord* record) : record_(record) {}
    ~RecordOwner() { VELSimCommon::bnFree(record_); }
    RecordOwner(const RecordOwner&) = delete;
    RecordOwner& operator=(const RecordOwner&) = delete;

    VitDecRecord* get() const { return record_; }
    // After this the destructor no longer holds the record, so the new owner alone must free it.
    VitDecRecord* release() {
        VitDecRecord* r = record_;
        record_ = nullptr;
        return r;
    }

private:
    VitDecRecord* record_;
};

bool errorPending(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// Reports a failed selection; true when the start-up must stop.
bool reportSelection(SysObjAdaptorSFun* block, const VitDecSelection& selection) {
    switch (selection.error) {
        case VitDecSelectError::invalidDataTp:
            raiseError<dspshared::system::invalidDataTp>(block);
            break;
        case VitDecSelectError::dataTypeUnsupported:
            refuseUnsupportedPortType(block, PortSide::output, 0,
                                      "output 0 takes double, single, boolean or a built-in integer type");
            break;
        case VitDecSelectError::none:
            break;
    }
    // The answer comes from the block's error status, not from the selection alone, so an error
    // that was already pending also stops the start-up.
    return errorPending(block);
}

VitDecPortTypes portTypes(SysObjAdaptorSFun* block) {
    VitDecPortTypes types{};
    types.decisionType = readParam(block, kParamDecisionType);
    types.inputTypeId = bsGetInputPortDataType(block, 0);
    types.erasurePortOn = isErasurePortOn(block);
    // Without an erasure input, port 1 may be the reset input, so its type must not be taken for
    // an erasure type. -1 marks that there is none.
    types.erasureTypeId = types.erasurePortOn ? bsGetInputPortDataType(block, 1) : -1;
    types.outputTypeId = bsGetOutputPortDataType(block, 0);
    types.puncturingOn = isPuncturingOn(block);
    return types;
}

// The decode step works from these stored pointers and does not ask the host for them again. The
// traceback buffers are cast to fixed 32-bit types, while the signals and metrics are stored
// uncast because their types depend on the ports.
void fetchBuffers(SysObjAdaptorSFun* block, VitDecRecord& r) {
    r.inputSignal = bsGetInputPortSignal(block, 0);
    r.outputSignal = bsGetOutputPortSignal(block, 0);
    r.bMetric = bsGetDWork(block, kDWorkBranchMetric);
    r.tempMetric = bsGetDWork(block, kDWorkTempMetric);
    r.stateMetric = bsGetDWork(block, kDWorkStateMetric);
    r.maxVal = bsGetDWork(block, kDWorkMaxVal);
    r.tbState = static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbState));
    r.tbInput = static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbInput));
    r.tbPtr = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkTbPtr));
}

const void* runTimeParamData(SysObjAdaptorSFun* block, int index) {
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, index);
    // A null result means the host has no record for this parameter, which the caller has to test.
    return info != nullptr ? info->data : nullptr;
}

// Puncturing: the depunctured frame and its selection vector. Without an
// erasure input the selection is the pattern repeated, written once here.
void fillPuncturing(SysObjAdaptorSFun* block, VitDecRecord& r, bool erasurePortOn) {
    r.isPunctured = true;
    r.preDecodVect = bsGetDWork(block, kDWorkPreDecodVect);
    // The depunctured length is the width of the work vector, not the input width, which counts
    // only the kept values.
    r.depuncLength = bsGetDWorkWidth(block, kDWorkPreDecodVect);
    r.puncPattern = static_cast<const std::uint8_t*>(runTimeParamData(block, kRtpPuncVec));
    r.puncLength = VELSimCommon::GetRTPNumElements(block, kRtpPuncVec);
    r.expEraPuncVect = bsGetDWork(block, kDWorkExpEraPuncVect);
    if (!erasurePortOn) {
        expandPuncturePattern(static_cast<std::uint8_t*>(r.expEraPuncVect), r.depuncLength, r.puncPattern,
                              r.puncLength);
    }
    // Needs the coded bit count already stored in the record and at least 1. A depunctured length
    // of 12 with n = 2 gives 6 trellis steps.
    r.numSteps = r.depuncLength / r.numCodedBits;
}

}  // namespace

// Selects the kernels, fills the record, builds the frame cache from it, and only then wraps both
// in the run-time cache. The user data is set as the last step, so an early return leaves nothing
// there for the step callback to run.
void startBuiltInDecoder(SysObjAdaptorSFun* block) {
    RecordOwner owner(static_cast<VitDecRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(VitDecRecord))));
    if (owner.get() == nullptr) {
        // An error the host has already set is kept instead of being replaced by the general
        // memory message.
        if (!errorPending(block)) {
            raiseError<dspshared::system::memoryAllocationFailed>(block);
        }
        return;
    }
    if (errorPending(block)) {
        return;
    }

    // Both selections are made from this one snapshot of the port types, so the branch metric and
    // the decode loop agree on them.
    const VitDecPortTypes types = portTypes(block);
    const VitDecSelection bmSelection = selectBranchMetricIndex(types);
    if (reportSelection(block, bmSelection)) {
        return;
    }
    const VitDecSelection loopSelection = selectDecodeLoopIndex(types);
    if (reportSelection(block, loopSelection)) {
        return;
    }

    VitDecRecord& r = *owner.get();
    // The index is used only after the reports above have let the start-up go on.
    r.decodeLoop = decodeLoopTable[static_cast<std::size_t>(loopSelection.index)];
    // The two tables have separate index ranges of their own kind, so the decision type that led
    // to the index must also pick the table.
    if (types.decisionType == kUnquantized) {
        r.branchMetric.unquantized = unquantizedBranchMetricTable[static_cast<std::size_t>(bmSelection.index)];
    } else {
        r.branchMetric.quantized = quantizedBranchMetricTable[static_cast<std::size_t>(bmSelection.index)];
    }
    fetchBuffers(block, r);
    r.outputTable = static_cast<const std::uint32_t*>(runTimeParamData(block, kRtpOutputVec));
    r.nextStateTable = static_cast<const std::uint32_t*>(runTimeParamData(block, kRtpStateVec));
    r.numStates = readParam(block, kParamNumStates);
    r.numUncodedBits = readParam(block, kParamUncodedBits);
    r.numCodedBits = readParam(block, kParamCodedBits);
    r.tracebackDepth = readParam(block, kParamTracebackDepth);
    r.opMode = readParam(block, kParamOperationMode);
    // Stops here before the step counts below divide by the coded bit count.
    if (r.outputTable == nullptr || r.nextStateTable == nullptr || r.numCodedBits < 1) {
        // The parameter checks and the work widths guarantee these; a host that
        // did not register them leaves nothing to decode with.
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }

    if (types.puncturingOn) {
        fillPuncturing(block, r, types.erasurePortOn);
        if (r.puncPattern == nullptr) {
            raiseError<dspshared::system::rtpAllocFailed>(block);
            return;
        }
    } else {
        // Without puncturing each input value is one code bit, so a width of 12 with n = 2 gives 6
        // steps.
        r.numSteps = bsGetInputPortWidth(block, 0) / r.numCodedBits;
    }
    if (types.erasurePortOn) {
        r.hasErasurePort = true;
        r.erasureSignal = bsGetInputPortSignal(block, 1);
    }
    // Hard decisions and unquantized input both store 1; the soft bits parameter is read only for
    // soft decisions.
    r.softBits = types.decisionType == kSoftDecision ? readParam(block, kParamSoftBits) : 1;
    // Checking applies to hard and soft decisions only, and only when the parameter is exactly 1.
    r.inputCheckEnabled =
        types.decisionType != kUnquantized && yxGetScalar(bsGetSFcnParam(block, kParamVerifyInputs)) == 1.0;

    // Comes after the fields above are filled, because the frame cache is created from the record.
    r.frameCache = createVitDecFrameCache(r);
    if (r.frameCache == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    // The trellis search (params/trellis_limits.h) runs here once, not at each reset.
    const std::int32_t ceiling =
        types.decisionType == kUnquantized ? 0 : integerMetricCeiling(trellisReachOf(block), r.numCodedBits, r.softBits);
    // The owner still holds the record during this allocation. If it fails, the constructor has
    // not run and the owner frees the record on return, but the frame cache is not the owner's and
    // has to be destroyed by hand.
    auto* cache = new (std::nothrow) VitDecBuiltInSFcnCache(owner.get(), ceiling);
    if (cache == nullptr) {
        destroyVitDecFrameCache(r.frameCache);
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    // From here the cache's destructor frees the record and its frame cache. Without this release
    // the owner would free the record on return while the stored cache still pointed to it.
    owner.release();
    bsSetUserData(block, cache);
}
