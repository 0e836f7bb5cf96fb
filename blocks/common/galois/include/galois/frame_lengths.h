// The message the BCH/RS decoder and encoder give a port whose length is not
// a whole number of messages or codewords.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/port_helpers.h"

// What a port's length must be a multiple of.
enum class CodeLength {
    message,   // K
    codeword,  // N - P: the codeword without its P punctured parity symbols
};

// comm:system:inOutDimWrongMsgCdWrd naming the port, its length, and the
// length it must be a multiple of with the value ("The length of input 0
// (14) must be a multiple of the codeword length N = 15.").
void reportLengthNotMultiple(SysObjAdaptorSFun* block, PortSide side, int port, int64_t length, CodeLength unit,
                             int64_t N, int64_t K, int64_t P);
