// The noise standard deviation of each channel. Double: library log10, pow
// and sqrt in double. Single: products, sums and quotients in single; the
// logarithm, the power of 10 and the square root evaluated in double on the
// widened single operand and rounded to single (as the generated code
// evaluates single-precision intrinsics).
#include <cmath>

#include "callbackbridge/bs.h"
#include "kernels/noise_kernels.h"
#include "params/noise_params.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// A view of one run-time parameter: it holds a borrowed pointer and frees nothing. The data is
// reinterpreted as T, not converted, so the parameter must be stored in the element type.
template <class T>
struct Rtp {
    const T* data;
    int count;
    Rtp(SysObjAdaptorSFun* block, int index)
        : data(static_cast<const T*>(VELSimCommon::GetRTPDataPtr(block, index))),
          count(VELSimCommon::GetRTPNumElements(block, index)) {}
    // One element serves all channels; otherwise there must be one element per channel, since c is
    // used as the index directly.
    T at(int c) const { return data[count == 1 ? 0 : c]; }
};

// The overloads let computeStdDev be written once for both types. An operand that became double in
// the single version would pick the double overload and skip a rounding step.
double log10Of(double x) { return std::log10(x); }
float log10Of(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }
double pow10Of(double x) { return std::pow(10.0, x); }
float pow10Of(float x) { return static_cast<float>(std::pow(10.0, static_cast<double>(x))); }
double sqrtOf(double x) { return std::sqrt(x); }
float sqrtOf(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

template <class T>
void computeStdDev(SysObjAdaptorSFun* block) {
    const int mode = readNoiseMode(block);
    const int C = countNoiseChannels(block);
    // N and Ts are converted to T before they are divided, which elementPeriod() of the code
    // generator repeats.
    const T N = static_cast<T>(samplesPerChannel(block));
    const T Ts = static_cast<T>(bsGetSampleTime(block, 0));
    const T ten = static_cast<T>(10.0);
    T* s = static_cast<T*>(bsGetDWork(block, 0));
    // A sample time of -1 would make the element period negative, and the root of a negative
    // quotient is NaN.
    if ((mode == kModeEbNo || mode == kModeEsNo) && Ts == static_cast<T>(-1.0)) {
        raiseParamError<comm::system::trigSampTimesNotSupSnr>(block, kParamMode,
                                                     dspshared::systemmessagefragment::mapBlkMode());
        return;
    }
    switch (mode) {
        case kModeEbNo: {
            const Rtp<T> ebno(block, kRtpLevel), spow(block, kRtpSignalPower), symper(block, kRtpSymbolPeriod),
                bits(block, kRtpBits);
            for (int c = 0; c < C; ++c) {
                const T a = symper.at(c) * spow.at(c);
                // The bits term turns Eb/No into Es/No before the power is taken. With ebno 0 and
                // 100 bits, e is 100; with symper 1, spow 2, Ts 0.02 and N 4, t is 0.005 and s is
                // sqrt(2 / 0.5) = 2.
                const T e = pow10Of((log10Of(bits.at(c)) * ten + ebno.at(c)) / ten);
                const T t = Ts / N;
                s[c] = sqrtOf(a / (e * t));
            }
            break;
        }
        case kModeEsNo: {
            const Rtp<T> esno(block, kRtpLevel), spow(block, kRtpSignalPower), symper(block, kRtpSymbolPeriod);
            for (int c = 0; c < C; ++c) {
                const T a = symper.at(c) * spow.at(c);
                const T e = pow10Of(esno.at(c) / ten);
                const T t = Ts / N;
                s[c] = sqrtOf(a / (e * t));
            }
            break;
        }
        case kModeSnr: {
            const Rtp<T> snr(block, kRtpLevel), spow(block, kRtpSignalPower);
            // No period enters here: spow 4 at 20 dB gives sqrt(4 / 100) = 0.2.
            for (int c = 0; c < C; ++c) s[c] = sqrtOf(spow.at(c) / pow10Of(snr.at(c) / ten));
            break;
        }
        case kModeVariance: {
            const Rtp<T> var(block, kRtpLevel);
            for (int c = 0; c < C; ++c) s[c] = sqrtOf(var.at(c));
            break;
        }
        default:
            // The variance-input mode lands here; addNoise takes its root from the third input and
            // ignores these zeros.
            for (int c = 0; c < C; ++c) s[c] = static_cast<T>(0);
            break;
    }
}

}  // namespace

void computeStdDevDouble(void*, SysObjAdaptorSFun* block) { computeStdDev<double>(block); }
void computeStdDevSingle(void*, SysObjAdaptorSFun* block) { computeStdDev<float>(block); }
