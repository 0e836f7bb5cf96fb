// The APP decoder's frame kernels: a forward-backward recursion over one
// frame of L(u) and L(c) ratios that writes the extrinsic ratios of both bit
// streams. Free of host calls: the plug-in's step routine builds the trellis
// view and the record from the block and calls decodeAppFrame.
#pragma once

#include <cstdint>

#include "appdec/AppDecoderRecord.h"
#include "appdec/AppMetricOps.h"
#include "appdec/AppTrellisView.h"

// The record's buffers, typed, for one frame. uIn and cIn are the operands
// the recursion reads: the inputs, or under max* their scaled copies.
template <class T>
struct AppFrame {
    T* branchMetrics = nullptr;
    T* alpha = nullptr;
    T* beta = nullptr;
    const T* uIn = nullptr;
    const T* cIn = nullptr;
    T* uOut = nullptr;
    T* cOut = nullptr;
    std::int8_t* currAlphaFlag = nullptr;
    std::int32_t numSymbols = 0;
    std::int32_t termination = 0;
    AppMetricRules<T> rules;
};

// Fills the branch metrics of symbol t: for branch (s, u) the sum of the
// L(u) of the set bits of u and the L(c) of the set bits of its output.
template <class T>
void computeBranchMetrics(const AppTrellisView& v, const AppFrame<T>& f, std::int32_t t);

// One forward step into the half of "alpha" that flag selects (1: first).
template <class T, std::int32_t Alg>
void updateAlpha(const AppTrellisView& v, const AppFrame<T>& f, std::int8_t flag);

// The recursion over the frame (beta, then outputs and alpha).
template <class T, std::int32_t Alg>
void sisoDecode(const AppTrellisView& v, const AppFrame<T>& f);

// One step: alpha start values, the max* input scaling, the recursion and
// the max* output scaling. Allocates nothing.
template <class T>
void decodeAppFrame(const AppTrellisView& v, const AppDecoderRecord& record, T* maxStarUInput, T* maxStarCInput);

extern template void decodeAppFrame<double>(const AppTrellisView&, const AppDecoderRecord&, double*, double*);
extern template void decodeAppFrame<float>(const AppTrellisView&, const AppDecoderRecord&, float*, float*);
