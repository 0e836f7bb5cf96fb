// Frame data and dimensions. Single-rate processing turns a frame of N
// symbols (k bits or one integer each) into N x sps samples; multirate
// processing takes one symbol per slow step and gives one sample per fast
// step. One column only; every size is formed in 64 bits.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "cpm/rate_options.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_mod_params.h"
#include "params/size_refusals.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;
namespace fragment = dspshared::systemmessagefragment;

// Sizes are compared with this limit while still 64-bit, before the cast to int that the port
// setters take.
constexpr std::int64_t kMaxFrame = std::numeric_limits<std::int32_t>::max();

void raise(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message) {
    VELSimCommon::dspError(block, message);
}

bool pendingError(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// k, and whether the input carries bits; false on a pending read error.
bool readSymbolShape(SysObjAdaptorSFun* block, std::int64_t& k, bool& bitInput) {
    // The flag is assigned even when the read fails, so callers use it only after a true result.
    bitInput = readInputType(block) == kBitInput;
    if (pendingError(block)) {
        return false;
    }
    k = 1;
    if (bitInput) {
        k = bitsPerSymbolOfMary(readMaryNumber(block));
    }
    // M = 1 gives k = 0 and M = 0 gives k = -1. Both return false here without raising an error,
    // which keeps a zero k away from the modulus in the input callback.
    return !pendingError(block) && k >= 1;
}

// Proposals of more than one column are refused.
bool readColumn(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, DimsProposal& p) {
    if (!readDimsProposal(dims, p)) {
        return false;
    }
    // The column count is looked at only for proposals of more than one dimension; a plain vector
    // passes whatever its length.
    if (p.numDims > 1 && p.cols > 1) {
        raise(block, dspshared::system::multChanNotSupport());
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    cpmSetInputPortFrameData(block, port, frameData, kParamRateOptions);
}

// Accepts the proposed input size first, then derives the output size from it and sets that on
// port 0. Any failed check returns before the output is touched.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    DimsProposal p;
    std::int64_t k = 1;
    bool bitInput = false;
    if (!readColumn(block, dims, p) || !readSymbolShape(block, k, bitInput)) {
        return;
    }
    // Stays 1 in multirate processing, where the branches below only check that the input holds
    // exactly one symbol.
    std::int64_t outRows = 1;
    if (isCpmModSingleRate(block, port)) {
        // Bits must fill whole symbols: with k = 3, 12 rows make 4 symbols and 13 rows are
        // refused. Integer input has k = 1 and always passes.
        if (p.rows % k != 0) {
            raise(block, comm::system::bitInSglRtInLenNotMultBitsSym());
            return;
        }
        const std::int64_t n = p.rows / k;
        const VELSimCommon::dspParam prehistory(block, VELSimCommon::ProductPrefix::comm, kParamPrehistory,
                                                fragment::mapBlkSymbolPrehistory());
        if (pendingError(block)) {
            return;
        }
        // The prehistory length can be judged only now that the symbols per frame are known.
        if (!prehistoryFitsFrames(n, prehistory.getNumberOfElements())) {
            refusePrehistoryFrames(block, n, prehistory.getNumberOfElements());
            return;
        }
        const std::int64_t sps = readSamplesPerSymbol(block);
        if (pendingError(block)) {
            return;
        }
        // Both factors are 64-bit, so the product cannot wrap before the limit check: 4 symbols at
        // 8 samples each give 32 rows.
        outRows = n * sps;
    } else if (!bitInput && p.width != 1) {
        raise(block, comm::system::intInMulRtInNotScl());
        return;
    } else if (bitInput && p.width != k) {
        raise(block, comm::system::bitInMulRtInLenNotBitsSym());
        return;
    }
    if (outRows > kMaxFrame) {
        raise(block, comm::system::frameSizeTooLarge());
        return;
    }
    setOutputPortDims(block, 0, p.numDims, static_cast<int>(outRows), 1);
}

// The reverse of the input callback: a size fixed on the output side is turned back into rows for
// input port 0.
FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    DimsProposal p;
    std::int64_t k = 1;
    bool bitInput = false;
    if (!readColumn(block, dims, p) || !readSymbolShape(block, k, bitInput)) {
        return;
    }
    // The multirate answer, one symbol of k elements; single-rate processing replaces it below.
    std::int64_t inRows = k;
    if (isCpmModSingleRate(block, 0)) {
        const std::int64_t sps = readSamplesPerSymbol(block);
        // A count below 1 leaves quietly, before it can become the divisor of the modulus.
        if (pendingError(block) || sps < 1) {
            return;
        }
        if (p.rows % sps != 0) {
            raise(block, comm::system::sglRtOutLenNotMulSampSym());
            return;
        }
        // The remainder was just found to be zero, so dividing first loses nothing: 32 rows at 8
        // samples per symbol are 4 symbols, or 12 bits with k = 3.
        inRows = p.rows / sps * k;
    } else if (p.width != 1) {
        raise(block, comm::system::mulRtOutNotScl());
        return;
    }
    if (inRows > kMaxFrame) {
        raise(block, comm::system::frameSizeTooLarge());
        return;
    }
    setInputPortDims(block, 0, p.numDims, static_cast<int>(inRows), 1);
}

// An open input becomes one element.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // A width of -1 marks a size still open; an input that already has one is left alone.
    if (bsGetInputPortWidth(block, 0) != -1) {
        return;
    }
    int sizes[2] = {1, 1};
    const DimsInfo_tag record{1, 2, sizes, nullptr};
    // Going through the input callback, not the bare setter, applies the same checks and sizes the
    // output in the same step.
    mdlSetInputPortDimensionInfo(block, 0, &record);
}
