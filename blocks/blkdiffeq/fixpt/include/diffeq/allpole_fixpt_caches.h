// The fixed-point all-pole filters, direct form and transposed direct form.
// The coefficient is the left operand of every product; a[0] (1) is never
// used. N = statesPerChannel is the length of one coefficient set.
#pragma once

#include <cstdint>

#include "diffeq/fixpt_cache_base.h"

// Runs an all-pole filter in fixed point, subtracting weighted past outputs from each input
// sample. This direct form keeps the past outputs in a circular buffer per channel, while the
// transposed form further down keeps partial sums and needs no index. In both, outputs() advances
// the states by one frame, and the coefficients are either one set for the whole frame or one set
// per sample, shared by the channels.
template <class T>
class FilterFixptAllPoleDFSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptAllPoleDFSFcnCache(T* input, T* coeffs, T* states, T* output, T* accum, std::int32_t statesPerChannel,
                                  std::int32_t frameLength, std::int32_t numChannels, std::int32_t coeffCount,
                                  bool coeffsConstant, std::int32_t* circBuffIdx)
        : input(input), coeffs(coeffs), states(states), output(output), accum(accum),
          statesPerChannel(statesPerChannel), frameLength(frameLength), numChannels(numChannels),
          coeffCount(coeffCount), coeffsConstant(coeffsConstant), circBuffIdx(circBuffIdx) {}
    ~FilterFixptAllPoleDFSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& a = *coeffs;
        T& s = *states;
        T& y = *output;
        T& acc = (*accum)[0];
        const int n1 = statesPerChannel;  // N - 1 states used, the N-th never read
        int j = 0;
        for (int ch = 0; ch < numChannels; ++ch) {
            j = circBuffIdx[0];
            const int base = ch * n1;
            for (int t = 0; t < frameLength; ++t) {
                const int e = ch * frameLength + t;
                // With per-sample sets and N = 3, sample 2 has its set at 6 to 8 and starts at d =
                // 7, past its a[0].
                int d = coeffsConstant ? 1 : t * n1 + 1;
                acc = x[e];
                // The two loops walk the buffer from the newest output to the oldest, while d
                // keeps counting across the wrap. For N = 3 and j = 1, a[1] meets slot 1 and a[2]
                // meets slot 0.
                for (int k = j; k <= n1 - 2; ++k, ++d) acc -= a[d] * s[base + k];
                for (int k = 0; k < j; ++k, ++d) acc -= a[d] * s[base + k];
                y[e] = acc;
                // Stepping back lands on the oldest output, which is replaced next. For N = 1 the
                // step is skipped, as n1 - 2 would be -1 and point before the channel's states.
                if (n1 != 1) j = j - 1 < 0 ? n1 - 2 : j - 1;
                // The feedback uses the value as the output holds it, not the accumulator's.
                s[base + j] = y[e];
            }
        }
        // Every channel starts from the same index and makes frameLength steps, so the last
        // channel's j is right for all of them.
        circBuffIdx[0] = j;
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override { diffeq::refreshCoefficientView(block, 1, coeffs); }

    T* input;
    T* coeffs;
    T* states;
    T* output;
    T* accum;
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t coeffCount;
    bool coeffsConstant;
    std::int32_t* circBuffIdx;

    using Self = FilterFixptAllPoleDFSFcnCache;
    // The destructor hands this table to releaseValues, so a new T* member needs an entry here to
    // be covered.
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},  {&Self::coeffs, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::childrenOnly}, {&Self::output, diffeq::LogWalk::whole},
        {&Self::accum, diffeq::LogWalk::whole},
    };
};

// Keeps in s[base + k] what past outputs already contribute to the output k samples ahead, so an
// output needs just one addition. The output is then spread over the states.
template <class T>
class FilterFixptAllPoleTDFSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptAllPoleTDFSFcnCache(T* input, T* coeffs, T* states, T* output, T* accum,
                                   std::int32_t statesPerChannel, std::int32_t frameLength,
                                   std::int32_t numChannels, std::int32_t coeffCount, bool coeffsConstant)
        : input(input), coeffs(coeffs), states(states), output(output), accum(accum),
          statesPerChannel(statesPerChannel), frameLength(frameLength), numChannels(numChannels),
          coeffCount(coeffCount), coeffsConstant(coeffsConstant) {}
    ~FilterFixptAllPoleTDFSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& a = *coeffs;
        T& s = *states;
        T& y = *output;
        T& acc = (*accum)[0];
        const int n1 = statesPerChannel;  // N states, the last stays zero
        for (int ch = 0; ch < numChannels; ++ch) {
            const int base = ch * n1;
            for (int t = 0; t < frameLength; ++t) {
                const int e = ch * frameLength + t;
                int d = coeffsConstant ? 1 : t * n1 + 1;
                acc = x[e];
                acc += s[base];
                // Must be stored before the loop, which reuses the accumulator and reads y[e] as
                // the feedback value.
                y[e] = acc;
                // Ascending k reads each s[k + 1] before the next pass overwrites it. For N = 3,
                // s[0] = s[1] - a[1] * y and s[1] = s[2] - a[2] * y, where s[2] is never written
                // and has to be zero.
                for (int k = 0; k <= n1 - 2; ++k, ++d) {
                    acc = s[base + k + 1];
                    acc -= a[d] * y[e];
                    s[base + k] = acc;
                }
            }
        }
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override { diffeq::refreshCoefficientView(block, 1, coeffs); }

    T* input;
    T* coeffs;
    T* states;
    T* output;
    T* accum;
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t coeffCount;
    bool coeffsConstant;

    using Self = FilterFixptAllPoleTDFSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly}, {&Self::coeffs, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::whole},       {&Self::output, diffeq::LogWalk::whole},
        {&Self::accum, diffeq::LogWalk::whole},
    };
};
