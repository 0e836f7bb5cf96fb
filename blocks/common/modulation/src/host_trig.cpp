/*
 * Computes sine and cosine through the host, falls back to the C++ library when the host gives no
 * usable answer, and cleans up results close to -1, 0 and 1. getSnappedCosSin reduces the angle,
 * evaluates both functions and snaps them. isPhaseOffAxes depends on that snapping, because it
 * compares with exact values.
 */
#include "modulation/host_trig.h"

#include <cmath>

#include "libyx/yx.h"
#include "libzab/zab.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The host's answer when it gives one, else the local value.
double callHost(const char* name, double x, double (*local)(double)) {
    yxArray_tag* argument = yxCreateDoubleScalar(x);
    yxArray_tag* result = nullptr;
    const int status = zabCallCORVAN(1, &result, 1, &argument, name);
    yxDestroyArray(argument);
    double value = local(x);
    if (status == 0 && result != nullptr && yxIsDouble(result) && !yxIsEmpty(result)) {
        value = yxGetRealElementAsDouble(result, 0);
    }
    // A result can be set and still be rejected above, so it is released on that path too.
    if (result != nullptr) {
        yxDestroyArray(result);
    }
    return value;
}

double snap(double v) {
    if (std::fabs(0.0 - v) <= kSnapTolerance) {
        return 0.0;
    }
    if (std::fabs(1.0 - v) <= kSnapTolerance) {
        return 1.0;
    }
    if (std::fabs(-1.0 - v) <= kSnapTolerance) {
        return -1.0;
    }
    return v;
}

bool isAxisValue(double v) {
    return v == -1.0 || v == 0.0 || v == 1.0;
}

}  // namespace

double hostSin(double x) {
    return callHost("sin", x, [](double a) { return std::sin(a); });
}

double hostCos(double x) {
    return callHost("cos", x, [](double a) { return std::cos(a); });
}

void getSnappedCosSin(double angle, double* cosOut, double* sinOut) {
    const double reduced = std::fmod(angle, kTwoPi);
    *cosOut = snap(hostCos(reduced));
    *sinOut = snap(hostSin(reduced));
}

// Without the snap, the cosine of pi/2, about 6e-17 in doubles, would not equal 0 and that phase
// would count as off the axes.
bool isPhaseOffAxes(double phase) {
    double c = 0.0;
    double s = 0.0;
    getSnappedCosSin(phase, &c, &s);
    return !(isAxisValue(c) && isAxisValue(s));
}
