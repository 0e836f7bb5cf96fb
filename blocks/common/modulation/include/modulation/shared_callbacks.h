// Callbacks that modulation plug-ins export unchanged. Each is compiled into
// the plug-in from its interface target (corvan::modulation_sample_times,
// corvan::modulation_frame_data, corvan::modulation_dims_mode).
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// One inherited sample time, offset 0.0.
FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block);
// The port's frame data; input 0's also goes to output 0.
FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData);
// The port's dimensions mode; input 0's also goes to output 0. A block
// registers it with bsRegMdlSetInputPortDimensionsModeFcn.
FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);
