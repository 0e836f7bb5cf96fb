// Random inputs against the sums worked out in the test: frame and
// one-sample input, offsets scalar and per channel (multiples of N and not,
// longer than a frame), both output modes, real and complex, double and
// single, over several steps; equal bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "reference_sums.h"

namespace {

using boxcar_test::BoxcarSetup;

// A single offset is repeated for every channel, so {3} with three channels becomes {3, 3, 3}. A
// longer list is returned as it is and must already have one entry per channel.
std::vector<long long> offsetsOf(const std::vector<long long>& given, int channels) {
    return given.size() == 1 ? std::vector<long long>(static_cast<std::size_t>(channels), given[0]) : given;
}

// {7} becomes "7" and {0, 31} becomes "[0 31 ]", with a space left before the bracket.
std::string literal(const std::vector<long long>& v) {
    if (v.size() == 1) return std::to_string(v[0]);
    std::string s = "[";
    for (long long x : v) s += std::to_string(x) + " ";
    return s + "]";
}

// Samples are converted to T before the reference runs, so the single-precision case starts from
// float data. Widening the result to double is exact, so the comparison stays bit for bit.
template <class T>
std::vector<double> expectedPart(const BoxcarSetup& s, const std::vector<double>& in, const std::vector<long long>& offsets) {
    std::vector<T> typed(in.begin(), in.end());
    const std::vector<T> y = boxcar_test::frameReference(typed, s.rows, s.channels, s.N,
                                                         offsetsOf(offsets, s.channels), s.intermediate);
    return std::vector<double>(y.begin(), y.end());
}

// The setup is taken by value because its offset text is overwritten from offsets; block and
// reference thus work from the same numbers. Adding 1000 to the seed keeps imaginary samples apart
// from the real ones, as the tests' seeds stay below 1000.
void checkAgainstReference(BoxcarSetup s, const std::vector<long long>& offsets, int frames, unsigned seed) {
    s.offset = literal(offsets);
    const std::vector<double> re = boxcar_test::randomSamples(s, frames, seed);
    const std::vector<double> im = boxcar_test::randomSamples(s, frames, seed + 1000);
    auto model = boxcar_test::boxcarModel(s, re, im);
    model->run(frames);
    const sim::SinkData& out = model->block("out").sinkData();
    const bool single = s.dataType == 1;
    EXPECT_EQ(out.re, single ? expectedPart<float>(s, re, offsets) : expectedPart<double>(s, re, offsets));
    if (s.complex) {
        EXPECT_EQ(out.im, single ? expectedPart<float>(s, im, offsets) : expectedPart<double>(s, im, offsets));
    }
}

TEST(BoxcarReferenceSums, FrameInputAcrossShapesOffsetsModesAndTypes) {
    const int N = 2;
    unsigned seed = 0;
    for (const int periodsPerFrame : {1, 2, 4}) {
        for (const int C : {1, 3}) {
            const int F = periodsPerFrame * N;
            // Both lists hold multiples of N and odd values. With the shortest frame, F = 2,
            // offset 13 discards six whole frames and one sample more.
            const std::vector<std::vector<long long>> offsetSets =
                C == 1 ? std::vector<std::vector<long long>>{{0}, {1}, {6}, {13}}
                       : std::vector<std::vector<long long>>{{3}, {0, 1, 13}, {6, 4, 9}};
            for (const auto& offsets : offsetSets) {
                for (const bool intermediate : {false, true}) {
                    // Type and complexity rotate, so every pairing occurs across the table.
                    const int type = static_cast<int>((seed >> 1) & 1u);
                    // The seed's lowest bit follows intermediate, the next picks the type and the
                    // third the complexity, so eight runs in a row cover all combinations. Seed 5,
                    // binary 101, is running, double and complex.
                    const bool complex = ((seed >> 2) & 1u) == 1;
                    BoxcarSetup s;
                    s.N = N;
                    s.rows = F;
                    s.channels = C;
                    s.intermediate = intermediate;
                    s.dataType = type;
                    s.complex = complex;
                    SCOPED_TRACE("F=" + std::to_string(F) + " C=" + std::to_string(C) + " offset " +
                                 literal(offsets) + (intermediate ? " running" : " dump") +
                                 (type ? " single" : " double") + (complex ? " complex" : " real"));
                    // Nine frames of two rows are 18 samples, so offset 13 still leaves five,
                    // enough for two full periods.
                    checkAgainstReference(s, offsets, 9, seed++);
                }
            }
        }
    }
}

TEST(BoxcarReferenceSums, LongerPeriodsAndOddOffsets) {
    unsigned seed = 500;
    for (const int N : {3, 5}) {
        for (const std::vector<long long>& offsets : std::vector<std::vector<long long>>{{7}, {0, 31}}) {
            BoxcarSetup s;
            s.N = N;
            s.rows = 2 * N;
            s.channels = static_cast<int>(offsets.size());
            for (const bool intermediate : {false, true}) {
                s.intermediate = intermediate;
                // Eight frames outlast the longest offset: with N = 3 there are 48 samples, and
                // offset 31 leaves 17, five full periods and two samples over.
                checkAgainstReference(s, offsets, 8, seed++);
            }
        }
    }
}

// Rows and channels keep their default of 1, so each period spans four steps and the sum must
// survive between them. With 23 steps, offset 7 leaves 16 samples, four whole periods.
TEST(BoxcarReferenceSums, OneSampleInputWithIntermediateValues) {
    unsigned seed = 900;
    for (const long long offset : {0LL, 1LL, 4LL, 7LL}) {
        for (const int type : {0, 1}) {
            for (const bool complex : {false, true}) {
                BoxcarSetup s;
                s.N = 4;
                s.intermediate = true;
                s.dataType = type;
                s.complex = complex;
                checkAgainstReference(s, {offset}, 23, seed++);
            }
        }
    }
}

}  // namespace
