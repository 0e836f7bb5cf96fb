// Sine and cosine evaluated by the host, snapped to exact axis values.
#pragma once

// sin(x) and cos(x) as the host's "sin" and "cos" give them; when the host
// cannot answer (a failed call, or no real double result) the same value
// from std::sin / std::cos.
double hostSin(double x);
double hostCos(double x);

// Largest distance from 0, 1 or -1 at which a sine or cosine is snapped.
inline constexpr double kSnapTolerance = 1.1920928955078125e-7;  // 2^-23

// cos and sin of fmod(angle, 2 pi); each value within 2^-23 of 0, 1 or -1
// (tested in that order) becomes exactly that value.
void getSnappedCosSin(double angle, double* cosOut, double* sinOut);

// False when the snapped cosine and sine both lie in {-1, 0, 1} (the phase
// is a multiple of pi/2); true otherwise, also for NaN.
bool isPhaseOffAxes(double phase);
