// Helpers for building models in the simulator's tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "libyx/yx.h"
#include "sim/model.h"

namespace simtest {

// Builds the inputs of the tests: scalar and column arrays, parameter lists, and sources whose
// samples count up from 1, so that an expected output can be worked out from sample positions.
inline sim::ArrayPtr num(double v) { return sim::ArrayPtr(yxCreateDoubleScalar(v)); }

inline sim::ArrayPtr column(std::initializer_list<double> values) {
    sim::ArrayPtr a(yxCreateDoubleMatrix_730(values.size(), 1, 0));
    double* p = yxGetPr(a.get());
    for (double v : values) *p++ = v;
    return a;
}

template <typename... A>
std::vector<sim::ArrayPtr> params(A... values) {
    std::vector<sim::ArrayPtr> v;
    (v.push_back(num(values)), ...);
    return v;
}

inline sim::SourceSpec ramp(int count, int frameSize, double period = 1.0) {
    sim::SourceSpec s;
    // ramp(6, 6) holds 1 to 6, one full frame.
    for (int i = 1; i <= count; ++i) s.re.push_back(i);
    s.frameSize = frameSize;
    s.period = period;
    return s;
}

}  // namespace simtest
