// The block's generated code is not described yet: the output-size
// function of a reference input generates nothing.
#include "codegen/orvcg_callbacks.h"

FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun*, void*) {}
