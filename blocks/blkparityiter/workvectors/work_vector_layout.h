// Indices of the decoder's work vectors and run-time parameters.
#pragma once

enum DecoderDWork : int {
    kDWorkProductTanhLq = 0,  // "product_tanh_Lq", M
    kDWorkLq = 1,             // "Lq", E
    kDWorkLr = 2,             // "Lr", E
    kDWorkZeroloc = 3,        // "zeroloc", M int32
    kDWorkLQ = 4,             // "LQ", N
    kDWorkNumIter = 5,        // "NumIter", 1
    kDWorkParityChecks = 6,   // "ParityChecks", M: early stop without the parity output
};

enum DecoderRunTimeParam : int {
    kRtpDegList = 0,
    kRtpRowIndices = 1,
    kNumReservedRunTimeParams = 3,
};
