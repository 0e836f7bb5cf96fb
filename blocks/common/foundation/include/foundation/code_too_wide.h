// The refusal of fixed-point settings whose exact sums generated code cannot
// hold (more than 256 bits), as a block names them from its code generator.
#pragma once

#include <string>
#include <vector>

#include "callbackbridge/types.h"

// A dialog parameter as a message names it: its index and its field text
// (VELSimCommon::dspParamField).
struct NamedParam {
    int index;
    std::string field;
};

// comm::system::fixptCodeTooWide naming the inputs with their data types and
// the parameters that set the formats ("input 0 (sfix16_En12), parameter 9
// (Accumulator word length) and parameter 10 (Accumulator fraction
// length)"), with the bits the exact sum needs; the parameters' values go
// beside the text.
void refuseFixptCodeTooWide(SysObjAdaptorSFun* block, const std::vector<int>& inputs,
                            const std::vector<NamedParam>& params, const std::string& bits);
