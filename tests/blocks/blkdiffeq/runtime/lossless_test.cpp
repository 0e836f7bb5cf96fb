// Lossless fixtures (dyadic coefficients and inputs, formats wide enough
// that no quantisation drops a bit): every FIR, all-pole and lattice
// structure equals IT++'s filter exactly, real and complex, one and two
// channels, frame lengths 1 and 4, over several steps; fed as double with
// logging on, the same fixtures give the same outputs whatever the formats.
#include <gtest/gtest.h>

#include <sstream>

#include "filter_run.h"
#include "reference_filters.h"

namespace {

struct SingleSetCase {
    const char* name;
    int type;       // 1 FIR, 2 all-pole
    int structure;
    CxVec coeffs;   // the dialog's set (numerator, denominator or reflection)
};

// The direct-form transfer function the structure must equal.
void transferOf(const SingleSetCase& c, CxVec* b, CxVec* a) {
    if (c.structure == 6) {
        const CxVec poly = stepUp(c.coeffs);
        *b = c.type == 1 ? poly : CxVec{1.0};
        *a = c.type == 1 ? CxVec{1.0} : poly;
        return;
    }
    if (c.type == 2) {
        *b = {1.0};
        *a = c.coeffs;
        return;
    }
    *a = {1.0};
    *b = c.coeffs;
    if (c.structure == 7 || c.structure == 8) {
        // The symmetric forms use the first half (and the centre tap) and mirror it.
        const std::size_t n = c.coeffs.size();
        for (std::size_t i = 0; i < n / 2; ++i) (*b)[n - 1 - i] = c.structure == 7 ? c.coeffs[i] : -c.coeffs[i];
    }
}

int dialogIndexOf(const SingleSetCase& c) {
    if (c.structure == 6) return 7;
    return c.type == 2 ? 6 : 5;
}

const SingleSetCase kCases[] = {
    {"FirDirect", 1, 0, {0.5, -0.25, 1.5, 0.75}},
    {"FirTransposed", 1, 1, {0.5, -0.25, 1.5, 0.75}},
    {"SymmetricOdd", 1, 7, {0.25, -0.5, 1.0, -0.5, 0.25}},
    {"SymmetricEven", 1, 7, {0.25, 0.75, 0.75, 0.25}},
    {"AntisymmetricOdd", 1, 8, {0.5, 0.25, 0.75, -0.25, -0.5}},
    {"AntisymmetricEven", 1, 8, {0.5, -0.25, 0.25, -0.5}},
    {"FirLattice", 1, 6, {0.5, -0.25, 0.75}},
    {"AllPoleDirect", 2, 0, {1.0, -0.5, 0.25}},
    {"AllPoleTransposed", 2, 1, {1.0, -0.5, 0.25}},
    {"AllPoleLattice", 2, 6, {-0.5, 0.25}},
};

struct Shape {
    int channels;
    int frameLength;
    bool complexInput;
    bool complexCoeffs;
};

// Runs the case through the simulator and compares every channel with the reference.
void expectEqualsReference(const SingleSetCase& base, const Shape& shape, bool doubleWithLogging) {
    SingleSetCase c = base;
    if (shape.complexCoeffs) {
        for (std::size_t i = 1; i < c.coeffs.size(); ++i) c.coeffs[i] += Cx(0.0, i % 2 ? 0.25 : -0.5);
        if (c.structure == 6) c.coeffs[0] += Cx(0.0, 0.25);
    }
    const int samplesPerChannel = 12;
    FilterRunSpec setup;
    setup.dialog = losslessDialog()
                      .set(1, std::to_string(c.type))
                      .set(2, std::to_string(c.structure))
                      .set(dialogIndexOf(c), literalOf(c.coeffs));
    setup.input.dataType = doubleWithLogging ? 0 : sfixType(16, 4);
    setup.input.complex = shape.complexInput;
    setup.input.channels = shape.channels;
    setup.input.frameLength = shape.frameLength;
    std::vector<CxVec> channels;
    for (int ch = 0; ch < shape.channels; ++ch) {
        channels.push_back(randomIntegers(samplesPerChannel, shape.complexInput, 17u + static_cast<unsigned>(ch)));
    }
    setup.input.samples = framesOf(channels, shape.frameLength);
    setup.logging = doubleWithLogging ? 1 : 0;
    if (doubleWithLogging) {
        // Formats that would lose nearly everything: a floating input ignores them.
        setup.dialog.set(38, "8").set(39, "0").set(41, "8").set(42, "0").set(44, "8").set(45, "0");
    }
    FilterRun run(setup);
    run.run(samplesPerChannel / shape.frameLength);
    CxVec b;
    CxVec a;
    transferOf(c, &b, &a);
    for (int ch = 0; ch < shape.channels; ++ch) {
        const CxVec expected = itppFilter(b, a, channels[static_cast<std::size_t>(ch)]);
        const CxVec got = channelSamples(run.outputs(), shape.channels, shape.frameLength, ch);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_NE(got.back(), Cx(0.0, 0.0)) << c.name;
        for (std::size_t n = 0; n < got.size(); ++n) {
            EXPECT_EQ(got[n], expected[n]) << c.name << " channel " << ch << " sample " << n;
        }
    }
    if (doubleWithLogging) {
        run.terminate();
        EXPECT_FALSE(run.recordsOf("Output").empty()) << c.name;
    }
}

class SingleSetLossless : public ::testing::TestWithParam<SingleSetCase> {};

TEST_P(SingleSetLossless, EqualsTheReferenceInEveryShape) {
    const Shape shapes[] = {
        {1, 1, false, false}, {1, 4, false, false}, {2, 1, true, false},
        {2, 4, false, true},  {2, 4, true, true},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << s.channels << " channels, F " << s.frameLength << ", complex input "
                                        << s.complexInput << ", complex coefficients " << s.complexCoeffs);
        expectEqualsReference(GetParam(), s, false);
    }
}

TEST_P(SingleSetLossless, DoubleWithLoggingComputesInDouble) {
    expectEqualsReference(GetParam(), {2, 4, true, false}, true);
}

INSTANTIATE_TEST_SUITE_P(Structures, SingleSetLossless, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
