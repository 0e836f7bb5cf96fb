// The demodulator's user data and its ten output functions: one time step
// buffers the received samples, decides every complete symbol and delivers
// decided symbols as bits or integers.
#pragma once

#include <array>

#include "callbackbridge/types.h"
#include "cpm/output_fcn_record.h"

// The zero-filled record of mdlStart (one field, outputFcn); mdlTerminate
// frees it.
struct CpmDemodUserData : OutputFcnRecordHead {};

// By (input not double ? 5 : 0) + p17 - 1: complex double or complex single
// input, each to boolean, int8, int16, int32 and double output elements.
extern const std::array<OutputStepFcn, 10> cpmDemodOutputFcnTable;

// The table index of an input data type and output data-type popup (1..5).
int cpmDemodOutputFcnIndex(int inputDataType, int outputDataTypePopup);

// The popup entry (1..5) whose element the output port holds: the port's
// type, which a data-type override of the model may have made double where
// the popup asked for boolean or an integer; 0 for any other type.
int cpmDemodOutputPopupOfType(int outputDataType);
