// Indices of the encoder's work vectors and run-time parameters.
#pragma once

enum EncoderDWork : int {
    kDWorkFirstParity = 0,     // "firstParity", N - K
    kDWorkCurrentMessage = 1,  // "currentMessage", N - K
    kDWorkParity = 2,          // "B", N - K
    kDWorkMessagePad = 3,      // "MessagePAD", S + K
    kNumDWork = 4,
};

enum EncoderRunTimeParam : int {
    kRtpAntilog = 0,  // "table1"
    kRtpLog = 1,      // "table2"
    kRtpGenerator = 2,  // "Polynomial"
    kRtpPunctureVector = 3,
    kNumRunTimeParams = 4,
};
