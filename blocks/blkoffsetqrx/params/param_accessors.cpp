/*
 * Reads the dialog parameters and derives the run's settings from them. The output form selects
 * the type popup, the element count and the least word length, while the phase offset is reduced,
 * negated and snapped to the axes before it is classified or turned into a cosine and sine. Values
 * are read from the block at each call and nothing is cached, so a read that fails leaves its
 * error pending there.
 */
#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/host_trig.h"
#include "modulation/rate_options.h"
#include "modulation/type_rules.h"
#include "params/fixpt_params.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/datatypes.h"
#include "velshared/params.h"
#include "velshared/predicates.h"

namespace frag = dspshared::systemmessagefragment;

namespace {

constexpr double kTwoPi = 6.283185307179586;

int readInt(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    return readTruncatedParam(block, index, fragment);
}

}  // namespace

bool isSingleRate(SysObjAdaptorSFun* block, int port) {
    return isSingleRateByRateOptions(block, port);
}

bool isBitOutput(SysObjAdaptorSFun* block) {
    return readInt(block, kParamOutputForm, frag::mapBlkOutputType()) == 1;
}

bool isIntegerOutput(SysObjAdaptorSFun* block) {
    return readInt(block, kParamOutputForm, frag::mapBlkOutputType()) == 2;
}

int elementsPerSymbol(SysObjAdaptorSFun* block) {
    return isBitOutput(block) ? 2 : 1;
}

int minOutputWordLength(SysObjAdaptorSFun* block) {
    return isBitOutput(block) ? 1 : 2;
}

int getOutputDataTypePopup(SysObjAdaptorSFun* block) {
    const bool bits = isBitOutput(block);
    return readInt(block, bits ? kParamBitOutputType : kParamIntOutputType, outputDataTypeField(bits));
}

int getDefaultOutputDataTypeId(SysObjAdaptorSFun* block) {
    const int index = isBitOutput(block) ? kParamBitOutputType : kParamIntOutputType;
    return getOutputDataTypeIdFromPopup(block, index, getOutputDataTypePopup(block), minOutputWordLength(block),
                                        outputDataTypeField(isBitOutput(block)));
}

void getNegInitPhaseCosSin(SysObjAdaptorSFun* block, double* cosOut, double* sinOut) {
    const double offset = readPhaseOffsetParam(block, kParamPhaseOffset);
    if (errorPending(block)) {
        return;
    }
    // fmod keeps the sign of the offset, so the angle lies strictly between -2 pi and 2 pi. An
    // offset of 5 pi/2 reduces to pi/2 and is passed on as -pi/2.
    getSnappedCosSin(-std::fmod(offset, kTwoPi), cosOut, sinOut);
}

bool isGeneralPhaseOffset(SysObjAdaptorSFun* block) {
    const double offset = readPhaseOffsetParam(block, kParamPhaseOffset);
    return isPhaseOffAxes(-std::fmod(offset, kTwoPi));
}

// The exact comparisons below rely on the snapping: on an axis, c and s are exactly 0, 1 or -1.
// Offset pi/2 gives s = -1 and case 1; 3 pi/2 gives s = 1 and case 3, as does -pi/2. With s = 0, c
// tells offset 0 from pi.
int getPhaseCase(SysObjAdaptorSFun* block) {
    if (isGeneralPhaseOffset(block)) {
        return 4;
    }
    double c = 0.0;
    double s = 0.0;
    getNegInitPhaseCosSin(block, &c, &s);
    if (-s == 1.0) {
        return 1;
    }
    if (-s == -1.0) {
        return 3;
    }
    return c == 1.0 ? 0 : 2;
}

bool isFloatingPointPath(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::isInputFloat(block, 0)) {
        return false;
    }
    int logging = 0;
    sysobj::bsGetMinMaxOverflowLogging(block, &logging);
    const int simMode = sysobj::bsGetSimMode(block);
    // A floating input leaves this path only when logging is 1 and the simulation mode is neither
    // 2 nor 3.
    return logging != 1 || simMode == 2 || simMode == 3;
}

int getSinCosDataTypeId(SysObjAdaptorSFun* block, int port) {
    // A floating input derotates in its own type, also when logging sends it
    // through the fixed-point objects.
    if (VELSimCommon::isInputFloat(block, port)) {
        return sysobj::bsGetInputPortDataType(block, port);
    }
    // With W = 16 the type has 15 fraction bits and spans -1 to 1 - 2^-15, which leaves one bit
    // for the sign and none for an integer part.
    const int wl = sinCosWordLengthInForce(block);
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wl, wl - 1, 2);
}
