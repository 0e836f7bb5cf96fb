// Every mapping, output form and output type against the reference labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "callbackbridge/host_services.h"
#include "psk_harness.h"
#include "reference_decisions.h"

namespace {

// The decisions are made once per order by the reference, and the same samples then run through
// all combinations of mapping, form and output type. Any difference therefore lies in how symbols
// are turned into labels and written. A separate test takes the block through propagation by hand,
// because a fixed-point output type comes from a proposal and not from the parameter list.
constexpr double kPi = 3.141592653589793;

TEST(PskOutputForms, MappingsFormsAndTypes) {
    struct Order {
        int M;
        double phi;
    };
    const Order orders[] = {{2, 0}, {4, kPi / 4}, {8, 0.3}, {16, kPi / 4}, {64, 0}};
    std::mt19937 rng(7);
    for (const Order& o : orders) {
        std::vector<int> labels(static_cast<std::size_t>(o.M));
        std::iota(labels.begin(), labels.end(), 0);
        // Shuffling 0 to M - 1 gives distinct labels that differ from the binary and Gray ones in
        // general, and none needs more than log2(M) bits. The largest, 63, also fits int8.
        std::shuffle(labels.begin(), labels.end(), rng);
        const auto samples = samplesAwayFromBoundaries(rng, 12, o.M, o.phi, 1e-6, false);
        PskSource source;
        source.frameSize = static_cast<int>(samples.size());
        std::vector<int> symbols;
        for (const Sample& s : samples) {
            source.re.push_back(s.re);
            source.im.push_back(s.im);
            symbols.push_back(nearestPoint(s, o.M, o.phi));
        }
        for (int mapping = 1; mapping <= 3; ++mapping) {
            for (int form = 1; form <= 2; ++form) {
                const bool bits = form == 1;
                // Boolean, choice 11, is tried only for bits, since it cannot hold integer symbols
                // above 1.
                for (int popup = 3; popup <= (bits ? 11 : 10); ++popup) {
                    SCOPED_TRACE(::testing::Message() << "M " << o.M << ", mapping " << mapping << ", form " << form
                                                      << ", popup " << popup);
                    const PskParams params = PskParams()
                                                 .set(0, std::to_string(o.M))
                                                 .set(1, std::to_string(form))
                                                 .set(2, std::to_string(mapping))
                                                 .set(3, vectorLiteral(labels))
                                                 .set(4, exactLiteral(o.phi))
                                                 .set(5, std::to_string(popup));
                    const PskFrame frame = runFrameDirect(params, source);
                    ASSERT_EQ(frame.error, "");
                    // The choices from 3 on follow the numbering of the built-in types: 3 is
                    // double with number 0, 5 is int8 with number 2, and 11 is boolean with number
                    // 8.
                    EXPECT_EQ(frame.outputType, popup - 3);
                    EXPECT_EQ(frame.out, expectedOutput(symbols, o.M, bits, mapping, labels));
                }
            }
        }
    }
}

// A 12-bit unsigned fixed-point output is written through its 16-bit container.
TEST(PskOutputForms, UnsignedFixedPointOutput) {
    const int ufix12 = sysobj::host::registerFixptType(false, 12, 0);
    PskBlock b(PskParams().set(0, "16").set(4, "0"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // The output type is proposed before the input type, as in a model where the receiving block
    // dictates it.
    ASSERT_EQ(b.proposeOutputType(0, ufix12), "");
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {3, 1}), "");
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeDimsMode(0, FIXED_DIMS_MODE), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    ASSERT_EQ(b.call("mdlStart"), "");
    double* in = b.inputData<double>(0);
    // Points for M = 16 are pi/8 apart, so 3 pi/8 is symbol 3, and -pi/2 equals 3 pi/2, which is
    // symbol 12.
    const double angles[3] = {0.0, 3 * kPi / 8, -kPi / 2};  // symbols 0, 3, 12
    for (int i = 0; i < 3; ++i) {
        in[2 * i] = std::cos(angles[i]);
        in[2 * i + 1] = std::sin(angles[i]);
    }
    ASSERT_EQ(b.outputs(), "");
    const std::uint16_t* out = b.outputData<std::uint16_t>(0);
    EXPECT_EQ(out[0], 0);
    // The mapping parameter keeps its default, Gray, so symbol k is written as k ^ (k >> 1): 3
    // becomes 2 and 12 becomes 10.
    EXPECT_EQ(out[1], 3 ^ 1);
    EXPECT_EQ(out[2], 12 ^ 6);
    b.call("mdlTerminate");
}

}  // namespace
