// The phase arithmetic of the modulator at its output precision. Single
// precision evaluates fmod, cos and sin in double on the widened value and
// rounds the result, as generated code does for every single-precision
// intrinsic; so simulation and generated code agree to the bit.
#pragma once

#include <cmath>

template <typename Out>
struct CpmTrig;

template <>
struct CpmTrig<double> {
    static constexpr double twoPi = 6.283185307179586;  // 0x401921FB54442D18
    static double remainder(double x, double y) { return std::fmod(x, y); }
    static double cos(double x) { return std::cos(x); }
    static double sin(double x) { return std::sin(x); }
};

template <>
struct CpmTrig<float> {
    static constexpr float twoPi = 6.2831855f;  // 0x40C90FDB
    static float remainder(float x, float y) {
        return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
    }
    static float cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
    static float sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
};
