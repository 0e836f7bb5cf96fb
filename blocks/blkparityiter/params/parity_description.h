// Whether "DegList" and "RowIndicesList" describe an M x N parity-check
// matrix with E edges in G column groups: the kernel and the generated code
// index every work vector by them.
#pragma once

#include <string>

#include "callbackbridge/types.h"

// The name of a dialog parameter that has no fragment of its own (its field
// check's fragment names only a position, "The fifth input"), as the
// block's page names it: "DegList", "E, number of edges"; "" for the others.
const char* parityFieldName(int index);
// How the block's messages name a dialog parameter: "Parameter 5 (DegList)",
// by the names of the block's page.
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
