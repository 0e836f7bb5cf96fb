// The fixed-point IIR filters: direct forms I, I transposed, II and II
// transposed. The coefficient is the left operand of every product, so
// products take the numerator's or the denominator's product format; a[0]
// (1) is never used. With coefficients changing every sample, sample j
// uses the j-th set of each port (every channel starting at the first).
#pragma once

#include <cstdint>

#include "diffeq/fixpt_cache_base.h"

namespace diffeq {

// Where sample j's sets start: b0's index, then the first numerator and
// denominator coefficients after b0 and a0.
struct IirSetIndex {
    int b0;
    int f;
    int e;
};
// Callers take a fresh copy for each sample and step f and e through their tap loops, so after a
// loop they point just past the taps it used. With numLength 3 and denLength 2, sample 4 of
// changing coefficients gets {12, 13, 9}: b0 at 12, b1 at 13, and a1 at 9, since a0 at 8 is
// skipped.
inline IirSetIndex iirSetIndex(bool coeffsConstant, int j, int numLength, int denLength) {
    if (coeffsConstant) return {0, 1, 1};
    return {j * numLength, j * numLength + 1, j * denLength + 1};
}

}  // namespace diffeq

template <class T>
class FilterFixptIIRDF1SFcnCache : public TunableDSPSFcnCache {
public:
    // The object takes over the T values, which its destructor deletes. circBuffIdx is not in
    // kMembers and is never deleted here: it stays with whoever supplied it and must outlive the
    // object.
    FilterFixptIIRDF1SFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* zeroStates, T* poleStates, T* output,
                               T* numAccum, T* denAccum, std::int32_t frameLength, std::int32_t numChannels,
                               std::int32_t numLength, std::int32_t denLength, bool coeffsConstant,
                               std::int32_t* circBuffIdx)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), zeroStates(zeroStates), poleStates(poleStates),
          output(output), numAccum(numAccum), denAccum(denAccum), numOrder(numLength - 1), denOrder(denLength - 1),
          frameLength(frameLength), numChannels(numChannels), numLength(numLength), denLength(denLength),
          coeffsConstant(coeffsConstant), circBuffIdx(circBuffIdx) {}
    // No delete order is given, so the values go in the order of kMembers, after their statistics
    // have been merged.
    ~FilterFixptIIRDF1SFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& z = *zeroStates;
        T& p = *poleStates;
        T& y = *output;
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        const int lb = numLength;
        const int la = denLength;
        int n = 0;
        int m = 0;
        for (int ch = 0; ch < numChannels; ++ch) {
            // Every channel starts from the same saved pair of positions. This works because each
            // channel advances them by exactly frameLength steps, so all channels end at the same
            // place and one pair serves them all.
            n = circBuffIdx[0];
            m = circBuffIdx[1];
            const int zBase = ch * numOrder;
            const int pBase = ch * denOrder;
            for (int j = 0; j < frameLength; ++j) {
                const int el = ch * frameLength + j;
                diffeq::IirSetIndex s = diffeq::iirSetIndex(coeffsConstant, j, lb, la);
                num = b[s.b0] * x[el];
                // The two loops together visit the buffer from newest to oldest without a modulo.
                // With lb = 4 and n = 2 they read z[2], z[0], z[1] against b[1], b[2], b[3]; s.f
                // runs on from the first loop into the second.
                for (int k = n; k <= lb - 2; ++k, ++s.f) num += b[s.f] * z[zBase + k];
                for (int k = 0; k < n; ++k, ++s.f) num += b[s.f] * z[zBase + k];
                // The feedback part continues in the denominator accumulator, so the numerator sum
                // is brought to that format once, here. Subtracting in num instead would round at
                // other points and change the output bits.
                den = num;
                for (int k = m; k <= la - 2; ++k, ++s.e) den -= a[s.e] * p[pBase + k];
                for (int k = 0; k < m; ++k, ++s.e) den -= a[s.e] * p[pBase + k];
                y[el] = den;
                // Stepping back reaches the oldest entry, which the sums above have already used
                // and the next sample no longer needs. With lb = 4 the buffer has 3 slots, so n
                // goes 0, 2, 1, 0. Moving or writing before the sums would lose the last tap.
                n = n - 1 < 0 ? lb - 2 : n - 1;
                m = m - 1 < 0 ? la - 2 : m - 1;
                // x[el] is read again here after y[el] was written, so an output that shared the
                // input's data would put y into the input history.
                z[zBase + n] = x[el];
                // The history takes the stored output, not den, so the feedback sees the value
                // after rounding to the output format.
                p[pBase + m] = y[el];
            }
        }
        // Saved only after the last channel; storing them inside the channel loop would make the
        // next channel start at the wrong slot.
        circBuffIdx[0] = n;
        circBuffIdx[1] = m;
    }

    // Only the coefficient views move. Lengths, states and buffer positions stay as built, so new
    // values must have the same lengths and act on the running filter from the next outputs call.
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshCoefficientView(block, 1, numCoeffs);
        diffeq::refreshCoefficientView(block, 2, denCoeffs);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* zeroStates;
    T* poleStates;
    T* output;
    T* numAccum;
    T* denAccum;
    // Elements per channel in zeroStates, one less than the coefficient count because b0 works on
    // the current input; denOrder is the same for poleStates.
    std::int32_t numOrder;
    std::int32_t denOrder;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t numLength;
    std::int32_t denLength;
    bool coeffsConstant;
    // Two entries, carried from one outputs call to the next: the newest slot of the zero states,
    // then that of the pole states.
    std::int32_t* circBuffIdx;

    using Self = FilterFixptIIRDF1SFcnCache;
    // The states are walked for their children only; here they receive nothing but copies of the
    // input and the output. The output and the accumulators, which take computed results, are
    // walked whole.
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},      {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly},  {&Self::zeroStates, diffeq::LogWalk::childrenOnly},
        {&Self::poleStates, diffeq::LogWalk::childrenOnly}, {&Self::output, diffeq::LogWalk::whole},
        {&Self::numAccum, diffeq::LogWalk::whole},          {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

template <class T>
class FilterFixptIIRDF1TSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptIIRDF1TSFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* zeroStates, T* poleStates, T* output,
                                T* multiplicand, T* numAccum, T* denAccum, std::int32_t frameLength,
                                std::int32_t numChannels, std::int32_t numLength, std::int32_t denLength,
                                bool coeffsConstant)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), zeroStates(zeroStates), poleStates(poleStates),
          output(output), multiplicand(multiplicand), numAccum(numAccum), denAccum(denAccum), numLength(numLength),
          denLength(denLength), frameLength(frameLength), numChannels(numChannels), numStateLength(numLength),
          denStateLength(denLength), coeffsConstant(coeffsConstant) {}
    ~FilterFixptIIRDF1TSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& z = *zeroStates;
        T& p = *poleStates;
        T& y = *output;
        T& w = (*multiplicand)[0];
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        const int lb = numLength;
        const int la = denLength;
        const int shorter = lb < la ? lb : la;
        for (int ch = 0; ch < numChannels; ++ch) {
            // Blocks are numLength and denLength long, one more than the delays need. The last
            // element of each is read but never written, so it must hold zero from the start; it
            // lets the last tap, and a filter with a single coefficient, use the same code.
            const int zBase = ch * numStateLength;
            const int pBase = ch * denStateLength;
            for (int j = 0; j < frameLength; ++j) {
                const int el = ch * frameLength + j;
                diffeq::IirSetIndex s = diffeq::iirSetIndex(coeffsConstant, j, lb, la);
                den = x[el];
                den -= p[pBase];
                // Every later product uses w, so the rounding to the multiplicand's format happens
                // once and is the same for both chains.
                w = den;
                num = b[s.b0] * w;
                num += z[zBase];
                y[el] = num;
                int k = 0;
                // The states move down in place: element k takes the old element k + 1 plus a new
                // product, so k must rise. Pole products are added here and the sum is subtracted
                // at the start of a later sample.
                for (; k <= shorter - 2; ++k, ++s.f, ++s.e) {
                    num = z[zBase + k + 1];
                    num += b[s.f] * w;
                    z[zBase + k] = num;
                    den = p[pBase + k + 1];
                    den += a[s.e] * w;
                    p[pBase + k] = den;
                }
                // At most one of the two tails runs, for the longer coefficient set. With lb = 4
                // and la = 2 the shared loop does k = 0, this one does kb = 1 and 2 with b[2] and
                // b[3], and the pole tail does nothing.
                for (int kb = k; kb <= lb - 2; ++kb, ++s.f) {
                    num = z[zBase + kb + 1];
                    num += b[s.f] * w;
                    z[zBase + kb] = num;
                }
                for (int ka = k; ka <= la - 2; ++ka, ++s.e) {
                    den = p[pBase + ka + 1];
                    den += a[s.e] * w;
                    p[pBase + ka] = den;
                }
            }
        }
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshCoefficientView(block, 1, numCoeffs);
        diffeq::refreshCoefficientView(block, 2, denCoeffs);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* zeroStates;
    T* poleStates;
    T* output;
    T* multiplicand;
    T* numAccum;
    T* denAccum;
    std::int32_t numLength;
    std::int32_t denLength;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t numStateLength;
    std::int32_t denStateLength;
    bool coeffsConstant;

    using Self = FilterFixptIIRDF1TSFcnCache;
    // Unlike direct form I, the states here receive accumulator results, so they are walked whole.
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},     {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly}, {&Self::zeroStates, diffeq::LogWalk::whole},
        {&Self::poleStates, diffeq::LogWalk::whole},       {&Self::output, diffeq::LogWalk::whole},
        {&Self::multiplicand, diffeq::LogWalk::whole},     {&Self::numAccum, diffeq::LogWalk::whole},
        {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

// Direct form II needs one delay line per channel, since the poles and the zeros read the same
// stored values. The line is circular, with w the slot for the current sample and older values
// above it.
template <class T>
class FilterFixptIIRDF2SFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptIIRDF2SFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* states, T* output, T* numAccum,
                               T* denAccum, std::int32_t statesPerChannel, std::int32_t frameLength,
                               std::int32_t numChannels, std::int32_t numLength, std::int32_t denLength,
                               bool coeffsConstant, std::int32_t* circBuffIdx)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), states(states), output(output),
          numAccum(numAccum), denAccum(denAccum), statesPerChannel(statesPerChannel), frameLength(frameLength),
          numChannels(numChannels), numLength(numLength), denLength(denLength), coeffsConstant(coeffsConstant),
          circBuffIdx(circBuffIdx) {}
    ~FilterFixptIIRDF2SFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& st = *states;
        T& y = *output;
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        // The block must hold at least the longer coefficient set, as the walks below reach up to
        // that length minus one slots past w.
        const int d = statesPerChannel;  // max(Lb, La)
        int w = 0;
        for (int ch = 0; ch < numChannels; ++ch) {
            w = circBuffIdx[0];
            const int base = ch * d;
            for (int j = 0; j < frameLength; ++j) {
                const int el = ch * frameLength + j;
                diffeq::IirSetIndex s = diffeq::iirSetIndex(coeffsConstant, j, numLength, denLength);
                den = x[el];
                int o = w;
                // Starts one slot above w, at the previous sample's value. With d = 3 and w = 2 it
                // reads slots 0 and 1. Slot w itself still holds a value too old for any tap.
                for (int k = 1; k < denLength; ++k, ++s.e) {
                    o = o + 1 == d ? 0 : o + 1;
                    den -= a[s.e] * st[base + o];
                }
                // The numerator reads this value back from the state, so it works on den as
                // rounded to the state format, as later samples will.
                st[base + w] = den;
                num = b[s.b0] * st[base + w];
                o = w;
                for (int k = 1; k < numLength; ++k, ++s.f) {
                    o = o + 1 == d ? 0 : o + 1;
                    num += b[s.f] * st[base + o];
                }
                y[el] = num;
                // Stepping down makes the slot just written the previous one for the next sample.
                w = w - 1 < 0 ? d - 1 : w - 1;
            }
        }
        circBuffIdx[0] = w;
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshCoefficientView(block, 1, numCoeffs);
        diffeq::refreshCoefficientView(block, 2, denCoeffs);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* states;
    T* output;
    T* numAccum;
    T* denAccum;
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t numLength;
    std::int32_t denLength;
    bool coeffsConstant;
    // One entry, the slot the next sample writes; shared by all channels and not deleted here.
    std::int32_t* circBuffIdx;

    using Self = FilterFixptIIRDF2SFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},     {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly}, {&Self::states, diffeq::LogWalk::whole},
        {&Self::output, diffeq::LogWalk::whole},           {&Self::numAccum, diffeq::LogWalk::whole},
        {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

// Direct form II transposed holds partial sums in one chain per channel: y = b0 x + st[0], then
// st[k] = st[k+1] + b[k+1] x - a[k+1] y. x[el] is read again after y[el] is stored, so the two
// must not share data.
template <class T>
class FilterFixptIIRDF2TSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptIIRDF2TSFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* states, T* output, T* numAccum,
                                T* denAccum, std::int32_t statesPerChannel, std::int32_t frameLength,
                                std::int32_t numChannels, std::int32_t numLength, std::int32_t denLength,
                                bool coeffsConstant)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), states(states), output(output),
          numAccum(numAccum), denAccum(denAccum), statesPerChannel(statesPerChannel), frameLength(frameLength),
          numChannels(numChannels), numLength(numLength), denLength(denLength), coeffsConstant(coeffsConstant) {}
    ~FilterFixptIIRDF2TSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& st = *states;
        T& y = *output;
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        const int lb = numLength;
        const int la = denLength;
        const int shorter = lb < la ? lb : la;
        for (int ch = 0; ch < numChannels; ++ch) {
            const int base = ch * statesPerChannel;
            for (int j = 0; j < frameLength; ++j) {
                const int el = ch * frameLength + j;
                diffeq::IirSetIndex s = diffeq::iirSetIndex(coeffsConstant, j, lb, la);
                num = b[s.b0] * x[el];
                num += st[base];
                y[el] = num;
                int k = 0;
                // k must rise, since each step reads the element above before that one is
                // replaced. The numerator product is added in num's format and the sum then moves
                // to den for the feedback, an order that fixes where rounding happens.
                for (; k <= shorter - 2; ++k, ++s.f, ++s.e) {
                    num = st[base + k + 1];
                    num += b[s.f] * x[el];
                    den = num;
                    den -= a[s.e] * y[el];
                    st[base + k] = den;
                }
                // Only one tail has work to do. Past the last numerator tap the state is formed in
                // den alone; past the last denominator tap, in num alone.
                for (int ka = k; ka <= la - 2; ++ka, ++s.e) {
                    den = st[base + ka + 1];
                    den -= a[s.e] * y[el];
                    st[base + ka] = den;
                }
                for (int kb = k; kb <= lb - 2; ++kb, ++s.f) {
                    num = st[base + kb + 1];
                    num += b[s.f] * x[el];
                    st[base + kb] = num;
                }
            }
        }
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshCoefficientView(block, 1, numCoeffs);
        diffeq::refreshCoefficientView(block, 2, denCoeffs);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* states;
    T* output;
    T* numAccum;
    T* denAccum;
    // At least the longer of the two coefficient lengths. The element at that length minus one is
    // read as the end of the chain but never written, so it must start at zero.
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t numLength;
    std::int32_t denLength;
    bool coeffsConstant;

    using Self = FilterFixptIIRDF2TSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},     {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly}, {&Self::states, diffeq::LogWalk::whole},
        {&Self::output, diffeq::LogWalk::whole},           {&Self::numAccum, diffeq::LogWalk::whole},
        {&Self::denAccum, diffeq::LogWalk::whole},
    };
};
