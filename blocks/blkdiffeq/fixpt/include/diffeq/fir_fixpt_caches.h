// The fixed-point FIR filters: direct form, transposed direct form, and the
// symmetric and antisymmetric direct forms. In every FIR kernel the signal
// (input, state or tap sum) is the left operand of a product, so products
// take the signal's product format. Channels outer, samples inner; sample j
// of channel ch is element ch*F + j; each channel starts from the stored
// circular index, which is written back after the last channel.
#pragma once

#include <cstdint>

#include "diffeq/fixpt_cache_base.h"

// Filters each channel with fixed-point FIR kernels that carry their history from frame to frame
// in the states. The direct form multiplies stored past inputs by the coefficients, and the
// transposed form stores partial sums instead. The symmetric class pairs inputs that share a
// coefficient and picks one of five kernels at construction. The direct and symmetric forms share
// one circular index among all channels, so every channel has to start from the same stored value.
template <class T>
class FilterFixptFIRDFSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptFIRDFSFcnCache(T* input, T* coeffs, T* states, T* output, T* accum, std::int32_t statesPerChannel,
                              std::int32_t frameLength, std::int32_t numChannels, bool coeffsConstant,
                              std::int32_t* circBuffIdx)
        : input(input), coeffs(coeffs), states(states), output(output), accum(accum),
          statesPerChannel(statesPerChannel), frameLength(frameLength), numChannels(numChannels),
          coeffsConstant(coeffsConstant), circBuffIdx(circBuffIdx) {}
    ~FilterFixptFIRDFSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& h = *coeffs;
        T& s = *states;
        T& y = *output;
        T& acc = (*accum)[0];
        const int n1 = statesPerChannel;  // N: one coefficient set; N - 1 states used
        int n = 0;
        for (int ch = 0; ch < numChannels; ++ch) {
            n = circBuffIdx[0];
            const int base = ch * n1;
            int c = 0;
            for (int j = 0; j < frameLength; ++j) {
                const int e = ch * frameLength + j;
                // Without this reset c runs on by N per sample, so each sample gets its own set:
                // for N = 3, sample 1 uses h[3] to h[5]. As c restarts at 0 for each channel, the
                // channels share these sets.
                if (coeffsConstant) c = 0;
                acc = x[e] * h[c];
                ++c;
                // Goes from the newest past input to the oldest in two runs around the wrap. For N
                // = 4 and n = 2, h[1], h[2] and h[3] meet slots 2, 0 and 1.
                for (int k = n; k <= n1 - 2; ++k, ++c) acc += s[base + k] * h[c];
                for (int k = 0; k < n; ++k, ++c) acc += s[base + k] * h[c];
                // The slot before the newest holds the oldest input, which the sum above has
                // already used, so it may be overwritten. N = 1 has no history: n must not move,
                // or it would become -1.
                if (n1 != 1) n = n - 1 < 0 ? n1 - 2 : n - 1;
                s[base + n] = x[e];
                y[e] = acc;
            }
        }
        // Written once after the loops, because each channel reads the stored index as its own
        // start.
        circBuffIdx[0] = n;
    }

    // outputs() dereferences coeffs at each call and keeps no copy, so coefficients refreshed here
    // take effect at the next step.
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override { diffeq::refreshCoefficientView(block, 1, coeffs); }

    T* input;
    T* coeffs;
    T* states;
    T* output;
    T* accum;
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    bool coeffsConstant;
    std::int32_t* circBuffIdx;

    using Self = FilterFixptFIRDFSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},  {&Self::coeffs, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::childrenOnly}, {&Self::output, diffeq::LogWalk::whole},
        {&Self::accum, diffeq::LogWalk::whole},
    };
};

