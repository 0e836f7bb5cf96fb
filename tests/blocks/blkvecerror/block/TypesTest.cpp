// Integer, fixed-point and single inputs give, bit for bit, the outputs of
// the same real-world values given as double.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MeasurementModel.h"
#include "callbackbridge/host_services.h"

namespace {

// Symbols on a grid of 1/16 within [-7, 7]: exact in every type below
// (integers only where the type has no fraction bits).
MeasurementSetup symbols(bool integers, const char* measurement) {
    // The reference takes the four corners (+-5, +-5), or (+-2.5, +-2.5) on the fractional grid.
    // The errors vary with i: symbol 3 is moved by -4 grid units in re and -2 in im, while symbol
    // 4 has no error at all.
    MeasurementSetup s;
    const double scale = integers ? 1.0 : 1.0 / 16.0;
    for (int i = 0; i < 8; ++i) {
        const double re = (i & 1) ? -5 : 5;
        const double im = (i & 2) ? -5 : 5;
        s.reference.re.push_back(re * (integers ? 1.0 : 0.5));
        s.reference.im.push_back(im * (integers ? 1.0 : 0.5));
        s.received.re.push_back(s.reference.re.back() + scale * ((i % 3) - 1) * (i + 1));
        s.received.im.push_back(s.reference.im.back() - scale * (i % 2) * 2);
    }
    // Turns on all the optional outputs, so the comparison covers the worst case, the percentile
    // and the count as well as the main result.
    s.set(0, measurement).set(4, "1").set(5, "1").set(6, "60").set(7, "1");
    return s;
}

// A failed run is reported here but does not stop the collection. The result holds one series per
// output port, in port order.
std::vector<std::vector<double>> allOutputs(const MeasurementSetup& s, int steps) {
    auto model = measurementModel(s);
    EXPECT_EQ(runModel(*model, steps), "");
    std::vector<std::vector<double>> out;
    for (int port = 0; port < model->block("evm").numOutputs(); ++port) out.push_back(outputSeries(*model, port));
    return out;
}

// Compares bytes rather than values: a NaN matches a NaN of the same bits, which == would refuse,
// and 0.0 differs from -0.0.
bool sameBits(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        if (std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(double)) != 0) return false;
    }
    return true;
}

struct TypeCase {
    std::string name;
    int type;
    // Chooses the grid: true for types without fraction bits, which could not hold 2.5 or steps of
    // 1/16.
    bool integers;
};

TEST(MeasurementTypes, everyInputTypeMatchesDouble) {
    const std::vector<TypeCase> cases = {
        {"single", 1, false},
        {"int8", 2, true},
        {"int16", 4, true},
        {"int32", 6, true},
        {"sfix16_En4", sysobj::host::registerFixptType(true, 16, 4), false},
        {"sfix40_En20", sysobj::host::registerFixptType(true, 40, 20), false},
    };
    for (const char* measurement : {"1", "2"}) {
        for (const TypeCase& t : cases) {
            // The double baseline is built anew for each type because its grid must match. The
            // typed setup is a copy that differs in dataType alone, so any difference in the
            // outputs comes from the input conversion. With four fraction bits, sfix16_En4 holds
            // 2.5 as 40.
            MeasurementSetup asDouble = symbols(t.integers, measurement);
            MeasurementSetup typed = asDouble;
            typed.dataType = t.type;
            EXPECT_TRUE(sameBits(allOutputs(typed, 2), allOutputs(asDouble, 2))) << t.name << " measurement " << measurement;
        }
    }
}

}  // namespace
