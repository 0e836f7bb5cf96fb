// Word and fraction lengths of the fixed-point approximate log-likelihood
// ratio: the difference of the two minimum distances (Accumulator 3), the
// noise scaling input, the noise variance or its inverse, and the output.
// Failures are left pending on the block and end the resolution.
#pragma once

#include "callbackbridge/types.h"
#include "fixpt/qam_fixpt_types.h"

// Initial values stand where no step sets them; output.wl 0 means the
// output could not be resolved yet.
struct QamApproxLlrLengths {
    WordFrac acc3{16, 8};
    WordFrac nsi{16, 8};
    WordFrac variance{16, 8};
    WordFrac inverseVariance{16, 8};
    WordFrac output{0, 0};
};

// 1 / dialog parameter varianceDialogIndex, or false after
// comm::system::noiseVarNotRealPosScl when that is not a finite positive
// number (a variance too small for its inverse to exist in double).
bool readInverseNoiseVariance(SysObjAdaptorSFun* block, int varianceDialogIndex, double& inverse);

// From Accumulator 2's pair. Dialog variance: the inverse from run-time
// parameter inverseVarianceRtp's type when fromRtp, else from the dialog;
// the output by the product rule. Port variance: when fromRtp or the port is
// typed, its pair and the quotient rule; otherwise only a dialog output pair.
QamApproxLlrLengths resolveApproxLlrFixptAttributes(SysObjAdaptorSFun* block, WordFrac acc2, bool varianceFromDialog,
                                                    int inverseVarianceRtp, int variancePort, bool fromRtp,
                                                    int inputPort, int varianceDialogIndex);

// During propagation: the output pair from the dialog's constellation and
// settings; true when a word length results.
bool computeApproxLlrOutputAttributes(SysObjAdaptorSFun* block, WordFrac& output);
