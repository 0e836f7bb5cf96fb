// The TCM decoder's frame kernel on storage of the test's own, as the block
// lays it out: one decoder state carried from frame to frame.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "TcmCodes.h"
#include "tcmdec/TcmKernels.h"

namespace tcmtest {

// Left undefined for other types, so KernelDecoder compiles for double and float only.
template <class T>
struct SampleOf;
template <>
struct SampleOf<double> {
    using type = creal_T;
};
template <>
struct SampleOf<float> {
    using type = creal32_T;
};

// Owns all the storage, while s_ holds raw pointers into it. The vectors must therefore keep their
// size after construction, and an instance should not be copied: the copy's s_ would still point
// into the original.
template <class T>
class KernelDecoder {
public:
    using Sample = typename SampleOf<T>::type;

    // There are 2^n branch metrics, and the traceback tables hold one column of S entries for each
    // of depth + 1 stages: 4 states at depth 7 make 32 entries. tbInput_ takes its size from
    // tbState_, which works because tbState_ is declared first.
    KernelDecoder(const Code& c, int depth, int mode)
        : mode_(mode), re_(c.re.begin(), c.re.end()), im_(c.im.begin(), c.im.end()), next_(c.nextStates),
          out_(c.outputs), bMetric_(size_t{1} << c.n), stMetric_(static_cast<size_t>(c.numStates)),
          tMetric_(static_cast<size_t>(c.numStates)),
          tbState_(static_cast<size_t>(c.numStates) * static_cast<size_t>(depth + 1)), tbInput_(tbState_.size()) {
        s_.numStates = c.numStates;
        s_.uncodedBits = c.k;
        s_.codedBits = c.n;
        s_.tracebackDepth = depth;
        s_.nextStates = next_.data();
        s_.outputs = out_.data();
        s_.realPoints = re_.data();
        s_.imagPoints = im_.data();
        s_.bMetric = bMetric_.data();
        s_.stMetric = stMetric_.data();
        s_.tMetric = tMetric_.data();
        s_.tbState = tbState_.data();
        s_.tbInput = tbInput_.data();
        s_.tbPtr = &tbPtr_;
        s_.maxVal = &maxVal_;
        reset();
    }

    // tbPtr_ is not passed, so the ring position survives a reset between frames.
    void reset() {
        resetTcmMetrics(s_.numStates, s_.stMetric, s_.tbState, s_.tbInput, s_.tracebackDepth, s_.maxVal);
    }

    // One frame (reset first outside continuous mode, as the block does).
    template <class Out = double>
    std::vector<Out> frame(const std::vector<std::complex<double>>& y) {
        if (mode_ != kTcmContinuous) reset();
        std::vector<Sample> in(y.size());
        for (size_t i = 0; i < y.size(); ++i) in[i] = {static_cast<T>(y[i].real()), static_cast<T>(y[i].imag())};
        // Filled with 7, which is no bit value, so a position the kernel fails to write shows up
        // in a comparison.
        std::vector<Out> bits(y.size() * static_cast<size_t>(s_.uncodedBits), Out(7));
        decodeTcmSymbols(s_, mode_, in.data(), static_cast<int32_t>(in.size()), bits.data());
        return bits;
    }

    int32_t tbPtr() const { return tbPtr_; }
    const std::vector<T>& stateMetrics() const { return stMetric_; }

private:
    int mode_;
    std::vector<T> re_, im_;
    std::vector<uint32_t> next_, out_;
    std::vector<T> bMetric_, stMetric_, tMetric_;
    std::vector<uint32_t> tbState_, tbInput_;
    int32_t tbPtr_ = 0;
    // Must be set before the constructor calls reset(), which reads it through s_; the default
    // initializer ensures that.
    T maxVal_ = std::numeric_limits<T>::max();
    TcmSearch<T> s_;
};

// Each point is an index into the constellation and must be below 2^n.
inline std::vector<std::complex<double>> modulate(const Code& c, const std::vector<int>& points) {
    std::vector<std::complex<double>> y;
    for (int p : points) y.emplace_back(c.re[static_cast<size_t>(p)], c.im[static_cast<size_t>(p)]);
    return y;
}

}  // namespace tcmtest
