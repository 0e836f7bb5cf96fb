// The six dialog parameters of the M-DPSK demodulator: indices, accessors
// and the output type the dialog asks for.
#pragma once

#include "callbackbridge/types.h"

inline constexpr int kNumDpskDemodParams = 6;

enum DpskDemodParam : int {
    kParamM = 0,
    kParamOutputForm = 1,      // 1 bits, 2 integers
    kParamMapping = 2,         // 1 binary, 2 Gray
    kParamUnused = 3,          // registered, read by no callback
    kParamPhaseRotation = 4,   // radians
    kParamOutputDataType = 5,  // popup 1..11 (bits), 1..10 (integers)
};

inline constexpr unsigned kDpskDemodOptions = 0x21281002u;
inline constexpr unsigned kDpskDemodExtraOption = 0x20u;

bool isBitOutput(SysObjAdaptorSFun* block);
// Parameter 5, truncated.
int getOutputDataTypeParam(SysObjAdaptorSFun* block);
// The output type of the dialog's popup for the bits of one output element.
int getDialogOutputDataTypeId(SysObjAdaptorSFun* block);
