// FIXED-POINT DECODER MISSING: the fixed-point decoder is not part of this
// plug-in yet. A block that would run on it starts (its work vectors and
// initial conditions are in place) but stores no cache, and its first step
// stops with a clear message instead of decoding wrongly. Replace both
// functions once the fixed-point start-up and cache exist.
#include "params/decoder_errors.h"
#include "runtime/decoder_start.h"

void startFixptDecoder(SysObjAdaptorSFun*) {}

void reportMissingFixptDecoder(SysObjAdaptorSFun* block) {
    raiseError<dspshared::system::dataTypeUnsupported>(block);
}
