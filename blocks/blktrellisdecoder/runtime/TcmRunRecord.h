// The TCM decoder's user data: one zero-filled record from bnCalloc holding
// the frame decoder chosen at start for the port data types.
#pragma once

#include "callbackbridge/types.h"

using TcmFrameDecoder = void (*)(SysObjAdaptorSFun* block);

struct TcmRunRecord {
    TcmFrameDecoder decodeFrame;
};

// The decoder for table index bits: 1 single input, 2 boolean reset, 4 boolean output.
TcmFrameDecoder tcmFrameDecoder(int index);
