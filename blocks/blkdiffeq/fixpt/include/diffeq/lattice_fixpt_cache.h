// The fixed-point lattice: moving average (FIR lattice, mode 0) and
// autoregressive (all-pole lattice, mode 1). M = coeffSetLength reflection
// coefficients in one set; each channel owns a block of M states, the
// blocks M apart. With coefficients changing every sample, sample j uses
// set j (every channel starting again at the first set).
#pragma once

#include <cstdint>
#include <memory>

#include "diffeq/fixpt_cache_base.h"
#include "velnumeric/FixptFactory.h"

template <class T>
class FilterFixptLatticeSFcnCache;

template <class T>
using FixptLatticeKernel = void (*)(FilterFixptLatticeSFcnCache<T>& f);

template <class T>
void runFixptLatticeMA(FilterFixptLatticeSFcnCache<T>& f);
template <class T>
void runFixptLatticeAR(FilterFixptLatticeSFcnCache<T>& f);

template <class T>
class FilterFixptLatticeSFcnCache : public TunableDSPSFcnCache {
public:
    // stateTemp and accumTemp are made here, from the attributes of states
    // and accum; the construction checks both (they may be null when the
    // value library refuses them) before it keeps the object.
    // coeffSetLength is the length of one set: coeffCount, or the port
    // width divided by the frame length for per-sample port coefficients.
    FilterFixptLatticeSFcnCache(T* input, T* coeffs, T* states, T* output, T* accum, std::int32_t frameLength,
                                std::int32_t numChannels, std::int32_t coeffCount, std::int32_t latticeMode,
                                bool coeffsConstant, std::int32_t coeffSetLength)
        : input(input), coeffs(coeffs), states(states), stateTemp(nullptr), output(output), accum(accum),
          accumTemp(nullptr), frameLength(frameLength), numChannels(numChannels), coeffCount(coeffCount),
          coeffSetLength(coeffSetLength), coeffsConstant(coeffsConstant), latticeMode(latticeMode),
          kernel(latticeMode == 0 ? &runFixptLatticeMA<T> : latticeMode == 1 ? &runFixptLatticeAR<T> : nullptr) {
        // owned until both are made: memory that runs out part way frees the first
        std::unique_ptr<T> s(VELDSPFixpt::FixptFactory::createFixpt(states->getAttributes(), 1, 0));
        std::unique_ptr<T> a(VELDSPFixpt::FixptFactory::createFixpt(accum->getAttributes(), 1, 0));
        stateTemp = s.release();
        accumTemp = a.release();
    }
    ~FilterFixptLatticeSFcnCache() override {
        diffeq::releaseValues(*this, kMembers,
                              {&Self::input, &Self::coeffs, &Self::states, &Self::output, &Self::accum,
                               &Self::stateTemp, &Self::accumTemp});
    }

    bool complete() const { return stateTemp != nullptr && accumTemp != nullptr && kernel != nullptr; }

    void outputs() override {
        if (kernel != nullptr) kernel(*this);
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override { diffeq::refreshCoefficientView(block, 1, coeffs); }

    T* input;
    T* coeffs;
    T* states;
    T* stateTemp;
    T* output;
    T* accum;
    T* accumTemp;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t coeffCount;
    std::int32_t coeffSetLength;
    bool coeffsConstant;
    std::int32_t latticeMode;
    FixptLatticeKernel<T> kernel;

    using Self = FilterFixptLatticeSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly}, {&Self::coeffs, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::whole},       {&Self::stateTemp, diffeq::LogWalk::whole},
        {&Self::output, diffeq::LogWalk::whole},       {&Self::accum, diffeq::LogWalk::whole},
        {&Self::accumTemp, diffeq::LogWalk::none},
    };
};

// W0, W1 are the two elements of accum, T is stateTemp, U accumTemp.
template <class T>
void runFixptLatticeMA(FilterFixptLatticeSFcnCache<T>& f) {
    T& x = *f.input;
    T& k = *f.coeffs;
    T& s = *f.states;
    T& y = *f.output;
    T& w = *f.accum;
    T& tmp = (*f.stateTemp)[0];
    T& u = (*f.accumTemp)[0];
    const int m = f.coeffSetLength;
    for (int ch = 0; ch < f.numChannels; ++ch) {
        const int base = ch * m;
        for (int j = 0; j < f.frameLength; ++j) {
            const int e = ch * f.frameLength + j;
            int c = f.coeffsConstant ? 0 : j * m;
            w[1] = x[e];
            tmp = x[e];
            w[0] = s[base];
            w[0] += k[c].conj() * tmp.value();
            w[1] += s[base] * k[c];
            s[base] = tmp;
            ++c;
            for (int i = 1; i <= m - 2; ++i, ++c) {
                u = w[0];
                tmp = w[1];
                w[0] = s[base + i];
                w[0] += k[c].conj() * tmp.value();
                w[1] += s[base + i] * k[c];
                s[base + i] = u;
            }
            if (m > 1) {
                w[1] += k[c] * s[base + m - 1];
                s[base + m - 1] = w[0];
            }
            y[e] = w[1];
        }
    }
}

template <class T>
void runFixptLatticeAR(FilterFixptLatticeSFcnCache<T>& f) {
    T& x = *f.input;
    T& k = *f.coeffs;
    T& s = *f.states;
    T& y = *f.output;
    T& w = *f.accum;
    T& tmp = (*f.stateTemp)[0];
    const int m = f.coeffSetLength;
    for (int ch = 0; ch < f.numChannels; ++ch) {
        const int base = ch * m;
        for (int j = 0; j < f.frameLength; ++j) {
            const int e = ch * f.frameLength + j;
            const int set = f.coeffsConstant ? 0 : j * m;
            w[1] = x[e];
            w[1] -= k[set + m - 1] * s[base + m - 1];
            for (int i = m - 2; i >= 0; --i) {
                w[1] -= k[set + i] * s[base + i];
                w[0] = s[base + i];
                tmp = w[1];
                w[0] += tmp * k[set + i].conj();
                s[base + i + 1] = w[0];
            }
            s[base] = w[1];
            y[e] = w[1];
        }
    }
}
