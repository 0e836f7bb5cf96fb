// The type relation the kernels rely on: output 0 carries the type of input
// 0 and output 1 its signed form (the kernels write both in elements of the
// width of input 0).
#pragma once

#include "callbackbridge/types.h"

// False, with dspshared:system:inOutTypesDiffer, when a decided port type
// breaks the relation.
bool portTypesAgree(SysObjAdaptorSFun* block);
