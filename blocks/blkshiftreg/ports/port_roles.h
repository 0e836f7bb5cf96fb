// What an input port of the block carries; the indices shift with the
// dialog as the derived functions compute them.
#pragma once

#include "callbackbridge/types.h"

namespace pnseq {

enum class PortRole { initialStates, mask, size, reference, reset, none };

PortRole inputPortRole(SysObjAdaptorSFun* block, int port);

}  // namespace pnseq
