// Gives the output and every input port one rate.
#pragma once

#include "callbackbridge/types.h"

namespace pnseq {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset);

}  // namespace pnseq
