// Indices of the decoder's work vectors and run-time parameters. The
// engine's scratch comes first; the frame buffers follow and are registered
// in the order input, erasures, outMsg, outCNumErr, outCorrCode.
#pragma once

enum DecoderDWork : int {
    kDWorkErasPuncVec = 0,
    kDWorkSyndrome = 1,
    kDWorkGammaZ = 2,
    kDWorkGammaZTemp = 3,
    kDWorkPsiZ = 4,
    kDWorkPsiZStar = 5,
    kDWorkDz = 6,
    kDWorkErrloc = 7,
    kDWorkOmegaZ = 8,
    kDWorkOmegaZActual = 9,
    kDWorkTempVec2t1 = 10,
    kDWorkCCode = 11,
    kDWorkPsiZDeriv = 12,
    kDWorkD = 13,
    kDWorkTmp = 14,
    kDWorkTmpQuotient = 15,
    kDWorkErasures = 16,
    kDWorkOutCorrCode = 17,
    kDWorkInput = 18,
    kDWorkOutMsg = 19,
    kDWorkOutCNumErr = 20,
    kNumDWork = 21,
};

enum DecoderRunTimeParam : int {
    kRtpAntilog = 0,  // "table1"
    kRtpLog = 1,      // "table2"
    kRtpPunctureVector = 2,
    kNumRunTimeParams = 3,
};
