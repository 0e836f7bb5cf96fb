// The 17 dialog parameters of the M-PAM demodulator: indices, accessors,
// the normalisation scale and the data types derived from the dialog.
#pragma once

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"

inline constexpr int kNumPamParams = 17;

enum PamParam : int {
    kParamM = 0,
    kParamOutputForm = 1,          // 1 bits, 2 integers
    kParamMapping = 2,             // 1 binary, 2 Gray
    kParamNormalization = 3,       // 1 minimum distance, 2 average power, 3 peak power
    kParamMinDistance = 4,
    kParamAveragePower = 5,
    kParamPeakPower = 6,
    kParamOutputTypeBits = 7,      // popup 1..11
    kParamOutputTypeInteger = 8,   // popup 1..10
    kParamDenormMode = 9,          // 1 input word length, 2 parameter 10
    kParamDenormWordLength = 10,
    kParamProductMode = 11,        // 1 internal rule, 2 parameter 12
    kParamProductWordLength = 12,
    kParamProductRounding = 13,    // popup 1..7
    kParamProductOverflow = 14,    // popup 1..2
    kParamSumMode = 15,            // 1 internal rule, 2 as the product, 3 parameter 16
    kParamSumWordLength = 16,
};

inline constexpr unsigned kPamOptions = 0x21281002u;

// M (parameter 0) and the normalisation method (parameter 3), truncated.
int getMParam(SysObjAdaptorSFun* block);
int getNormalizationParam(SysObjAdaptorSFun* block);
// The fragment that names parameter index in messages, as the block's page
// names it ("Symbol mapping", "Product output mode").
resource_core::BaseMsgID pamParamField(int index);
// Element 0 of parameter index as a double (fragment by index).
double getPamRealParam(SysObjAdaptorSFun* block, int index);
// Element 0 of parameter index truncated (fragment by index).
int getPamIntParam(SysObjAdaptorSFun* block, int index);

bool isBitOutput(SysObjAdaptorSFun* block);
bool isGrayMapping(SysObjAdaptorSFun* block);

// The square root computed by the host ("sqrt"), the local one when the host
// gives no answer.
double hostSqrt(double x);
// 2 / d with d the minimum distance the normalisation gives (M*M - 1 formed
// in double, so any M the checks accept is exact).
double getPAMScaleFactor(SysObjAdaptorSFun* block);
// Within 2^-23 of 1, both ends included: no multiplication takes place.
bool isUnitScale(double scale);

// The output type of the dialog popup (parameter 7 for bits, 8 for
// integers), replaced once more under an active data-type override.
int getPAMOutputDataTypeId(SysObjAdaptorSFun* block);
// Type of "modDemap": the input's type for floating or unit-scale input,
// else a signed fixed-point type of best precision for the scale.
int getDenormFactorDataTypeId(SysObjAdaptorSFun* block, double scale);

// The dialog checks, in order; each reports its own failure.
void checkPAMPopups(SysObjAdaptorSFun* block);
void checkPAMMaryNumber(SysObjAdaptorSFun* block);
// Word lengths 10, 12, 16 in [2, 128] where their modes use them.
void checkPAMWordLengthParams(SysObjAdaptorSFun* block);
