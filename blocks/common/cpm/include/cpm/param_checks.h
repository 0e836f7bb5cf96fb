// Dialog checks the CPM blocks share: M, the roll-off, the pulse
// coefficients and the symbol prehistory. Each takes the block's own
// parameter indices and the field fragment it reads through, raises the
// block's message on a failure and answers false (also on a pending read
// error).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"

// The checker on parameter `index`, silent on a failure.
bool cpmPasses(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
               const resource_core::BaseMsgID& field);

// The same, raising the block's own Message on a failure.
template <class Message>
bool cpmPassesOrRaises(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                       const resource_core::BaseMsgID& field) {
    if (cpmPasses(checker, block, index, field)) {
        return true;
    }
    VELSimCommon::dspError(block, Message());
    return false;
}

// M: an integer power of two from 2 (comm:system:maryNotIntPowTwoNonZero)
// to 2^30 (comm:system:maryTooLarge), as every reader truncates M to 32 bits.
bool cpmAlphabetSizePasses(SysObjAdaptorSFun* block, int maryIndex);

// The roll-off: a real scalar within [0, 1].
VELSimCommon::dspParamCheckerID cpmRollOffChecker();

// Real coefficients with sps columns and more than sps elements
// (comm:system:pulsWrongNumCols, comm:system:filtCoefLtSampsSymb; a complex
// one fails the real check, which names the field). In simulation mode 1
// the shape is examined only for a nonempty matrix and a scalar sps.
bool cpmPulseCoefficientsPass(SysObjAdaptorSFun* block, int filterIndex, const resource_core::BaseMsgID& filterField,
                              int spsIndex);

// One prehistory value for all L - 1 symbols, or exactly L - 1 integer
// values (comm:system:symPrehisLengthValuesErr).
bool cpmPrehistoryLengthPasses(SysObjAdaptorSFun* block, int prehistoryIndex,
                               const resource_core::BaseMsgID& prehistoryField, int pulseLengthIndex);

// Every prehistory value a bipolar symbol of the alphabet of M
// (comm:system:symPrehisLengthValuesErr).
bool cpmPrehistoryValuesPass(SysObjAdaptorSFun* block, int maryIndex, int prehistoryIndex,
                             const resource_core::BaseMsgID& prehistoryField);

// Each value, truncated, is a bipolar symbol of an M-ary alphabet: of the
// parity of M - 1 and at most M - 1 in magnitude.
bool isBipolarSymbolList(const VELSimCommon::dspParam& values, std::int64_t m);
