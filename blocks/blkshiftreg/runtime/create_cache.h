// The start-up factory of the register's run-time object.
#pragma once

#include "callbackbridge/types.h"

namespace pnseq {

// Builds the object that fits the block's reset input, packing, signedness
// and output type, with the given mask, and stores it as the user data.
// When no instance fits (a packed container that does not match the word
// signedness, a type outside the table, an unpacked container wider than a
// byte, no register cell) nothing is stored.
template <class MaskT>
void createPNSeqCache(SysObjAdaptorSFun* block, const MaskT* mask);

}  // namespace pnseq
