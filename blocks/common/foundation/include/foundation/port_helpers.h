// Port-dimension and dimensions-mode helpers.
#pragma once

#include "callbackbridge/types.h"

// Sets a vector of `rows` when numDims is 1, else a rows x cols matrix.
// Returns the host's result (0: refused; the caller returns at once).
int setInputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols);
int setOutputPortDims(SysObjAdaptorSFun* block, int port, int numDims, int rows, int cols);

// True when the port's dimensions mode is variable size (1); an inherited or
// fixed mode gives false.
bool isInputPortVarSize(SysObjAdaptorSFun* block, int port);
bool isOutputPortVarSize(SysObjAdaptorSFun* block, int port);
