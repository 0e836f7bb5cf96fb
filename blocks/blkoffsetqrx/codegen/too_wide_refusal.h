// The refusal of fixed-point settings whose sums generated code cannot hold.
#pragma once

#include <string>

#include "callbackbridge/types.h"

// comm::system::fixptCodeTooWide naming input 0's type and the dialog
// parameters that set the accumulator and mapping-input formats (the
// lengths of parameters 10, 11, 13 and 14 where their modes select them),
// with the bits the exact sum needs and those parameters' values.
void refuseTooWideForGeneratedCode(SysObjAdaptorSFun* block, const std::string& bits);