// Spreads each input over the states, so that s[base] already holds all that past inputs add to
// the current output. No circular index is needed, since the sums move down one slot per sample.
template <class T>
class FilterFixptFIRTDFSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptFIRTDFSFcnCache(T* input, T* coeffs, T* states, T* output, T* accum, std::int32_t statesPerChannel,
                               std::int32_t frameLength, std::int32_t numChannels, bool coeffsConstant)
        : input(input), coeffs(coeffs), states(states), output(output), accum(accum),
          statesPerChannel(statesPerChannel), frameLength(frameLength), numChannels(numChannels),
          coeffsConstant(coeffsConstant) {}
    ~FilterFixptFIRTDFSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    void outputs() override {
        T& x = *input;
        T& h = *coeffs;
        T& s = *states;
        T& y = *output;
        T& acc = (*accum)[0];
        const int n1 = statesPerChannel;  // N states, the last stays zero
        for (int ch = 0; ch < numChannels; ++ch) {
            const int base = ch * n1;
            int c = 0;
            for (int j = 0; j < frameLength; ++j) {
                const int e = ch * frameLength + j;
                if (coeffsConstant) c = 0;
                // The accumulator starts from the state and then adds the product, the same order
                // as in the state updates below.
                acc = s[base];
                acc += x[e] * h[c];
                y[e] = acc;
                ++c;
                // Slot k is read before the next pass overwrites it, so k must ascend. For N = 3,
                // s[0] = s[1] + x * h[1] and s[1] = s[2] + x * h[2], with s[2] never written and
                // required to be zero.
                for (int k = 1; k <= n1 - 1; ++k, ++c) {
                    acc = s[base + k];
                    acc += x[e] * h[c];
                    s[base + k - 1] = acc;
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
    bool coeffsConstant;

    using Self = FilterFixptFIRTDFSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly}, {&Self::coeffs, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::whole},       {&Self::output, diffeq::LogWalk::whole},
        {&Self::accum, diffeq::LogWalk::whole},
    };
};

// Declared ahead because the kernel type takes the class by reference while the class itself holds
// a pointer of that type.
template <class T>
class FilterFixptFIRDFSymSFcnCache;

template <class T>
using FixptSymKernel = void (*)(FilterFixptFIRDFSymSFcnCache<T>& f);

// The five kernels are declared before the class so that chooseKernel can name them; their bodies
// follow once the class is complete.
template <class T>
void runFixptScalarGain(FilterFixptFIRDFSymSFcnCache<T>& f);
template <class T>
void runFixptSymmetricOdd(FilterFixptFIRDFSymSFcnCache<T>& f);
template <class T>
void runFixptSymmetricEven(FilterFixptFIRDFSymSFcnCache<T>& f);
template <class T>
void runFixptAntisymmetricOdd(FilterFixptFIRDFSymSFcnCache<T>& f);
template <class T>
void runFixptAntisymmetricEven(FilterFixptFIRDFSymSFcnCache<T>& f);

// Holds the values of the symmetric and antisymmetric forms and leaves the arithmetic to a kernel
// chosen once from the coefficient count and structure. The kernels read the coefficients up to
// the middle, h[0] to h[2] for a count of 5, and take the second half as mirrored.
template <class T>
class FilterFixptFIRDFSymSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptFIRDFSymSFcnCache(T* input, T* coeffs, T* states, T* output, T* tapSum, T* accum,
                                 std::int32_t frameLength, std::int32_t numChannels, std::int32_t coeffCount,
                                 std::int32_t* circBuffIdx, int structure)
        : input(input), coeffs(coeffs), states(states), output(output), tapSum(tapSum), accum(accum),
          frameLength(frameLength), numChannels(numChannels), order(coeffCount - 1), circBuffIdx(circBuffIdx),
          kernel(chooseKernel(coeffCount, structure)) {}
    ~FilterFixptFIRDFSymSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    // The construction never builds an object without a kernel; a step of
    // one would do nothing rather than run none.
    void outputs() override {
        if (kernel != nullptr) kernel(*this);
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override { diffeq::refreshCoefficientView(block, 1, coeffs); }

    // By coefficient count and structure (7 symmetric, 8 antisymmetric).
    static FixptSymKernel<T> chooseKernel(std::int32_t count, int structure) {
        // Tested first, so a single coefficient gives a plain gain for any structure. Its order is
        // 0, which leaves no past input to pair.
        if (count == 1) return &runFixptScalarGain<T>;
        const bool odd = count % 2 == 1;
        // A count of 5 has a centre tap and gets the odd kernel, while a count of 4 splits fully
        // into pairs and gets the even one.
        if (structure == 7) return odd ? &runFixptSymmetricOdd<T> : &runFixptSymmetricEven<T>;
        if (structure == 8) return odd ? &runFixptAntisymmetricOdd<T> : &runFixptAntisymmetricEven<T>;
        return nullptr;
    }

    T* input;
    T* coeffs;
    T* states;
    T* output;
    T* tapSum;
    T* accum;
    std::int32_t frameLength;
    std::int32_t numChannels;
    // Number of past inputs per channel, one less than the coefficient count, and also the modulus
    // of the circular index.
    std::int32_t order;
    std::int32_t* circBuffIdx;
    FixptSymKernel<T> kernel;

    using Self = FilterFixptFIRDFSymSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},  {&Self::coeffs, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::childrenOnly}, {&Self::output, diffeq::LogWalk::whole},
        {&Self::tapSum, diffeq::LogWalk::whole},        {&Self::accum, diffeq::LogWalk::whole},
    };
};

