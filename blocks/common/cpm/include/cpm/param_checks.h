// Dialog checks the CPM blocks share: M, the roll-off, the pulse
// coefficients and the symbol prehistory. Each takes the block's own
// parameter indices and the field fragment it reads through, raises the
// block's message on a failure and answers false (also on a pending read
// error).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/raise_error.h"
#include "messages/BaseMsgID.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"

// The checker on parameter `index`, silent on a failure.
bool cpmPasses(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
               const resource_core::BaseMsgID& field);

// The same, raising the block's own Message on a failure, which names the
// parameter ("Parameter 8 (Pulse length L) must be ...") beside its value.
template <class Message>
bool cpmPassesOrRaises(const VELSimCommon::dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
                       const resource_core::BaseMsgID& field) {
    if (cpmPasses(checker, block, index, field)) {
        return true;
    }
    raiseParamError<Message>(block, index, field);
    return false;
}

// Where a block keeps the parameters the pulse and prehistory rules join.
struct CpmPulseParams {
    int mary;         // M
    int pulseLength;  // L
    int sps;          // samples per symbol
    int filter;       // the pulse-shaping coefficients
    int prehistory;   // the symbol prehistory
    resource_core::BaseMsgID filterField;  // how the block names its coefficients
};

// The refusals of the coefficients and the prehistory, naming every
// parameter the rule joins with its value: comm:system:pulsWrongNumCols,
// comm:system:filtCoefLtSampsSymb, comm:system:symPrehisLengthValuesErr.
void cpmRefusePulseColumns(SysObjAdaptorSFun* block, const CpmPulseParams& p);
void cpmRefusePulseTooShort(SysObjAdaptorSFun* block, const CpmPulseParams& p);
void cpmRefusePrehistory(SysObjAdaptorSFun* block, const CpmPulseParams& p);

// M: an integer power of two from 2 (comm:system:maryNotIntPowTwoNonZero)
// to 2^30 (comm:system:maryTooLarge), as every reader truncates M to 32 bits.
bool cpmAlphabetSizePasses(SysObjAdaptorSFun* block, int maryIndex);

// The roll-off: a real scalar within [0, 1].
VELSimCommon::dspParamCheckerID cpmRollOffChecker();

// Real coefficients with sps columns and more than sps elements
// (comm:system:pulsWrongNumCols, comm:system:filtCoefLtSampsSymb; a complex
// one fails the real check, which names the field). In simulation mode 1
// the shape is examined only for a nonempty matrix and a scalar sps.
bool cpmPulseCoefficientsPass(SysObjAdaptorSFun* block, const CpmPulseParams& p);

// One prehistory value for all L - 1 symbols, or exactly L - 1 integer
// values (comm:system:symPrehisLengthValuesErr).
bool cpmPrehistoryLengthPasses(SysObjAdaptorSFun* block, const CpmPulseParams& p);

// Every prehistory value a bipolar symbol of the alphabet of M
// (comm:system:symPrehisLengthValuesErr).
bool cpmPrehistoryValuesPass(SysObjAdaptorSFun* block, const CpmPulseParams& p);

// Each value, truncated, is a bipolar symbol of an M-ary alphabet: of the
// parity of M - 1 and at most M - 1 in magnitude.
bool isBipolarSymbolList(const VELSimCommon::dspParam& values, std::int64_t m);
