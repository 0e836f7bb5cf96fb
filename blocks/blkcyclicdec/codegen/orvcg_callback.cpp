// The decoder's code-generation callback: a CGBerlekamp built from the state
// record that mdlStart filled.
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/CGBerlekamp.h"
#include "cyclicdec/BerlekampDecoderState.h"
#include "foundation/callback_export.h"
#include "params/decoder_errors.h"

// Checks that the block has its state record, derives the codeword count from it and runs the
// generator. Without the record an error is raised and no code is generated.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const auto* s = static_cast<const BerlekampDecoderState*>(sysobj::bsGetUserData(block));
    if (s == nullptr) {
        raiseError<comm::system::codeGenNeedsStartedBlock>(block);
        return;
    }
    const int32_t received = s->codewordLength - s->numPunctures;  // at least K >= 1 after the checks
    // The test on received avoids a division by zero and gives no codewords in that case. The cast
    // drops the fraction, so an input width of 14 with 7 received symbols gives 2.
    const auto numCodewords =
        received > 0 ? static_cast<int32_t>(static_cast<double>(s->inputWidth) / received) : 0;
    const bool isBCH = s->codeType == 1;
    // Construction and generation are both inside the block, so running out of memory in either
    // becomes a block error. Other exceptions are not caught here.
    try {
        CGBerlekamp generator(context, s->codewordLength, s->messageLength, s->extensionField,
                              s->errorCorrectingCapability, s->powerOfAlpha, s->shortenedLength, s->numPunctures,
                              s->hasErasureInput, s->hasErrorCountOutput, s->inputWidth, numCodewords, isBCH);
        generator.constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcyclicdec"));
    }
}
