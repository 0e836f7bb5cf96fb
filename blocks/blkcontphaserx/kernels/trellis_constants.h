// Constants and elementary functions of the trellis builders in each element
// type: pi and 2 pi, floor and fmod (the single members evaluate the two in
// double on the widened values).
#pragma once

#include <cmath>

namespace cpm {

template <class Real>
struct TrellisConstants;

template <>
struct TrellisConstants<double> {
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kTwoPi = 6.283185307179586;
    static double floorOf(double x) { return std::floor(x); }
    static double fmodOf(double x, double y) { return std::fmod(x, y); }
};

template <>
struct TrellisConstants<float> {
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 6.2831855f;
    static float floorOf(float x) { return static_cast<float>(std::floor(static_cast<double>(x))); }
    static float fmodOf(float x, float y) {
        return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
    }
};

}  // namespace cpm
