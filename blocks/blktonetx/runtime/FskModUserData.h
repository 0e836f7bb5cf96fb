// The FSK modulator's user data: a zero-filled record from bnCalloc with the
// output step chosen at start, freed by the shared record-freeing terminate.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

using FskModOutputStep = void (*)(SysObjAdaptorSFun* block, int taskId);

struct FskModUserData {
    std::int32_t bitsPerSymbol;
    std::int32_t inputWidth;
    std::int32_t symbolsPerFrame;
    std::int32_t singleRate;
    FskModOutputStep outputFcn;
};

// Thrown by the symbol conversion for an integer symbol outside 0 .. M - 1;
// mdlOutputs turns it into comm:system:inputIntRangeNot0ToMm1.
struct InputRunTimeError {};

// By 8 x group + input slot; group = 4 x single-rate + 2 x discontinuous +
// single output; the slot by input type: boolean 0, int8 1, uint8 2, int16 3,
// uint16 4, int32 5, uint32 6, double 7.
extern const FskModOutputStep fskModOutputFcnTable[64];

// The phase tables of mdlInitializeConditions, in double or single work
// vectors: zero phases, the increments pi df T (2i - M + 1) / N.
void initFskTablesDouble(SysObjAdaptorSFun* block, const FskModUserData& u);
void initFskTablesSingle(SysObjAdaptorSFun* block, const FskModUserData& u);
