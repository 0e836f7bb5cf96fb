// Soft-decision bit metrics of the demodulators: exact and approximate
// log-likelihood ratios of every bit of every received symbol. Each kernel
// computes, bit for bit, what its outlined function of generated code
// computes ("LLR_", "Approx_LLR_", "PSK_Opt_Approx_LLR_" with the suffix d or
// r). Output element e * nBits + b holds bit b (most significant first) of
// sample e; exactly numElements * nBits values are written. The kernels
// allocate nothing and report nothing.
//
// S0/S1: nBits rows of M/2 point indices, row b listing the points whose bit
// b is 0 (S0) or 1 (S1). MinIdx0/MinIdx1: 2M sectors of nBits entries, the
// nearest point of each sector with bit b equal to 0 or 1. scaleFactor is
// M / pi; cosInitPhase and sinInitPhase point at the derotation's one value.
#pragma once

#include "callbackbridge/types.h"

// Exact: ln(sum_S0 exp(-|x - c|^2 / var) / sum_S1 exp(-|x - c|^2 / var)),
// evaluated as a max-subtracted log-sum-exp.
void llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
           const creal_T* constellation, const int* S0, const int* S1, double* llr);
void llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
           const creal32_T* constellation, const int* S0, const int* S1, float* llr);

// Approximate over any constellation: (min_S1 |x - c|^2 - min_S0 |x - c|^2) / var.
void approx_llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
                  const creal_T* constellation, const int* S0, const int* S1, double* approxllr);
void approx_llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
                  const creal32_T* constellation, const int* S0, const int* S1, float* approxllr);

// Approximate for M-PSK: the nearest points come from the sector tables.
void psk_opt_approx_llr_d(const creal_T* inSignal, int numElements, const double* noiseVar, int M, int nBits,
                          double scaleFactor, const double* cosInitPhase, const double* sinInitPhase,
                          const creal_T* constellation, const int* MinIdx0, const int* MinIdx1, double* approxllr);
void psk_opt_approx_llr_r(const creal32_T* inSignal, int numElements, const float* noiseVar, int M, int nBits,
                          float scaleFactor, const float* cosInitPhase, const float* sinInitPhase,
                          const creal32_T* constellation, const int* MinIdx0, const int* MinIdx1, float* approxllr);
