#include "codegen/orvcg_callbacks.h"

FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun*, void*) {}
