// The rate-options popup of the CPM blocks: 1 single-rate, 2 multirate, 3
// single-rate on a frame-based input and multirate on a sample-based one.
// Each reader takes the popup's parameter index in the block's dialog.
#pragma once

#include "callbackbridge/types.h"

// The popup, truncated toward zero.
int cpmRateOption(SysObjAdaptorSFun* block, int rateIndex);

// Option 1, or option 3 with input `port` frame-based (frame data 1).
bool cpmIsSingleRate(SysObjAdaptorSFun* block, int rateIndex, int port);

// mdlSetInputPortFrameData: a refused proposal or a port other than 0 ends
// it; option 2 refuses a frame-based input
// (dspshared:system:inNotSampForMultiRate); else output 0 follows input 0.
void cpmSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData, int rateIndex);
