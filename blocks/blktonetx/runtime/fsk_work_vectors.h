// The FSK modulator's work vectors by index.
#pragma once

enum FskWorkVector : int {
    kInputLookup = 0,   // int32: tone index of each symbol of the frame
    kOutputLookup = 1,  // complex: the frame's samples
    kFskModPhase = 2,   // continuous: the running phase; discontinuous: every tone's phase
    kFskModPhInc = 3,   // phase increment per sample of each tone
    kOutputIdx = 4,     // int32: multirate read position in outputLookup
    kNumFskWorkVectors = 5,
};
