// A block on the fixed-point decoder whose start-up stored no cache (its
// start-up reported an error) does not decode; a step reports it.
#include "foundation/raise_error.h"
#include "runtime/decoder_start.h"

void refuseFixptDecoderInput(SysObjAdaptorSFun* block) {
    refuseUnsupportedPortType(block, PortSide::input, 0,
                              "the fixed-point decoder takes unsigned fixed point of b bits with fraction length 0 (1 bit for hard "
                              "decisions) at input 0");
}

void reportMissingFixptDecoder(SysObjAdaptorSFun* block) { refuseFixptDecoderInput(block); }
