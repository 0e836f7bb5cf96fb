// Word and fraction lengths of the fixed-point M-PAM demodulator: the product
// of the input and the scale, and the sum of that and M - 1.
#pragma once

#include "callbackbridge/types.h"

struct PamFixptWordLengths {
    int prodWL = 0;
    int prodFL = 0;
    int sumWL = 0;
    int sumFL = 0;
};

// Integer bits of x: 1 when x <= 2, else ceil(log2 x).
int integerBitsOf(double x);
// The adder rule of (wl, fl) and the integer M - 1.
void computeSumByInternalRule(SysObjAdaptorSFun* block, int M, int wl, int fl, int* sumWL, int* sumFL);
// A sum of sumWL bits keeping the integer bits of 2(M - 1) and a sign bit.
int getSumFracLength(int sumWL, int M);
// The lengths by the dialog's modes; a word length above 128 raises
// prodOutWdLenGT128 or sumWdLenGT128 and ends the computation.
PamFixptWordLengths computePAMFixptWordLengths(SysObjAdaptorSFun* block);
// Registers the product type (scale not unit) and the sum type.
void registerPAMFixptTypes(SysObjAdaptorSFun* block, const PamFixptWordLengths& lengths);
// The signed sum type of the run-time parameters.
int getPAMSumDataTypeId(SysObjAdaptorSFun* block, const PamFixptWordLengths& lengths);