namespace diffeq::detail {

// The symmetric kernels: Odd adds the centre tap; Subtract forms the
// antisymmetric tap sums. L = order states per channel; c is the slot of the
// most recent past input, c + 1 (mod L) the one before.
template <class T, bool Odd, bool Subtract>
void runSymmetric(FilterFixptFIRDFSymSFcnCache<T>& f) {
    T& x = *f.input;
    T& h = *f.coeffs;
    T& s = *f.states;
    T& y = *f.output;
    T& tap = (*f.tapSum)[0];
    T& acc = (*f.accum)[0];
    const int l = f.order;
    // For 5 coefficients l = 4 and for 4 coefficients l = 3; both give half = 2.
    const int half = (l + 1) / 2;  // K, with N = 2K + 1 or N = 2K
    int c = 0;
    for (int ch = 0; ch < f.numChannels; ++ch) {
        c = f.circBuffIdx[0];
        const int base = ch * l;
        for (int j = 0; j < f.frameLength; ++j) {
            const int e = ch * f.frameLength + j;
            // The outermost pair stands apart because its newer input is the current one, not yet
            // in the states. Its partner at c - 1 is the oldest stored input.
            tap = x[e];
            if constexpr (Subtract) {
                tap -= s[base + wrapIndex(c - 1, l)];
            } else {
                tap += s[base + wrapIndex(c - 1, l)];
            }
            acc = tap * h[0];
            // Moves inward from both ends, newer input first, which fixes the sign of the
            // antisymmetric difference. For l = 4, c = 0 and i = 1, slot 0 (one sample back) pairs
            // with slot 2 (three back).
            for (int i = 1; i <= half - 1; ++i) {
                tap = s[base + wrapIndex(c + i - 1, l)];
                if constexpr (Subtract) {
                    tap -= s[base + wrapIndex(c - i - 1, l)];
                } else {
                    tap += s[base + wrapIndex(c - i - 1, l)];
                }
                acc += tap * h[i];
            }
            // The centre input has no partner and skips the tap sum. It is added in the
            // antisymmetric form too, so a nonzero h[half] counts there. For l = 4 and c = 0 it is
            // slot 1, two samples back.
            if constexpr (Odd) acc += s[base + wrapIndex(c + half - 1, l)] * h[half];
            // Steps onto the oldest input, which may be replaced now that the first pair has used
            // it.
            c = wrapIndex(c - 1, l);
            s[base + c] = x[e];
            y[e] = acc;
        }
    }
    f.circBuffIdx[0] = c;
}

}  // namespace diffeq::detail

// Needs no states, index, tap sum or accumulator: each product goes straight into the output.
// Channels are treated alike, so one flat loop covers them all.
template <class T>
void runFixptScalarGain(FilterFixptFIRDFSymSFcnCache<T>& f) {
    T& x = *f.input;
    T& h = *f.coeffs;
    T& y = *f.output;
    const int count = f.numChannels * f.frameLength;
    for (int e = 0; e < count; ++e) y[e] = x[e] * h[0];
}

// The four wrappers below give each combination of centre tap and sign the plain function
// signature that the kernel pointer requires.
template <class T>
void runFixptSymmetricOdd(FilterFixptFIRDFSymSFcnCache<T>& f) {
    diffeq::detail::runSymmetric<T, true, false>(f);
}

template <class T>
void runFixptSymmetricEven(FilterFixptFIRDFSymSFcnCache<T>& f) {
    diffeq::detail::runSymmetric<T, false, false>(f);
}

template <class T>
void runFixptAntisymmetricOdd(FilterFixptFIRDFSymSFcnCache<T>& f) {
    diffeq::detail::runSymmetric<T, true, true>(f);
}

template <class T>
void runFixptAntisymmetricEven(FilterFixptFIRDFSymSFcnCache<T>& f) {
    diffeq::detail::runSymmetric<T, false, true>(f);
}
