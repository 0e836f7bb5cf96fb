// The fixed-point decoder is not part of this plug-in yet: a block that would
// run on it stops at start with a clear message instead of decoding wrongly.
#include "params/decoder_errors.h"
#include "runtime/decoder_start.h"

void startFixptDecoder(SysObjAdaptorSFun* block) {
    // FIXED-POINT DECODER MISSING: replace by the fixed-point start-up once it exists.
    raiseError<dspshared::system::dataTypeUnsupported>(block);
}
