/*
 * Builds the parameters of a soft decision and drives the demodulator block through its callbacks.
 * The constructor registers the block, settles types and then dimensions, sizes the work vectors,
 * allocates and runs mdlStart, stopping at the first error, which it keeps in setupError_. A step
 * stores its symbols as interleaved real and imaginary values in the chosen precision before it
 * runs the outputs, so callers check setupError first.
 */
#include "soft_harness.h"

#include <cstdio>

namespace {

// Seventeen significant digits bring a double back unchanged from its text; std::to_string, with
// six decimals, would turn a variance of 1e-7 into 0.
std::string exact(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

template <class T>
void write(void* data, const std::vector<std::complex<double>>& x) {
    T* p = static_cast<T*>(data);
    for (std::size_t i = 0; i < x.size(); ++i) {
        p[2 * i] = static_cast<T>(x[i].real());
        p[2 * i + 1] = static_cast<T>(x[i].imag());
    }
}

}  // namespace

QamDemodParams softParams(const std::vector<std::complex<double>>& points, int decisionType, bool fromPort,
                          double variance) {
    QamDemodParams p;
    p.points(points).set(2, "1").set(3, std::to_string(decisionType)).set(4, fromPort ? "2" : "1").set(5, exact(variance));
    return p;
}

SoftDemod::SoftDemod(const QamDemodParams& params, int inputType, int n) : b_(params), inputType_(inputType) {
    const auto failed = [&](const std::string& e) {
        setupError_ = e;
        return !e.empty();
    };
    if (failed(b_.registerAndCheck())) return;
    b_.beginPropagation();
    if (failed(b_.proposeInputType(0, inputType))) return;
    // the variance port's 1x1 dimensions are fixed at registration
    if (b_.record().inputs.size() > 1 && b_.input(1).dataType == -1 && failed(b_.proposeInputType(1, inputType))) {
        return;
    }
    if (failed(b_.proposeInputDims(0, {n, 1}))) return;
    if (failed(b_.setWorkWidths())) return;
    b_.allocate();
    failed(b_.call("mdlStart"));
}

SoftDemod::~SoftDemod() { b_.call("mdlTerminate"); }

std::string SoftDemod::step(const std::vector<std::complex<double>>& symbols, double portVariance) {
    if (inputType_ == 1) {
        write<float>(b_.inputData<void>(0), symbols);
    } else {
        write<double>(b_.inputData<void>(0), symbols);
    }
    if (b_.record().inputs.size() > 1) {
        if (inputType_ == 1) {
            *b_.inputData<float>(1) = static_cast<float>(portVariance);
        } else {
            *b_.inputData<double>(1) = portVariance;
        }
    }
    return b_.outputs();
}

std::vector<std::complex<double>> graySquare16() {
    // The high two index bits pick the real level and the low two the imaginary one: i = 6 is 01
    // 10, which gives (-1, 3).
    const double level[4] = {-3, -1, 3, 1};  // Gray words 00, 01, 10, 11
    std::vector<std::complex<double>> c;
    for (int i = 0; i < 16; ++i) c.emplace_back(level[i >> 2], level[i & 3]);
    return c;
}
