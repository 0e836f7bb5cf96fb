// Start-up of the decoder: the choice between the fixed-point decoder and the
// decoder on built-in data types, and the built-in start-up that fills the
// decoder record and stores the cache as the block's user data.
#pragma once

#include "callbackbridge/types.h"

// Allocates, fills and stores the built-in decoder's cache. On any error the
// user data stays null and nothing stays allocated.
void startBuiltInDecoder(SysObjAdaptorSFun* block);

// Does the block run on the fixed-point decoder (a fixed-point input that is
// not a built-in integer, or the preference for a built-in unsigned input)?
bool usesFixptDecoder(SysObjAdaptorSFun* block);

// The fixed-point decoder's start-up (stores its cache as the user data), and
// the report of a step on the fixed-point decoder whose start-up stored none.
void startFixptDecoder(SysObjAdaptorSFun* block);
void reportMissingFixptDecoder(SysObjAdaptorSFun* block);
// dspshared::system::dataTypeUnsupported for an input the fixed-point
// decoder cannot hold, naming input 0, its type and what the decoder takes.
void refuseFixptDecoderInput(SysObjAdaptorSFun* block);
