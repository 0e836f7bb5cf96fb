// The block-callback interface: everything a block plug-in needs to talk to
// its host through the block record.
#pragma once

#include "callbackbridge/types.h"
#include "callbackbridge/bs.h"
