// Start-up of the decoder: the choice between the fixed-point decoder and the
// decoder on built-in data types, and the built-in start-up that fills the
// decoder record and stores the cache as the block's user data.
#pragma once

#include "callbackbridge/types.h"

// Allocates, fills and stores the built-in decoder's cache. On any error the
// user data stays null and nothing stays allocated.
void startBuiltInDecoder(SysObjAdaptorSFun* block);

// The fixed-point decoder's start-up.
void startFixptDecoder(SysObjAdaptorSFun* block);
