// The five fields of a trellis description as plain numbers.
#pragma once

#include <string>
#include <vector>

#include "fn_test_support.h"

namespace fntest {

// Holds its own copies of the numbers, so a view stays usable after the array it was read from is
// destroyed.
struct TrellisView {
    double numInputSymbols = 0, numOutputSymbols = 0, numStates = 0;
    std::size_t rows = 0, cols = 0;
    std::vector<double> nextStates, outputs;  // element (s, u) at s + u * rows

    // Uses EXPECT checks because the fatal ASSERT forms cannot return from a constructor; a failed
    // check is recorded and reading goes on.
    explicit TrellisView(const yxArray_tag* t) {
        EXPECT_TRUE(yxIsStruct(t));
        EXPECT_EQ(yxGetNumberOfElements(t), 1u);
        EXPECT_EQ(yxGetNumberOfFields(t), 5);
        const char* names[] = {"numInputSymbols", "numOutputSymbols", "numStates", "nextStates", "outputs"};
        // Fixes the field order that the numeric indexes 0 to 4 below depend on.
        for (int f = 0; f < 5; ++f) EXPECT_STREQ(yxGetFieldNameByNumber(t, f), names[f]);
        auto scalar = [&](int f) {
            const yxArray_tag* a = yxGetFieldByNumber(t, 0, f);
            EXPECT_TRUE(yxIsDouble(a) && yxGetNumberOfElements(a) == 1);
            return yxGetScalar(a);
        };
        numInputSymbols = scalar(0);
        numOutputSymbols = scalar(1);
        numStates = scalar(2);
        const yxArray_tag* next = yxGetFieldByNumber(t, 0, 3);
        const yxArray_tag* out = yxGetFieldByNumber(t, 0, 4);
        EXPECT_TRUE(yxIsDouble(next) && !yxIsComplex(next));
        EXPECT_TRUE(yxIsDouble(out) && !yxIsComplex(out));
        rows = yxGetM(next);
        cols = yxGetN(next);
        // Both accessors step by the row count of nextStates, so outputs must have the same shape.
        EXPECT_EQ(yxGetM(out), rows);
        EXPECT_EQ(yxGetN(out), cols);
        nextStates = values(next);
        outputs = values(out);
    }

    // With 4 states and 2 inputs, next(3, 1) reads element 3 + 1 * 4 = 7, the last one. The caller
    // keeps s below rows and u below cols, as the index is not checked.
    double next(std::size_t s, std::size_t u) const { return nextStates[s + u * rows]; }
    double output(std::size_t s, std::size_t u) const { return outputs[s + u * rows]; }
};

inline TrellisView trellisOf(const std::vector<std::string>& args) {
    auto t = call1("fngentostates", args);
    return TrellisView(t.get());
}

}  // namespace fntest
