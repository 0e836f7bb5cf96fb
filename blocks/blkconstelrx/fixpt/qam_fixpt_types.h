// Word and fraction lengths of the fixed-point QAM demodulator's
// intermediate signals, each from its internal rule or from the dialog.
// Every function takes the block first; a rule failure is left pending on
// the block and ends the resolution.
#pragma once

#include "callbackbridge/types.h"

struct WordFrac {
    int wl;
    int fl;
};

// The distance computation. Initial values stand where no step sets them.
struct QamDistanceLengths {
    WordFrac input{16, 8};
    WordFrac constellation{16, 8};
    WordFrac acc1{16, 8};
    WordFrac prodIn{16, 8};
    WordFrac prodOut{32, 16};
    WordFrac acc2{16, 8};
};

// Mode parameter `mode` = 2: pair := (parameter mode + 1, mode + 2), true;
// otherwise (the internal rule) false and pair untouched.
bool readDialogPair(SysObjAdaptorSFun* block, int mode, WordFrac& pair);

// The constellation's pair for the M points: the input's word length
// (parameter 10 = 1) or parameter 11, best-precision fraction length of the
// component of largest magnitude.
WordFrac resolveConstellationAttributes(SysObjAdaptorSFun* block, const creal_T* points, int M, int inputPort);
// The type of run-time parameter 0 ("modDemap") for a fixed-point input.
int getConstellationRtpDataTypeId(SysObjAdaptorSFun* block, const creal_T* points, int M, int inputPort);
// The pair of a registered run-time parameter's data type.
WordFrac getRtpWordAndFracLength(SysObjAdaptorSFun* block, int rtpIndex);
// Input, constellation (from run-time parameter constellationRtp's type when
// fromRtp, else from realParts/imagParts), Accumulator 1, Product input,
// Product output and Accumulator 2, in that order.
QamDistanceLengths resolveDistanceFixptAttributes(SysObjAdaptorSFun* block, int inputPort, int constellationRtp,
                                                  bool fromRtp, int M, const double* realParts,
                                                  const double* imagParts);
// The inverse noise variance x = 1/variance: parameter 30 = 3 gives
// (parameter 31, parameter 32); otherwise the input's word length
// (parameter 30 = 1) or parameter 31, with x's best-precision fraction
// length.
WordFrac resolveInvVarianceAttributes(SysObjAdaptorSFun* block, double inverseVariance, int inputPort);
// The quotient of a signed dividend and divisor by the platform's division
// rule (two excess bits).
WordFrac resolveQuotientAttributes(SysObjAdaptorSFun* block, WordFrac dividend, WordFrac divisor);
// At start: resolves the distance pairs from run-time parameter 0 and
// registers the types of Accumulator 1, Product input, Product output
// (signed) and Accumulator 2 (unsigned); for the approximate ratio also
// Accumulator 3, the noise scaling input and the inverse noise variance
// (signed).
void registerFixptTypesAtStart(SysObjAdaptorSFun* block);
