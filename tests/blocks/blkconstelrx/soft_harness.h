// Soft decisions of the general QAM demodulator through its exported
// callbacks: a block set up once for a frame of n symbols (variance from the
// dialog or from input port 1), then driven step by step.
#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "qam_demod_harness.h"

// Parameters of a soft decision over the points: bit output, decision type
// 2 (exact) or 3 (approximate), variance from the dialog (value variance)
// or, when fromPort, from input port 1.
QamDemodParams softParams(const std::vector<std::complex<double>>& points, int decisionType, bool fromPort,
                          double variance = 1.0);

class SoftDemod {
public:
    // inputType 0 double, 1 single; frame of n symbols.
    SoftDemod(const QamDemodParams& params, int inputType, int n);
    ~SoftDemod();
    // The first error of the set-up ("" when ready).
    const std::string& setupError() const { return setupError_; }
    // One step on these symbols (and a port variance when the block has the
    // port); the step's error id.
    std::string step(const std::vector<std::complex<double>>& symbols, double portVariance = 1.0);
    std::vector<double> output() const { return portValues(b_.output(0)); }
    QamDemodBlock& block() { return b_; }

private:
    QamDemodBlock b_;
    int inputType_;
    std::string setupError_;
};

// The 16 points of Gray square 16-QAM: index bits b0 b1 (in-phase) b2 b3
// (quadrature), each pair Gray-mapped onto the levels -3, -1, 1, 3.
std::vector<std::complex<double>> graySquare16();
