// The fixed-point settings of the OQPSK demodulator's dialog: the codes of
// the rounding and overflow popups, the sine/cosine word length, and the
// word and fraction lengths of the accumulator and the mapping input.
#pragma once

#include "callbackbridge/types.h"
#include "numformat/FxpModes.h"

struct WordFracLength {
    int wl = 0;
    int fl = 0;
};

// Parameter 5 as a rounding code (1..7 give 2, 6, 3, 1, 5, 4, 0).
fxpModeRounding_tag readRoundingModeParam(SysObjAdaptorSFun* block);
// Parameter 6 as an overflow code: 0 (wrap) for 1, else 1 (saturate).
fxpModeOverflow_tag readOverflowModeParam(SysObjAdaptorSFun* block);
// Parameters 7 and 8.
int getSinCosMode(SysObjAdaptorSFun* block);
int getSinCosWordLength(SysObjAdaptorSFun* block);
// The sine/cosine word length in force: the input's with mode 1, else
// parameter 8. Its fraction length is one less.
int sinCosWordLengthInForce(SysObjAdaptorSFun* block);

// Input port 0's word and fraction length.
void getInputWordFracLength(SysObjAdaptorSFun* block, int* wl, int* fl);
// By parameter 9: 1 the input's lengths widened to the target's integer of
// one bit more, 2 the input's lengths, 3 parameters 10 and 11. The readers
// are all built before any is read; when building one leaves an error
// pending, the outputs are not written.
void getAccumulatorWordFracLength(SysObjAdaptorSFun* block, int* wl, int* fl);
// Parameter 12 equal to 1: as the accumulator; else parameters 13 and 14.
void getMappingInputWordFracLength(SysObjAdaptorSFun* block, int* wl, int* fl);

// The word and fraction lengths the dialog gives, checked on the
// fixed-point path: the sine/cosine word length in mode 2, then the
// accumulator's and mapping input's when set by the dialog (word lengths 2
// to 128, fraction lengths integers within the fixed-point library's
// range). Each checker reports its own message; the first failure ends the
// checks.
void checkFixptParams(SysObjAdaptorSFun* block);
