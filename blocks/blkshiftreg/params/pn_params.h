// The PN sequence generator's 17 dialog parameters and everything derived
// from them. Each function re-reads the dialog on every call: the block
// shell, the run-time factory and the code generator learn port indices,
// run-time-parameter indices and sizes only here.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace pnseq {

enum PnParam : int {
    kParamPolynomial = 0,
    kParamIniStateSource = 1,  // 1 dialog, 2 input port
    kParamIniStates = 2,
    kParamMaskSource = 3,      // 1 dialog, 2 input port
    kParamMaskOrShift = 4,
    kParamVariableSize = 5,
    kParamMaxSizeSource = 6,   // 1 size input, 2 reference input
    kParamMaxOutSize = 7,
    kParamSampleTime = 8,
    kParamFrameBased = 9,
    kParamSamplesPerFrame = 10,
    kParamReset = 11,
    kParamPacked = 12,
    kParamOutputType = 13,     // 1 double, 2 boolean, 3 unsigned integer
    kParamBitsPerWord = 14,
    kParamSignedOutput = 15,
    kParamPackedType = 16,     // 1 double, 2 integer
    kNumPnParams = 17,
};

inline constexpr unsigned kOptionsWithInputs = 0x25281002u;
inline constexpr unsigned kOptionsWithoutInputs = 0x21281022u;

inline constexpr int kDWorkShiftReg = 0;
inline constexpr int kDWorkPnBits = 1;
inline constexpr int kRtpPolynomial = 0;

// Element 0 of a dialog parameter as a double (0.0 when empty or absent).
double paramValue(SysObjAdaptorSFun* block, int index);
// Element count of a dialog parameter (0 when absent).
std::int64_t paramNumElements(SysObjAdaptorSFun* block, int index);
bool isParamEmpty(SysObjAdaptorSFun* block, int index);

int getPolynomialLength(SysObjAdaptorSFun* block);
// The polynomial length minus 1: the number of register cells.
int getRegisterLength(SysObjAdaptorSFun* block);
bool isParam1Value2(SysObjAdaptorSFun* block);
bool isMaskFromPort(SysObjAdaptorSFun* block);
int getMaskPortIndex(SysObjAdaptorSFun* block);
bool isShiftParameter(SysObjAdaptorSFun* block);
bool isVariableSizeOutput(SysObjAdaptorSFun* block);
bool isMaxSizeFromDialog(SysObjAdaptorSFun* block);
bool isSizeFromInputValue(SysObjAdaptorSFun* block);
int getSizePortIndex(SysObjAdaptorSFun* block);
bool hasResetInput(SysObjAdaptorSFun* block);
int getResetPortIndex(SysObjAdaptorSFun* block);
bool isFrameBased(SysObjAdaptorSFun* block);
bool isPackedOutput(SysObjAdaptorSFun* block);
bool isSignedOutput(SysObjAdaptorSFun* block);
int getBitsPerWord(SysObjAdaptorSFun* block);
int getNumInputPorts(SysObjAdaptorSFun* block);
int getNumRunTimeParams(SysObjAdaptorSFun* block);
int getIniStateRtpIndex(SysObjAdaptorSFun* block);
int getMaskRtpIndex(SysObjAdaptorSFun* block);
int getMaxOutSizeRtpIndex(SysObjAdaptorSFun* block);
int getResetMode(SysObjAdaptorSFun* block, int resetPort);
int getPackedContainerType(SysObjAdaptorSFun* block);
// Samples (or words) per step of a fixed-size output: samples per frame
// truncated when frame-based, else 1.
std::int32_t getSamplesPerFrame(SysObjAdaptorSFun* block);
// The block period the dialog asks for: samples per frame times the sample
// time when frame-based, the sample time otherwise.
double getBlockPeriod(SysObjAdaptorSFun* block);
// Whether the block's rate is its own, its period whatever drives its
// inputs: a fixed-size output and a sample time other than -1 (inherited).
// Otherwise the ports take the rates they are proposed.
bool hasOwnRate(SysObjAdaptorSFun* block);

}  // namespace pnseq
