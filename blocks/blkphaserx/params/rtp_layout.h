// Phase-offset classes of the hard decisions and where each run-time
// parameter of the hard-decision modes lies. Every reader (the floating-point
// start, the fixed-point start, the code generator) finds a parameter by its
// role here; the layout has no gaps:
//   user mapping:  0 "mapping"
//   derotation:    next "cosInitPhase", "sinInitPhase"
//   8-PSK at an offset other than pi/8, 3pi/8: then "cos3Pi8Phase", "sin3Pi8Phase"
#pragma once

#include "callbackbridge/types.h"

enum class PskRtpRole { mapping, cosInitPhase, sinInitPhase, cos3Pi8Phase, sin3Pi8Phase };

// The phase offset is k pi/8 (piOver8Index).
bool isPhaseKPiOver8(SysObjAdaptorSFun* block, int k);
// The hard-decision kernels rotate each sample by run-time phase values:
// never for soft-decision output; M = 4 unless the offset is an odd multiple
// of pi/4; M = 8 always; any other M when the offset is off the axes.
bool needsInitPhase(SysObjAdaptorSFun* block);
// phi - 2^-23, and for M = 4 also - pi/4.
double getDerotationAngle(SysObjAdaptorSFun* block, int M);
// 0 at pi/8 or 3pi/8, else 2 (the second 8-PSK frame).
int getExtra8PskRtpCount(SysObjAdaptorSFun* block);

// Index of the role's run-time parameter in the hard-decision modes, or -1
// when the mode has none.
int pskRtpIndex(SysObjAdaptorSFun* block, PskRtpRole role);
// Run-time parameters of the hard-decision modes.
int pskHardRtpCount(SysObjAdaptorSFun* block);
int getCos3Pi8RtpIndex(SysObjAdaptorSFun* block);
int getSin3Pi8RtpIndex(SysObjAdaptorSFun* block);
