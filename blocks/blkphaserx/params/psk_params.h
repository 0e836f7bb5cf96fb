// The 11 dialog parameters of the M-PSK demodulator: indices, accessors,
// predicates and the data-type rules that depend only on the dialog.
#pragma once

#include "callbackbridge/types.h"

inline constexpr int kNumPskParams = 11;

enum PskParam : int {
    kParamM = 0,
    kParamOutputForm = 1,       // 1 bits, 2 integers
    kParamMapping = 2,          // 1 binary, 2 Gray, 3 user-defined
    kParamUserMapping = 3,      // M labels
    kParamPhaseOffset = 4,      // radians
    kParamOutputDataType = 5,   // popup 1..11
    kParamDecisionType = 6,     // 1 hard, 2 LLR, 3 approximate LLR
    kParamVarianceSource = 7,   // 1 dialog, 2 port
    kParamNoiseVariance = 8,
    kParamSinCosDtMode = 9,     // 1 input word length, 2 parameter 10
    kParamSinCosWordLength = 10,
};

inline constexpr unsigned kPskOptions = 0x21281002u;

// Accessors: element 0 truncated (the view's error, if any, left pending).
int getDecisionTypeParam(SysObjAdaptorSFun* block);
int getVarianceSourceParam(SysObjAdaptorSFun* block);
int getSinCosDtModeParam(SysObjAdaptorSFun* block);
int getSinCosWordLengthParam(SysObjAdaptorSFun* block);
// M (parameter 0) truncated.
int getMParam(SysObjAdaptorSFun* block);
// Phase offset (parameter 4) in radians.
double getPhaseOffsetParam(SysObjAdaptorSFun* block);
// The host array of parameter 5.
const yxArray_tag* getOutputDataTypeParam(SysObjAdaptorSFun* block);

bool isBitOutput(SysObjAdaptorSFun* block);
bool isIntegerOutput(SysObjAdaptorSFun* block);
bool isGrayMapping(SysObjAdaptorSFun* block);
bool isUserMapping(SysObjAdaptorSFun* block);
bool isVarianceFromDialog(SysObjAdaptorSFun* block);
// Bit output with decision type other than hard.
bool isSoftDecisionOutput(SysObjAdaptorSFun* block);
// Bit output with decision type 2.
bool isExactLlrOutput(SysObjAdaptorSFun* block);
// Soft-decision output with the variance from a port (empty parameters in
// simulation mode 1 give false).
bool hasVariancePort(SysObjAdaptorSFun* block);

// The output type proposed at sizing: -1 for soft-decision output, else the
// output-data-type popup for the bits of one output element.
int getDialogOutputDataTypeId(SysObjAdaptorSFun* block);
// Type of the phase run-time parameters: a floating input's own type;
// otherwise a signed fixed-point type of one integer bit whose word length is
// the input's (parameter 9 = 1) or parameter 10.
int getSinCosDataTypeId(SysObjAdaptorSFun* block, int port);

// comm::system::sgnFixptInNotSupportMary naming parameter 0, with M and the
// type of input port beside the text.
void refuseMaryForSignedInput(SysObjAdaptorSFun* block, int port);
// The popup range checks; an invalid output-data-type popup does not stop them.
void checkPskDemodPopups(SysObjAdaptorSFun* block);
// Parameter 10 an integer in [2, 128] when parameter 9 is 2.
void checkSinCosWordLength(SysObjAdaptorSFun* block);
// With user mapping: parameter 3 has at least M real finite elements; with
// bit output none negative; with soft-decision output the first M form a
// permutation of 0 .. M - 1. An empty one passes in simulation mode 1.
void checkUserMapping(SysObjAdaptorSFun* block);
