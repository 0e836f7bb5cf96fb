// Every message class. A block raises a message by constructing its class on
// the stack and passing it to VELSimCommon::dspError (or dspWarning):
//
//     VELSimCommon::dspError(block, comm::system::outWdDivCodeRtWrong(L, k, n));
//
// The classes are generated from the tables in messages/catalogue/, one per
// namespace: a row MSG(name, kinds, "text") gives the class, its constructor
// arguments (resource_core::ArgKinds) and its English text. To add an
// identifier, append a row to its namespace's table.
#pragma once

#include "messages/comm_system.h"
#include "messages/dsp_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/host_system.h"
#include "messages/velshared_system.h"
