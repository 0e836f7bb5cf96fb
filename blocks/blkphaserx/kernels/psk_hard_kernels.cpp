/*
 * Decides floating-point M-PSK symbols one sample at a time. The kernels are templates over
 * precision, frame and labels, so the choice is made once, by picking a function pointer, and not
 * per sample. Each one loads the sample at the record's position, brings it into the frame its
 * decision rule expects and leaves the result in symbolIndex. runHardDecisionSteps advances the
 * position and runs the output kernel after each decision. phaseOctant and piOver8Index classify a
 * phase offset, so that special offsets can be told from general ones.
 */
#include "kernels/psk_hard_kernels.h"

#include <cmath>

#include "kernels/psk_decisions.h"
#include "modulation/hard_output_writers.h"

namespace {

// How a kernel brings the sample into its standard frame.
enum class Frame { derotated, phase0, phasePi2, phasePi, phase3Pi2 };

// Turns the sample clockwise by the stored angle, a product with cos - j sin. With c = 0 and s = 1
// the sample (0, 1) becomes (1, 0). Both pointers must refer to values of type T, the input's own
// precision.
template <class T>
inline void rotate(T re, T im, const void* cosPtr, const void* sinPtr, T& u, T& v) {
    const T c = *static_cast<const T*>(cosPtr);
    const T s = *static_cast<const T*>(sinPtr);
    u = re * c + im * s;
    v = im * c - re * s;
}

// Position 3 reads elements 6 and 7. The index is widened before it is added, so the doubling
// cannot overflow 32 bits.
template <class T>
inline void loadSample(const PskDemodRecord* r, T& re, T& im) {
    const T* x = static_cast<const T*>(r->input) + 2 * static_cast<std::ptrdiff_t>(r->position);
    re = x[0];
    im = x[1];
}

// The four fixed frames are quarter turns done by swaps and sign changes, which add no rounding.
// For phasePi2 the sample (0, 1) gives (1, 0), the same as a rotation by pi/2.
template <class T, Frame F>
inline void standardFrame(const PskDemodRecord* r, T& u, T& v) {
    T re;
    T im;
    loadSample(r, re, im);
    if constexpr (F == Frame::derotated) {
        rotate(re, im, r->cosInitPhase, r->sinInitPhase, u, v);
    } else if constexpr (F == Frame::phase0) {
        u = re;
        v = im;
    } else if constexpr (F == Frame::phasePi2) {
        u = im;
        v = -re;
    } else if constexpr (F == Frame::phasePi) {
        u = -re;
        v = -im;
    } else {
        u = -im;
        v = re;
    }
}

template <class T, Frame F>
void bpskKernel(const void*, const void*, PskDemodRecord* r) {
    T u;
    T v;
    standardFrame<T, F>(r, u, v);
    r->symbolIndex = bpskDecision(u, v);
}

// An offset that is an odd multiple of pi/4 needs no rotation, only shifted labels. With labels 3,
// 0, 1, 2 the sample (-1, 1) lies in the second quadrant and gives 0, as an offset of 3pi/4
// requires.
template <class T, Frame F, int L1, int L2, int L3, int L4>
void qpskKernel(const void*, const void*, PskDemodRecord* r) {
    T u;
    T v;
    standardFrame<T, F>(r, u, v);
    r->symbolIndex = qpskQuadrantDecision(u, v, L1, L2, L3, L4);
}

// Here symbol 0 lies on the positive real axis, not inside a quadrant, and r->M must be set.
template <class T, Frame F>
void mpskKernel(const void*, const void*, PskDemodRecord* r) {
    T u;
    T v;
    standardFrame<T, F>(r, u, v);
    r->symbolIndex = mpskNearestIndex(u, v, r->M);
}

// 8-PSK: the first frame from (cosInitPhase, sinInitPhase) or the sample
// itself, the second from the other pair or the sample itself.
enum class Psk8 { piOver8, threePiOver8, general };

// The second frame must be the first turned counter-clockwise by pi/4. At offset pi/8 a sample at
// angle pi/8 is its own first frame and lies at 3pi/8 in the second; both real parts are positive,
// giving 0.
template <class T, Psk8 K>
void psk8Kernel(const void*, const void*, PskDemodRecord* r) {
    T re;
    T im;
    loadSample(r, re, im);
    T qRe = re;
    T qIm = im;
    T sRe = re;
    T sIm = im;
    if constexpr (K == Psk8::piOver8) {
        rotate(re, im, r->cosInitPhase, r->sinInitPhase, sRe, sIm);
    } else if constexpr (K == Psk8::threePiOver8) {
        rotate(re, im, r->cosInitPhase, r->sinInitPhase, qRe, qIm);
    } else {
        rotate(re, im, r->cosInitPhase, r->sinInitPhase, qRe, qIm);
        rotate(re, im, r->cos3Pi8Phase, r->sin3Pi8Phase, sRe, sIm);
    }
    r->symbolIndex = psk8Decision(qRe, qIm, sRe, sIm);
}

// Row numbers are a contract with whoever picks a kernel by index, so the order must not change.
// Row 15, for instance, is single-precision QPSK with labels 3, 0, 1, 2.
constexpr std::array<PskKernel, kPskKernelRows> buildTable() {
    const std::array<PskKernel, 30> symbols = {
        &bpskKernel<double, Frame::derotated>,  &bpskKernel<float, Frame::derotated>,
        &bpskKernel<double, Frame::phase0>,     &bpskKernel<float, Frame::phase0>,
        &bpskKernel<double, Frame::phasePi2>,   &bpskKernel<float, Frame::phasePi2>,
        &bpskKernel<double, Frame::phasePi>,    &bpskKernel<float, Frame::phasePi>,
        &bpskKernel<double, Frame::phase3Pi2>,  &bpskKernel<float, Frame::phase3Pi2>,
        &qpskKernel<double, Frame::derotated, 0, 1, 2, 3>, &qpskKernel<float, Frame::derotated, 0, 1, 2, 3>,
        &qpskKernel<double, Frame::phase0, 0, 1, 2, 3>,    &qpskKernel<float, Frame::phase0, 0, 1, 2, 3>,
        &qpskKernel<double, Frame::phase0, 3, 0, 1, 2>,    &qpskKernel<float, Frame::phase0, 3, 0, 1, 2>,
        &qpskKernel<double, Frame::phase0, 2, 3, 0, 1>,    &qpskKernel<float, Frame::phase0, 2, 3, 0, 1>,
        &qpskKernel<double, Frame::phase0, 1, 2, 3, 0>,    &qpskKernel<float, Frame::phase0, 1, 2, 3, 0>,
        &mpskKernel<double, Frame::derotated>,  &mpskKernel<float, Frame::derotated>,
        &mpskKernel<double, Frame::phase0>,     &mpskKernel<float, Frame::phase0>,
        &mpskKernel<double, Frame::phasePi2>,   &mpskKernel<float, Frame::phasePi2>,
        &mpskKernel<double, Frame::phasePi>,    &mpskKernel<float, Frame::phasePi>,
        &mpskKernel<double, Frame::phase3Pi2>,  &mpskKernel<float, Frame::phase3Pi2>,
    };
    const auto writers = hardOutputWriterRows<PskDemodRecord>();
    std::array<PskKernel, kPskKernelRows> table{};
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        table[i] = symbols[i];
    }
    for (std::size_t i = 0; i < writers.size(); ++i) {
        table[kPskWriterRow0 + i] = writers[i];
    }
    return table;
}

