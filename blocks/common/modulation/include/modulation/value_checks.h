// Checks of the dialog values the modulation blocks share: popups, power
// normalisation, phase offset and noise variance.
#pragma once

#include <string>

#include "callbackbridge/types.h"
#include "velshared/checkers.h"

// Real scalar (dims 1, real, value rule 2).
VELSimCommon::dspParamCheckerID initModRealScalarChecker();
// ... greater than 0.0 (the bound set as real only).
VELSimCommon::dspParamCheckerID initModPositiveRealScalarChecker();

// A popup parameter: its index and its name as the block's page gives it.
struct PopupRef {
    int index;
    const char* name;
};

// Popup first over 1..2, then (when it holds) popup second over
// 1..(useFirstCount ? firstCount : secondCount); each reports its failure,
// naming the parameter.
bool checkPopupParams(SysObjAdaptorSFun* block, const PopupRef& first, const PopupRef& second, bool useFirstCount,
                      int firstCount, int secondCount);

// A positive real scalar; an empty parameter passes in simulation mode 1.
void checkMinimumDistance(SysObjAdaptorSFun* block, int paramIndex);
void checkAveragePower(SysObjAdaptorSFun* block, int paramIndex);
void checkPeakPower(SysObjAdaptorSFun* block, int paramIndex);
// Type 1 minimum distance, 2 average power, 3 peak power; others nothing.
void checkNormalizationParam(SysObjAdaptorSFun* block, int normalizationType, int minDistanceIndex,
                             int averagePowerIndex, int peakPowerIndex);

// A real scalar, never empty.
void checkPhaseOffset(SysObjAdaptorSFun* block, int paramIndex);
// The same for the phase rotation of the differential blocks, named so
// ("Parameter 3 (Phase rotation)") where the fragment says phase offset.
void checkPhaseRotation(SysObjAdaptorSFun* block, int paramIndex);
// A positive real scalar, never empty.
void checkNoiseVariance(SysObjAdaptorSFun* block, int paramIndex);
// A dialog variance positive in double can round to 0 in a single-precision
// run-time parameter: with typeId single (1) and the value not above 0 after
// the conversion, raises comm::system::noiseVarNotRealPosScl and gives false.
bool noiseVarianceStaysPositiveIn(SysObjAdaptorSFun* block, int paramIndex, int typeId);
// comm::system::noiseVarNotRealPosScl for the dialog variance, parameter
// paramIndex: "Parameter 5 (Noise variance) must be ...", with its value and
// why it is refused beside the text ("parameter 5 is 1e-50, 0 in single
// precision").
void refuseDialogNoiseVariance(SysObjAdaptorSFun* block, int paramIndex, const std::string& why);
