/*
 * Checks that an input length divides into C equal segments, each longer than its r checksum bits,
 * and computes the message length left without those bits.
 */
#include "params/crc_params.h"
#include "ports/port_callbacks.h"

bool segmentInput(SysObjAdaptorSFun* block, std::int64_t inLength, std::int64_t& outLength) {
    const std::int64_t C = readChecksumsPerFrame(block);
    const std::int64_t r = readCrcLength(block);
    // Testing C first keeps a zero divisor out of the remainder and the division below.
    if (C < 1 || inLength % C != 0) {
        raiseError<comm::system::inLenNotMultChkSum>(block);
        return false;
    }
    if (inLength / C <= r) {
        raiseError<comm::system::inMsgBlkLenWrongLen>(block);
        return false;
    }
    outLength = inLength - C * r;  // C*r < inLength: no overflow
    return true;
}
