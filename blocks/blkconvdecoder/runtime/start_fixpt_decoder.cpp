// A block on the fixed-point decoder whose start-up stored no cache (its
// start-up reported an error) does not decode; a step reports it.
#include "foundation/raise_error.h"
#include "runtime/decoder_start.h"

void reportMissingFixptDecoder(SysObjAdaptorSFun* block) {
    raiseError<dspshared::system::dataTypeUnsupported>(block);
}