constexpr double kTwoPi = 6.283185307179586;
constexpr double kEps = 1.1920928955078125e-7;  // 2^-23

}  // namespace

const std::array<PskKernel, kPskKernelRows> pskHardKernelTable = buildTable();

// The 8-PSK kernels are not in the table; these wrappers give each instance a name to select it
// by.
void psk8KernelPiOver8(const void* a, const void* b, PskDemodRecord* r) {
    psk8Kernel<double, Psk8::piOver8>(a, b, r);
}
void psk8KernelPiOver8Single(const void* a, const void* b, PskDemodRecord* r) {
    psk8Kernel<float, Psk8::piOver8>(a, b, r);
}
void psk8Kernel3PiOver8(const void* a, const void* b, PskDemodRecord* r) {
    psk8Kernel<double, Psk8::threePiOver8>(a, b, r);
}
void psk8Kernel3PiOver8Single(const void* a, const void* b, PskDemodRecord* r) {
    psk8Kernel<float, Psk8::threePiOver8>(a, b, r);
}
void psk8KernelGeneral(const void* a, const void* b, PskDemodRecord* r) {
    psk8Kernel<double, Psk8::general>(a, b, r);
}
void psk8KernelGeneralSingle(const void* a, const void* b, PskDemodRecord* r) {
    psk8Kernel<float, Psk8::general>(a, b, r);
}

// The kernels find their sample through r->position, so the loop counts in the record itself.
// symbolIndex is overwritten for each sample, hence the output kernel runs before the next
// decision. A width of 0 runs neither.
void runHardDecisionSteps(PskDemodRecord* r) {
    for (r->position = 0; r->position < r->width; ++r->position) {
        r->symbolKernel(nullptr, nullptr, r);
        r->outputKernel(nullptr, nullptr, r);
    }
}

int phaseOctant(double phi) {
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    if (!(std::fabs(std::fabs(c) - std::fabs(s)) <= kEps)) {
        return 0;  // also for NaN
    }
    // The magnitudes are nearly equal here, so neither part is close to zero and the signs alone
    // fix the quadrant: 3pi/4 has c < 0 and s > 0 and gives 3.
    if (c > 0) return s > 0 ? 1 : 7;
    return s > 0 ? 3 : 5;
}

bool piOver8Index(double phi, int* k) {
    if (phi < 0) {
        phi = static_cast<double>(static_cast<float>(std::fmod(phi, kTwoPi))) + kTwoPi;
    }
    // The bias lifts a value just under a multiple over it. Truncation would otherwise give the
    // multiple below, and the distance test would see nearly 1.
    phi += kEps;
    // Wraps a full turn to zero, so an offset of 2pi yields 0 and not 16.
    if (phi >= kTwoPi) {
        phi = static_cast<double>(static_cast<float>(std::fmod(phi, kTwoPi)));
    }
    const double y = phi / 0.39269908169872414;
    const int n = truncateDialogValue(y);
    // For pi/8, y is about 1 + 3.0e-7 and n is 1; the difference is below the limit of about
    // 1.2e-6, so k becomes 1. NaN fails the comparison and returns false.
    if (std::fabs(y - n) <= 10 * kEps) {
        *k = truncateDialogValue(y + 10 * kEps);
        return true;
    }
    return false;
}
