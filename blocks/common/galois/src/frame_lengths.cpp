/*
 * Words the error for a port length that is not a whole number of messages or codewords; the
 * caller has already done the test, and this code only picks the text for the unit.
 */
#include "galois/frame_lengths.h"

#include <string>

#include "foundation/message_values.h"
#include "messages/comm_system.h"
#include "velshared/velshared.h"

void reportLengthNotMultiple(SysObjAdaptorSFun* block, PortSide side, int port, int64_t length, CodeLength unit,
                             int64_t N, int64_t K, int64_t P) {
    const std::string portValue = portText(side, port) + " (" + std::to_string(length) + ")";
    std::string unitText;
    if (unit == CodeLength::message) {
        unitText = "the message length K = " + std::to_string(K);
    } else if (P == 0) {
        unitText = "the codeword length N = " + std::to_string(N);
    } else {
        // N = 15 and P = 2 give "15 - 2 = 13", showing where the value comes from.
        unitText = "the punctured codeword length N - P = " + std::to_string(N) + " - " + std::to_string(P) + " = " +
                   std::to_string(N - P);
    }
    VELSimCommon::dspError(block, comm::system::inOutDimWrongMsgCdWrd(portValue, unitText));
}
