// The output kernels: y = x + s n per element of each channel (each part of
// a complex element), with s / sqrt(2) for real signals in modes 1 and 2
// (the product divided, not multiplied by a reciprocal), and the square
// root of the variance input in mode 5 (a negative or NaN variance stops
// the step at its channel).
#include <cmath>

#include "callbackbridge/bs.h"
#include "kernels/noise_kernels.h"
#include "params/noise_params.h"

using namespace sysobj;

namespace {

// Channel c's n values (parts), scaled by s, divided by d when dividing.
// The buffers never overlap (the host gives each port its own), which lets
// the compiler process several elements per instruction without changing
// any result.
template <class T, bool Divide>
void addScaled(const T* __restrict x, const T* __restrict n, T* __restrict y, int count, T s, T d) {
    for (int k = 0; k < count; ++k) {
        if constexpr (Divide) {
            y[k] = (n[k] * s) / d + x[k];
        } else {
            y[k] = n[k] * s + x[k];
        }
    }
}

template <class T, bool Complex>
void addNoise(SysObjAdaptorSFun* block) {
    const int mode = readNoiseMode(block);
    const int C = countNoiseChannels(block);
    const int parts = (Complex ? 2 : 1) * samplesPerChannel(block);  // values per channel
    const T* x = static_cast<const T*>(bsGetInputPortSignal(block, 0));
    const T* n = static_cast<const T*>(bsGetInputPortSignal(block, 1));
    T* y = static_cast<T*>(bsGetOutputPortRealSignal(block, 0));
    if (mode == kModeVarianceInput) {
        const T* v = static_cast<const T*>(bsGetInputPortSignal(block, 2));
        const bool shared = bsGetInputPortWidth(block, 2) == 1;
        for (int c = 0; c < C; ++c) {
            const T var = v[shared ? 0 : c];
            if (!(var >= static_cast<T>(0))) {  // negative or NaN
                raiseError<comm::system::varInNotRealNonNeg>(block);
                return;
            }
            const auto r = static_cast<T>(std::sqrt(static_cast<double>(var)));
            const int at = c * parts;
            addScaled<T, false>(x + at, n + at, y + at, parts, r, T(1));
        }
        return;
    }
    const T* s = static_cast<const T*>(bsGetDWork(block, 0));
    const bool divide = !Complex && (mode == kModeEbNo || mode == kModeEsNo);
    const auto sqrtTwo = static_cast<T>(std::sqrt(2.0));
    for (int c = 0; c < C; ++c) {
        const int at = c * parts;
        if (divide) {
            addScaled<T, true>(x + at, n + at, y + at, parts, s[c], sqrtTwo);
        } else {
            addScaled<T, false>(x + at, n + at, y + at, parts, s[c], T(1));
        }
    }
}

}  // namespace

void addNoiseComplexDouble(void*, void*, SysObjAdaptorSFun* block) { addNoise<double, true>(block); }
void addNoiseComplexSingle(void*, void*, SysObjAdaptorSFun* block) { addNoise<float, true>(block); }
void addNoiseRealDouble(void*, void*, SysObjAdaptorSFun* block) { addNoise<double, false>(block); }
void addNoiseRealSingle(void*, void*, SysObjAdaptorSFun* block) { addNoise<float, false>(block); }
