// The 100 rotation kernels: y = u * exp(j(2*pi*wt + phi)), one template whose
// loops and index rules are fixed per entry at compile time.
#include <cmath>
#include <type_traits>
#include <utility>

#include "carriershift/freq_offset_record.h"

namespace {

enum class Shape { element, column, row, matrix };

// The element of a phase or frequency value that (r, c) reads.
template <OffsetLayout L>
inline int64_t at(int64_t r, int64_t c, int64_t R) {
    if constexpr (L == OffsetLayout::scalar) return 0;
    else if constexpr (L == OffsetLayout::perChannel) return c;
    else if constexpr (L == OffsetLayout::perRow) return r;
    else return c * R + r;
}

// One element: the output from the accumulator as it stands, then the
// accumulator advances by frequency x sampleStep and is reduced modulo 1
// cycle, keeping its sign (fmod, exact). Whole turns are dropped, so the
// addition rounds at the size of one step whatever the time elapsed.
template <class T, bool Complex>
inline void rotateElement(const FreqOffsetRecord& rec, int64_t i, int64_t a, int64_t f, int64_t p) {
    const T* freq = static_cast<const T*>(rec.freqData);
    const T* phase = static_cast<const T*>(rec.phaseData);
    const T* u = static_cast<const T*>(rec.inputData);
    T* y = static_cast<T*>(rec.outputData);
    T* w = static_cast<T*>(rec.omegatTnow);
    const T v = freq[f];
    T c;
    T s;
    if constexpr (std::is_same_v<T, double>) {
        const double turn = w[a] * 6.283185307179586;
        const double theta = turn + phase[p];
        c = std::cos(theta);
        s = std::sin(theta);
    } else {
        const float turn = w[a] * 6.2831855f;
        const float theta = turn + phase[p];
        c = static_cast<float>(std::cos(static_cast<double>(theta)));
        s = static_cast<float>(std::sin(static_cast<double>(theta)));
    }
    if constexpr (Complex) {
        const T re = u[2 * i];
        const T im = u[2 * i + 1];
        const T rc = re * c;
        const T is = im * s;
        const T rs = re * s;
        const T ic = im * c;
        y[2 * i] = rc - is;
        y[2 * i + 1] = rs + ic;
    } else {
        y[2 * i] = c * u[i];
        y[2 * i + 1] = s * u[i];
    }
    if constexpr (std::is_same_v<T, double>) {
        const double step = v * rec.sampleStep;
        w[a] = std::fmod(step + w[a], 1.0);
    } else {
        const float step = static_cast<float>(rec.sampleStep) * v;
        const float advanced = step + w[a];
        w[a] = static_cast<float>(std::fmod(static_cast<double>(advanced), 1.0));
    }
}

template <class T, bool Complex, Shape S, OffsetLayout P, OffsetLayout F>
void rotate(FreqOffsetRecord* rec) {
    const int64_t R = rec->numRows;
    const int64_t C = rec->numChannels;
    if constexpr (S == Shape::element) {
        rotateElement<T, Complex>(*rec, 0, 0, 0, 0);
    } else if constexpr (S == Shape::column) {
        for (int64_t r = 0; r < R; ++r) rotateElement<T, Complex>(*rec, r, 0, at<F>(r, 0, R), at<P>(r, 0, R));
    } else if constexpr (S == Shape::row) {
        for (int64_t c = 0; c < C; ++c) rotateElement<T, Complex>(*rec, c, c, at<F>(0, c, 1), at<P>(0, c, 1));
    } else {
        for (int64_t c = 0; c < C; ++c) {
            for (int64_t r = 0; r < R; ++r) {
                rotateElement<T, Complex>(*rec, c * R + r, c, at<F>(r, c, R), at<P>(r, c, R));
            }
        }
    }
}

// Entry I of the table: the type in I mod 4, the shape and layouts in the group.
template <int I>
constexpr FreqOffsetKernel entry() {
    constexpr int t = I % 4;
    using T = std::conditional_t<(t >= 2), float, double>;
    constexpr bool cx = (t % 2) == 1;
    constexpr OffsetLayout scalar = OffsetLayout::scalar;
    if constexpr (I < 4) {
        return &rotate<T, cx, Shape::element, scalar, scalar>;
    } else if constexpr (I < 20) {
        constexpr int g = (I - 4) / 4;
        constexpr OffsetLayout P = (g & 2) ? OffsetLayout::perRow : scalar;
        constexpr OffsetLayout F = (g & 1) ? OffsetLayout::perRow : scalar;
        return &rotate<T, cx, Shape::column, P, F>;
    } else if constexpr (I < 36) {
        constexpr int g = (I - 20) / 4;
        constexpr OffsetLayout P = (g & 2) ? OffsetLayout::perChannel : scalar;
        constexpr OffsetLayout F = (g & 1) ? OffsetLayout::perChannel : scalar;
        return &rotate<T, cx, Shape::row, P, F>;
    } else {
        constexpr int m = I - 36;
        return &rotate<T, cx, Shape::matrix, static_cast<OffsetLayout>(m / 16), static_cast<OffsetLayout>((m / 4) % 4)>;
    }
}

template <std::size_t... I>
constexpr std::array<FreqOffsetKernel, sizeof...(I)> makeTable(std::index_sequence<I...>) {
    return {entry<static_cast<int>(I)>()...};
}

}  // namespace

const std::array<FreqOffsetKernel, kNumFreqOffsetKernels> freqOffsetKernels =
    makeTable(std::make_index_sequence<kNumFreqOffsetKernels>{});
