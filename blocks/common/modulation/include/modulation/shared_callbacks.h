// Callbacks that modulation plug-ins export unchanged. Each is compiled into
// the plug-in from its interface target (corvan::modulation_sample_times,
// corvan::modulation_frame_data, corvan::modulation_dims_mode,
// corvan::modulation_default_types or corvan::modulation_default_input_type,
// corvan::modulation_demod_output_type; the OQPSK blocks take their frame
// callback from corvan::modulation_rate_frame_data). A plug-in links at most one target
// per callback name.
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
// Default types: a still-open input 0 becomes double, then a still-open
// output 0 (corvan::modulation_default_types); or the input alone
// (corvan::modulation_default_input_type).
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block);
// setDemodOutputPortDataType with getMinOutputWordLength.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId);
