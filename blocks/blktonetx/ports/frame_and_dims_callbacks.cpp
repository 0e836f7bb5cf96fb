// Frame data and dimensions. Single-rate processing turns S symbols (k bits
// or one integer each) into S x N samples; multirate processing takes one
// symbol per slow step and gives one sample per fast step. One column only;
// sizes are formed in 64 bits.
#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/fsk_mod_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// The port setters take int, so a 64-bit row count has to pass this limit before it is narrowed.
constexpr std::int64_t kMaxFrame = std::numeric_limits<std::int32_t>::max();

bool pendingError(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// k for bit input, 1 for integers; false on a pending read error.
bool readValuesPerSymbol(SysObjAdaptorSFun* block, std::int64_t& k, bool& bitInput) {
    bitInput = getFskInputType(block) == kFskBitInput;
    if (pendingError(block)) return false;
    k = 1;
    if (bitInput) {
        const int m = readFskMaryNumber(block);
        if (pendingError(block)) return false;
        // M below 2 would make k zero or negative, and the dimension callbacks divide by k; 1
        // keeps those divisions defined. M = 8 gives k = 3.
        k = m >= 2 ? fskBitsPerSymbol(m) : 1;
    }
    return true;
}

// comm::system::frameSizeTooLarge with the sizes that give the refused
// frame: "input 0 has 8 rows, parameter 5 is 1000000000: output 0 would have
// more than 2147483647 rows" (the samples per symbol only with single-rate
// processing).
void refuseFrameSize(SysObjAdaptorSFun* block, PortSide given, std::int64_t rows, bool singleRate) {
    const PortSide other = given == PortSide::input ? PortSide::output : PortSide::input;
    std::string values = portText(given, 0) + " has " + std::to_string(rows) + " rows";
    if (singleRate) values += ", " + paramValueText(block, kParamSamplesPerSymbol);
    values += ": " + portText(other, 0) + " would have more than " + std::to_string(kMaxFrame) + " rows";
    raiseErrorWithValues<comm::system::frameSizeTooLarge>(block, values);
}

bool readColumn(SysObjAdaptorSFun* block, const DimsInfo_tag* dims, DimsProposal& p) {
    if (!readDimsProposal(dims, p)) return false;
    // The column count matters only for a proposal with more than one dimension; a 1-D proposal is
    // taken as a single channel of any length.
    if (p.numDims > 1 && p.cols > 1) {
        VELSimCommon::dspError(block, dspshared::system::multChanNotSupport());
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    if (!bsSetInputPortFrameData(block, port, frameData) || port != 0) return;
    // Only the explicit multirate option refuses frames. With option 3 a frame is what selects
    // single-rate processing, so it passes.
    if (getFskRateOption(block) == kFskMultirate && frameData == 1) {
        VELSimCommon::dspError(block, dspshared::system::inNotSampForMultiRate());
        return;
    }
    bsSetOutputPortFrameData(block, 0, frameData);
}

// Works forward from input size to output size; mdlSetOutputPortDimensionInfo does the inverse, so
// either port can be resolved first. Each refusal returns before the other port is touched.
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::input, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    DimsProposal p;
    std::int64_t k = 1;
    bool bitInput = false;
    if (!readColumn(block, dims, p) || !readValuesPerSymbol(block, k, bitInput)) return;
    std::int64_t outRows = 0;
    // Rows are whole symbols times N: 12 bits with M = 8 (k = 3) and N = 4 are 4 symbols, hence 16
    // output rows.
    if (isFskSingleRate(block, port)) {
        const std::int64_t n = readFskSamplesPerSymbol(block);
        if (pendingError(block)) return;
        // For integer input k is 1, so this can refuse bit input only.
        if (p.rows % k != 0) {
            VELSimCommon::dspError(block, comm::system::bitInSglRtInLenNotMultBitsSym());
            return;
        }
        outRows = p.rows / k * n;
    } else {
        if (!bitInput && p.width != 1) {
            VELSimCommon::dspError(block, comm::system::intInMulRtInNotScl());
            return;
        }
        // One slow step carries exactly one symbol, so a bit input must hold k values, and the
        // division below then gives one output row.
        if (bitInput && p.width != k) {
            VELSimCommon::dspError(block, comm::system::bitInMulRtInLenNotBitsSym());
            return;
        }
        outRows = p.rows / k;
    }
    // This has to come before the cast to int below, which could otherwise change the value.
    if (outRows > kMaxFrame) {
        refuseFrameSize(block, PortSide::input, p.rows, isFskSingleRate(block, port));
        return;
    }
    setOutputPortDims(block, 0, p.numDims, static_cast<int>(outRows), 1);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refuseMoreThan2D(block, PortSide::output, port, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    DimsProposal p;
    std::int64_t k = 1;
    bool bitInput = false;
    if (!readColumn(block, dims, p) || !readValuesPerSymbol(block, k, bitInput)) return;
    std::int64_t inRows = 0;
    if (isFskSingleRate(block, 0)) {
        const std::int64_t n = readFskSamplesPerSymbol(block);
        // The remainder and division below need N of at least 1; for a smaller N the input
        // dimensions are left as they are.
        if (pendingError(block) || n < 1) return;
        // Only whole symbols can be mapped back: 16 rows with N = 4 are 4 symbols, or 12 input
        // rows when k = 3, while 18 rows are refused.
        if (p.rows % n != 0) {
            VELSimCommon::dspError(block, comm::system::sglRtOutLenNotMulSampSym());
            return;
        }
        inRows = p.rows / n * k;
    } else {
        if (p.width != 1) {
            VELSimCommon::dspError(block, comm::system::mulRtOutNotScl());
            return;
        }
        // The output is a scalar here, so the input gets k rows: one symbol's bits, or a single
        // integer.
        inRows = k * p.rows;
    }
    if (inRows > kMaxFrame) {
        refuseFrameSize(block, PortSide::output, p.rows, isFskSingleRate(block, 0));
        return;
    }
    setInputPortDims(block, 0, p.numDims, static_cast<int>(inRows), 1);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // A width other than -1 has already been settled by propagation and must not be overwritten.
    if (bsGetInputPortWidth(block, 0) != -1) return;
    int sizes[2] = {1, 1};
    const DimsInfo_tag record{1, 2, sizes, nullptr};
    // Going through the input callback sets the output dimensions too and applies the same checks.
    // One row suits integer input and bit input with k = 1; with larger k it raises that
    // callback's length error.
    mdlSetInputPortDimensionInfo(block, 0, &record);
}
