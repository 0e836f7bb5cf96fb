// Noiseless end to end: closed-form CPM built in the test decodes back to
// the exact symbols, delayed by D (single-rate) or D + 1 (multirate), as
// integers in every output type and as binary or Gray bits, from double and
// single input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "demod_run.h"

namespace {

using cpmtest::CpmScheme;

struct Scheme {
    const char* what;
    CpmScheme scheme;
};

std::vector<Scheme> schemes() {
    CpmScheme msk;
    CpmScheme gmsk;
    gmsk.l = 3;
    gmsk.q = cpmtest::gaussian(3, 0.3);
    gmsk.prehistory = {1, -1};
    gmsk.phase0 = 0.4;
    CpmScheme rc;
    rc.m = 4;
    rc.l = 2;
    rc.p = 8;
    rc.h = {0.25};
    rc.q = cpmtest::raisedCosine(2);
    rc.prehistory = {-3};
    CpmScheme multiH;
    multiH.p = 8;
    multiH.h = {0.5, 0.75};
    multiH.phase0 = -1.1;
    // P chosen from h = p / q as the page says: 2q for an odd p, q for an
    // even one.
    CpmScheme third;
    third.p = 6;
    third.h = {1.0 / 3.0};
    CpmScheme twoThirds;
    twoThirds.p = 3;
    twoThirds.h = {2.0 / 3.0};
    return {{"MSK", msk},
            {"GMSK BT 0.3, L 3", gmsk},
            {"quaternary 2RC, h 1/4", rc},
            {"multi-h [2/4 3/4]", multiH},
            {"h 1/3, P 6", third},
            {"h 2/3, P 3", twoThirds}};
}

std::vector<int> randomSymbols(int m, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, m - 1);
    std::vector<int> symbols;
    for (int i = 0; i < count; ++i) {
        symbols.push_back(2 * pick(rng) - m + 1);
    }
    return symbols;
}

struct Form {
    const char* what;
    int outputType;  // 1 bits, 2 integers
    int mapping;     // 1 binary, 2 Gray
    int dataType;    // popup p17
};

constexpr Form kForms[] = {
    {"integers as int8", 2, 1, 2},  {"integers as int16", 2, 1, 3}, {"integers as int32", 2, 1, 4},
    {"integers as double", 2, 1, 5}, {"binary bits as boolean", 1, 1, 1}, {"Gray bits as double", 1, 2, 5},
};

constexpr int kTraceback = 8;
constexpr int kSymbols = 48;

TEST(CpmEndToEnd, NoiselessSignalsDecodeToTheirSymbols) {
    unsigned seed = 1;
    for (const Scheme& s : schemes()) {
        const std::vector<int> symbols = randomSymbols(s.scheme.m, kSymbols, seed++);
        const auto samples = cpmtest::cpmSignal(s.scheme, symbols);
        for (bool multirate : {false, true}) {
            for (int inputType : {0, 1}) {
                for (const Form& f : kForms) {
                    SCOPED_TRACE(std::string(s.what) + (multirate ? ", multirate, " : ", single-rate, ") +
                                 (inputType == 0 ? "double, " : "single, ") + f.what);
                    CpmParams params = cpmtest::schemeParams(s.scheme, kTraceback)
                                           .set(1, std::to_string(f.outputType))
                                           .set(2, std::to_string(f.mapping))
                                           .set(17, std::to_string(f.dataType));
                    cpmtest::RunShape shape;
                    shape.multirate = multirate;
                    shape.inputType = inputType;
                    const std::vector<double> out = cpmtest::runDemodulator(params, samples, shape);
                    const int initLen = multirate ? kTraceback + 1 : kTraceback;
                    // Multirate output steps come on the first input step and
                    // every sps-th after it.
                    const std::size_t outSymbols = multirate ? (samples.size() + s.scheme.sps - 1) / s.scheme.sps
                                                             : static_cast<std::size_t>(kSymbols);
                    ASSERT_EQ(out, cpmtest::expectedStream(symbols, s.scheme.m, initLen, f.outputType == 1,
                                                           f.mapping == 2, outSymbols));
                }
            }
        }
    }
}

}  // namespace
