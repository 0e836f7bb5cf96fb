// Data-type propagation of the approximate ratio: a floating input types
// every port alike; a fixed-point one gives the output the signed type that
// the fixed-point settings resolve, once both inputs are typed.
#pragma once

#include "callbackbridge/types.h"

void setApproxLlrInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId);
// typeId is already set on the output.
void checkApproxLlrOutputPortDataType(SysObjAdaptorSFun* block, int port);
void setApproxLlrDefaultPortDataTypes(SysObjAdaptorSFun* block);
