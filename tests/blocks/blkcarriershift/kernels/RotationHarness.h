// Drives one kernel of the table on buffers of its type, beside the closed
// form y = u * exp(j(2*pi*w + phi)) computed in long double.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "carriershift/freq_offset_record.h"

// Runs one kernel and a long double reference on the same case, so that tests can compare them
// element by element. RotationCase fixes the shape, layouts and types; valueCount and valueIndex
// size and address the phase and frequency values for it. RotationRig owns the typed buffers and
// calls the selected kernel through a record, while ClosedForm computes the expected output. Both
// carry accumulators from step to step, so they must be given the same inputs in the same order.
struct RotationCase {
    int64_t R = 1;
    int64_t C = 1;
    OffsetLayout phase = OffsetLayout::scalar;
    OffsetLayout freq = OffsetLayout::scalar;
    bool single = false;
    bool complex = false;
    double sampleTime = 1.0;
};

// For a 3x4 input the four layouts need 1, 4, 3 and 12 values; the vectors handed to the rig and
// to ClosedForm must be at least this long.
inline int64_t valueCount(OffsetLayout L, int64_t R, int64_t C) {
    switch (L) {
        case OffsetLayout::scalar: return 1;
        case OffsetLayout::perChannel: return C;
        case OffsetLayout::perRow: return R;
        default: return R * C;
    }
}

// Matrices are stored by column: with R = 3, row 1 of channel 2 in the full layout is value 2 * 3
// + 1 = 7.
inline int64_t valueIndex(OffsetLayout L, int64_t r, int64_t c, int64_t R) {
    switch (L) {
        case OffsetLayout::scalar: return 0;
        case OffsetLayout::perChannel: return c;
        case OffsetLayout::perRow: return r;
        default: return c * R + r;
    }
}

// The buffers of one block instance; the values are in double and copied to T.
template <class T>
class RotationRig {
public:
    // T must agree with k.single, because the kernel is selected from the flag while the buffers
    // take their width from T. The accumulators start at zero.
    RotationRig(const RotationCase& k, const std::vector<double>& phase, const std::vector<double>& freq)
        : k_(k), phase_(phase.begin(), phase.end()), freq_(freq.begin(), freq.end()),
          in_(static_cast<size_t>(k.R * k.C * (k.complex ? 2 : 1))), out_(static_cast<size_t>(2 * k.R * k.C)),
          acc_(static_cast<size_t>(k.C)) {
        // The record points into the rig's own vectors, so these must not be resized or replaced
        // after construction.
        record_.inputData = in_.data();
        record_.outputData = out_.data();
        record_.phaseData = phase_.data();
        record_.freqData = freq_.data();
        record_.omegatTnow = acc_.data();
        record_.numRows = static_cast<int32_t>(k.R);
        record_.numChannels = static_cast<int32_t>(k.C);
        // The sample time covers a whole frame, so 2.0 s over 4 rows is 0.5 s between rows.
        record_.sampleStep = k.sampleTime / static_cast<double>(k.R);
        const int index = selectKernelIndex(k.single, k.complex, k.R, k.C, k.phase, k.freq);
        record_.rotateKernel = freqOffsetKernels[static_cast<size_t>(index)];
    }

    // One step on input u (re, im interleaved when complex).
    void step(const std::vector<double>& u) {
        // u must hold at least R * C values, or twice that when complex.
        for (size_t i = 0; i < in_.size(); ++i) in_[i] = static_cast<T>(u[i]);
        record_.rotateKernel(&record_);
    }

    // The output is complex even for real input, hence two values of T per element.
    std::complex<double> output(int64_t i) const {
        return {static_cast<double>(out_[static_cast<size_t>(2 * i)]),
                static_cast<double>(out_[static_cast<size_t>(2 * i + 1)])};
    }
    double accumulator(int64_t c) const { return static_cast<double>(acc_[static_cast<size_t>(c)]); }

private:
    RotationCase k_;
    std::vector<T> phase_, freq_, in_, out_, acc_;
    FreqOffsetRecord record_;
};

// The closed form over successive steps: one accumulator per channel, in
// cycles, advancing by f * Ts / R after each element.
class ClosedForm {
public:
    ClosedForm(const RotationCase& k, const std::vector<double>& phase, const std::vector<double>& freq)
        : k_(k), phase_(phase), freq_(freq), acc_(static_cast<size_t>(k.C), 0.0L) {}

    std::vector<std::complex<long double>> step(const std::vector<double>& u) {
        std::vector<std::complex<long double>> y(static_cast<size_t>(k_.R * k_.C));
        const long double twoPi = 2.0L * 3.141592653589793238462643383279502884L;
        const long double dt = static_cast<long double>(k_.sampleTime) / static_cast<long double>(k_.R);
        for (int64_t c = 0; c < k_.C; ++c) {
            for (int64_t r = 0; r < k_.R; ++r) {
                const int64_t i = c * k_.R + r;
                const long double phi = phase_[static_cast<size_t>(valueIndex(k_.phase, r, c, k_.R))];
                const long double f = freq_[static_cast<size_t>(valueIndex(k_.freq, r, c, k_.R))];
                // The angle is taken before the accumulator advances, so the first row of the
                // first step is turned by phi alone.
                const long double theta = twoPi * acc_[static_cast<size_t>(c)] + phi;
                const std::complex<long double> ui =
                    k_.complex ? std::complex<long double>(u[static_cast<size_t>(2 * i)], u[static_cast<size_t>(2 * i + 1)])
                               : std::complex<long double>(u[static_cast<size_t>(i)], 0.0L);
                y[static_cast<size_t>(i)] = ui * std::complex<long double>(std::cos(theta), std::sin(theta));
                // Whole cycles are kept here, unlike in the kernels; cosine and sine are the same
                // either way.
                acc_[static_cast<size_t>(c)] += f * dt;
            }
        }
        return y;
    }

private:
    RotationCase k_;
    std::vector<double> phase_, freq_;
    std::vector<long double> acc_;
};
