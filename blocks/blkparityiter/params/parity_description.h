// Whether "DegList" and "RowIndicesList" describe an M x N parity-check
// matrix with E edges in G column groups: the kernel and the generated code
// index every work vector by them.
#pragma once

#include <string>

#include "callbackbridge/types.h"

// How the block's own messages name dialog parameters 1 to 7, 10 and 11:
// "Parameter 5 (DegList)", by the names of the block's page (the field
// checks name some of them by number only).
std::string parityParamName(int index);

// comm::system::parityCheckInvalid: parameter `index` must follow `rule`;
// `values` are shown beside the text. Returns false.
bool refuseParityDescription(SysObjAdaptorSFun* block, int index, const std::string& rule, const std::string& values);

// Requires N, M, E and G within int32 (comm::system::frameSizeTooLarge, with
// the parameter and its value),
// then 2G "DegList" elements whose counts sum to N and whose count x degree
// products sum to E, E row indices each below M, and K = N - M of at least 1
// when output 0 carries the first K values (comm::system::parityCheckInvalid,
// naming the parameter that breaks the rule).
// The elements are integers of at least 1 (counts, degrees) and 0 (rows)
// within int32, as the field checks have ensured.
bool parityDescriptionFits(SysObjAdaptorSFun* block);
