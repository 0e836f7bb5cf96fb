/*
 * Carries port dimensions from one side of a modulator or demodulator to the other. The four
 * setters for a proposed port differ only in the direction, the LengthRule and the messages they
 * hand to applyRule. That function records the proposal, finds k, the bits per symbol, and sets
 * the other port to k times the rows or to rows divided by k. In integer mode k is 1, so both
 * ports get the same length. The two default functions size the ports for a single symbol.
 */
#include "modulation/port_dims.h"

#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/symbol_math.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace {

enum class Proposed { input, output };

// What a rule derives for the other port from the proposal's rows.
struct LengthRule {
    bool multiply;         // other = k * rows; else rows / k
    bool requireMultiple;  // rows must be a multiple of k
};

// k of the rule, or 0 when the view of M left an error pending.
int bitsOfRule(SysObjAdaptorSFun* block, int mParamIndex, bool bitFlag, int mOverride) {
    // The view is built even when mOverride supplies M, so an error it raises stops the rule in
    // that case too.
    const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, mParamIndex,
                                      dspshared::systemmessagefragment::mapBlkM());
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return 0;
    }
    // An mOverride of 0 means that M comes from the dialog.
    const int M = mOverride != 0 ? mOverride : truncateDialogValue(view.getRealValueAsDouble(0));
    // The flag is negated because the helper asks whether to return 1. M = 8 gives k = 3 with
    // bitFlag set and k = 1 without it.
    return bitsPerSymbolOrOne(static_cast<unsigned>(M), !bitFlag);
}

// Sets the port on the side opposite the proposal, as a single column.
int setOtherPort(SysObjAdaptorSFun* block, Proposed proposed, int port, int numDims, int length) {
    return proposed == Proposed::input ? setOutputPortDims(block, port, numDims, length, 1)
                                       : setInputPortDims(block, port, numDims, length, 1);
}

// The proposed port takes its dimensions before the rule is tested. A later refusal therefore
// leaves that port set, puts an error on the block and does not touch the other port.
void applyRule(SysObjAdaptorSFun* block, Proposed proposed, int proposedPort, int otherPort,
               const DimsInfo_tag* dims, int mParamIndex, bool bitFlag, int mOverride, LengthRule rule,
               const resource_core::BaseMsgID& notColumn, const resource_core::BaseMsgID& wrongLength) {
    if (refuseMoreThan2D(block, proposed == Proposed::input ? PortSide::input : PortSide::output, proposedPort, dims)) {
        return;
    }
    const int accepted = proposed == Proposed::input
                             ? sysobj::bsSetInputPortDimensionInfo(block, proposedPort, dims)
                             : sysobj::bsSetOutputPortDimensionInfo(block, proposedPort, dims);
    if (accepted == 0) {
        return;
    }
    const int k = bitsOfRule(block, mParamIndex, bitFlag, mOverride);
    if (k == 0) {
        return;
    }
    // A 1-D vector or a matrix with one column passes. The second dimension is read only when
    // numDims says that it exists.
    if (dims->numDims >= 2 && dims->dims[1] >= 2) {
        VELSimCommon::dspError(block, notColumn);
        return;
    }
    // Held in 64 bits so that rows * k cannot overflow before it is compared with the int range.
    const std::int64_t rows = dims->dims[0];
    // In bit mode the rows must make up whole symbols: k = 3 accepts 6 rows, which gives length 2,
    // and refuses 7.
    if (rule.requireMultiple && bitFlag && rows % k != 0) {
        VELSimCommon::dspError(block, wrongLength);
        return;
    }
    const std::int64_t length = rule.multiply ? rows * k : rows / k;
    if (length > std::numeric_limits<int>::max()) {
        VELSimCommon::dspError(block, comm::system::portWidthTooLarge());
        return;
    }
    // The rank of the proposal is passed on, and the cast is exact because the upper range was
    // tested above.
    setOtherPort(block, proposed, otherPort, dims->numDims, static_cast<int>(length));
}

}  // namespace

// Every k input bits make one output symbol, so the rows are divided by k.
void setModInputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                         int mParamIndex, bool bitInput) {
    applyRule(block, Proposed::input, inPort, outPort, dims, mParamIndex, bitInput, 0, {false, true},
              comm::system::inputNot1D2DColVec(), comm::system::bitInVecInWrongLen());
}

// Works back from symbols to the bits they need: 10 output symbols at k = 3 ask for 30 input rows.
// The rule requires no multiple, so the wrong-length message is not raised from here.
void setModOutputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                          int mParamIndex, bool bitInput) {
    applyRule(block, Proposed::output, outPort, inPort, dims, mParamIndex, bitInput, 0, {true, false},
              comm::system::outputNot1D2DColVec(), comm::system::bitInVecInWrongLen());
}

// One input symbol yields k output rows in bit mode. A non-zero mOverride replaces the dialog's M.
void setDemodInputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                           int mParamIndex, bool bitOutput, int mOverride) {
    applyRule(block, Proposed::input, inPort, outPort, dims, mParamIndex, bitOutput, mOverride, {true, false},
              comm::system::inputNot1D2DColVec(), comm::system::bitOutVecOutWrongLen());
}

// Works back from output bits to symbols, so the rows must be a multiple of k in bit mode.
void setDemodOutputPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, const DimsInfo_tag* dims,
                            int mParamIndex, bool bitOutput, int mOverride) {
    applyRule(block, Proposed::output, outPort, inPort, dims, mParamIndex, bitOutput, mOverride, {false, true},
              comm::system::outputNot1D2DColVec(), comm::system::bitOutVecOutWrongLen());
}

// M = 16 with bit input gives a 4 by 1 input and a 1 by 1 output. The output is left alone when k
// is 0 or the input does not take its size.
void setModDefaultPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, int mParamIndex, bool bitInput) {
    const int k = bitsOfRule(block, mParamIndex, bitInput, 0);
    if (k == 0 || sysobj::bsSetInputPortMatrixDimensions(block, inPort, k, 1) == 0) {
        return;
    }
    sysobj::bsSetOutputPortMatrixDimensions(block, outPort, 1, 1);
}

// The modulator defaults mirrored: one symbol in, k rows out.
void setDemodDefaultPortDims(SysObjAdaptorSFun* block, int inPort, int outPort, int mParamIndex, bool bitOutput,
                             int mOverride) {
    const int k = bitsOfRule(block, mParamIndex, bitOutput, mOverride);
    if (k == 0 || sysobj::bsSetInputPortMatrixDimensions(block, inPort, 1, 1) == 0) {
        return;
    }
    sysobj::bsSetOutputPortMatrixDimensions(block, outPort, k, 1);
}
