// Hand-built IIR and all-pole filter objects over test-owned buffers, run
// by one member of their kernel table (no host). Values go in and come out
// as complex doubles; the buffers hold them in the member's precision and
// complexity, so a single member sees float data.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

#include "diffeq/allpole_fltpt_cache.h"
#include "diffeq/iir_fltpt_cache.h"

namespace rig {

using Cx = std::complex<double>;
using CxVec = std::vector<Cx>;

// A buffer of n elements, real or complex, double or float.
class Store {
public:
    Store() = default;
    Store(bool single, bool complex, std::size_t n)
        : single_(single), complex_(complex), n_(n), d_(single ? 0 : n * width()), f_(single ? n * width() : 0) {}

    std::size_t size() const { return n_; }
    void set(std::size_t k, Cx v) {
        const std::size_t w = width();
        if (single_) {
            f_[k * w] = static_cast<float>(v.real());
            if (complex_) f_[k * w + 1] = static_cast<float>(v.imag());
        } else {
            d_[k * w] = v.real();
            if (complex_) d_[k * w + 1] = v.imag();
        }
    }
    Cx get(std::size_t k) const {
        const std::size_t w = width();
        if (single_) return {double(f_[k * w]), complex_ ? double(f_[k * w + 1]) : 0.0};
        return {d_[k * w], complex_ ? d_[k * w + 1] : 0.0};
    }
    void assign(const CxVec& v) {
        *this = Store(single_, complex_, v.size());
        for (std::size_t k = 0; k < v.size(); ++k) set(k, v[k]);
    }
    CxVec values() const {
        CxVec v(n_);
        for (std::size_t k = 0; k < n_; ++k) v[k] = get(k);
        return v;
    }
    void* data() { return single_ ? static_cast<void*>(f_.data()) : static_cast<void*>(d_.data()); }

private:
    std::size_t width() const { return complex_ ? 2 : 1; }
    bool single_ = false, complex_ = false;
    std::size_t n_ = 0;
    std::vector<double> d_;
    std::vector<float> f_;
};

// Precision and complexities of a member: the low three bits of its index.
struct Member {
    bool complexCoeffs, complexInput, single;
    explicit Member(int index)
        : complexCoeffs((index & 1) != 0), complexInput((index & 2) != 0), single((index & 4) != 0) {}
    bool complexStates() const { return complexCoeffs || complexInput; }
};

// The layout of a run: channels x frame samples, coefficient sets.
struct Shape {
    int channels = 1;
    int frame = 1;
    bool perSample = false;  // one coefficient set per sample
};

// An IIR filter object of table row `index`, states laid out for its
// structure (index / 16).
class IirRig {
public:
    IirRig(int index, const CxVec& b, const CxVec& a, Shape shape = {}) : index_(index), member_(index), shape_(shape) {
        const int structure = index / 16;
        const int sets = shape.perSample ? shape.frame : 1;
        numLen_ = static_cast<int>(b.size()) / sets;
        denLen_ = static_cast<int>(a.size()) / sets;
        perChannel_ = structure <= kIirFltptDF1T ? numLen_ + denLen_ : std::max(numLen_, denLen_);
        num = Store(member_.single, member_.complexCoeffs, 0);
        num.assign(b);
        den = Store(member_.single, member_.complexCoeffs, 0);
        den.assign(a);
        states = Store(member_.single, member_.complexStates(), std::size_t(perChannel_ * shape.channels));
        in = Store(member_.single, member_.complexInput, std::size_t(shape.frame * shape.channels));
        out = Store(member_.single, member_.complexStates(), std::size_t(shape.frame * shape.channels));
    }

    // One step over x (channel after channel); returns the outputs.
    CxVec step(const CxVec& x) {
        in.assign(x);
        IirFltptArgs args;
        args.inputData = in.data();
        args.outputData = out.data();
        args.stateData = states.data();
        args.numData = num.data();
        args.denData = den.data();
        args.statesPerChannel = perChannel_;
        args.frameLength = shape_.frame;
        args.numChannels = shape_.channels;
        args.numOrder = numLen_ - 1;
        args.denOrder = denLen_ - 1;
        args.oneCoeffSetPerFrame = !shape_.perSample;
        args.circIndex = circ;
        FilterFltptIIRSFcnCache cache(args, kIirFltptKernelTable[index_]);
        static_cast<DSPSFcnCache&>(cache).outputs();
        return out.values();
    }
    // A run over a whole signal, one step per frame, for one channel.
    CxVec run(const CxVec& x) {
        CxVec y;
        for (std::size_t k = 0; k + shape_.frame <= x.size(); k += shape_.frame) {
            const CxVec part = step(CxVec(x.begin() + long(k), x.begin() + long(k + shape_.frame)));
            y.insert(y.end(), part.begin(), part.end());
        }
        return y;
    }

    Store in, out, states, num, den;
    std::int32_t circ[2] = {0, 0};

private:
    int index_;
    Member member_;
    Shape shape_;
    int numLen_ = 0, denLen_ = 0, perChannel_ = 0;
};

// An all-pole filter object of table row `index`: direct form (0-15),
// transposed (16-31) or lattice (32-39).
class AllPoleRig {
public:
    AllPoleRig(int index, const CxVec& coeffs, Shape shape = {})
        : index_(index), member_(index), shape_(shape) {
        const int sets = shape.perSample ? shape.frame : 1;
        const int n = static_cast<int>(coeffs.size()) / sets;
        order_ = index >= 32 ? n : n - 1;
        perChannel_ = n;
        k = Store(member_.single, member_.complexCoeffs, 0);
        k.assign(coeffs);
        states = Store(member_.single, member_.complexStates(), std::size_t(perChannel_ * shape.channels));
        in = Store(member_.single, member_.complexInput, std::size_t(shape.frame * shape.channels));
        out = Store(member_.single, member_.complexStates(), std::size_t(shape.frame * shape.channels));
    }

    CxVec step(const CxVec& x) {
        in.assign(x);
        FilterFltptAllPoleSFcnCache cache(in.data(), k.data(), states.data(), out.data(), perChannel_, shape_.frame,
                                          shape_.channels, order_, !shape_.perSample, &circ, index_);
        static_cast<DSPSFcnCache&>(cache).outputs();
        return out.values();
    }
    CxVec run(const CxVec& x) {
        CxVec y;
        for (std::size_t s = 0; s + shape_.frame <= x.size(); s += shape_.frame) {
            const CxVec part = step(CxVec(x.begin() + long(s), x.begin() + long(s + shape_.frame)));
            y.insert(y.end(), part.begin(), part.end());
        }
        return y;
    }

    Store in, out, states, k;
    std::int32_t circ = 0;

private:
    int index_;
    Member member_;
    Shape shape_;
    int order_ = 0, perChannel_ = 0;
};

}  // namespace rig
