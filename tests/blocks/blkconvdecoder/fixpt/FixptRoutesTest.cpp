// Which inputs reach the fixed-point decoder, what it rejects, and the branch
// metrics of one step worked by hand.
#include <gtest/gtest.h>

#include <random>

#include "../setup/decoder_harness.h"
#include "FixptDecoderHarness.h"
#include "callbackbridge/host_services.h"

namespace vfx {
namespace {

vrt::DecoderSetup softSetup(int bits) {
    vrt::DecoderSetup setup(vrt::trellisFromHost("3", "[7 5]"), 2);
    return setup.set(5, 3).set(6, bits);
}

TEST(FixptDecoder, WorkedBranchMetrics) {
    // Soft decisions, b = 3, step values (2, 7): codeword 0 expects (0, 0)
    // and costs 2 + 7; codeword 1 expects (0, 1): 2 + 0; 2 expects (1, 0):
    // 5 + 7; 3 expects (1, 1): 5 + 0.
    const DecoderRun soft = runAndCollect(softSetup(3), {{{2, 7}, 2, ufixType(3), {}}}, 1);
    EXPECT_EQ(soft.bMetric, (std::vector<double>{9, 2, 12, 5}));
    // Hard decisions give Hamming distances: received (1, 0).
    vrt::DecoderSetup hard = softSetup(3);
    hard.set(5, 2);
    const DecoderRun hamming = runAndCollect(hard, {{{1, 0}, 2, ufixType(1), {}}}, 1);
    EXPECT_EQ(hamming.bMetric, (std::vector<double>{1, 2, 0, 1}));
}

TEST(FixptDecoder, ProductionHardwareDeviceOnePrefersTheFixedPointDecoder) {
    // Soft decisions of 8 bits on uint8 input: on the generic processor the
    // integer decoder runs, on device type 1 the fixed-point decoder (the only
    // one whose values publish statistics). Both decode alike.
    std::mt19937 rng(81);
    std::uniform_int_distribution<int> value(0, 255);
    std::vector<double> received(40 * 3);
    for (double& v : received) v = value(rng);
    for (const int outputPopup : {1, 2}) {
        SCOPED_TRACE(outputPopup);
        vrt::DecoderSetup setup = softSetup(8);
        setup.set(10, outputPopup).set(11, 1);
        const DecoderRun generic = runAndCollect(setup, {{received, 40, 3, {}}}, 3, 0);
        const DecoderRun device = runAndCollect(setup, {{received, 40, 3, {}}}, 3, 1);
        EXPECT_TRUE(generic.logs.empty());
        ASSERT_EQ(device.logsOf("Branch metrics").size(), 1u);
        EXPECT_EQ(device.logsOf("Input").size(), 1u);
        EXPECT_EQ(device.output, generic.output);
        EXPECT_EQ(device.stateMetric, generic.stateMetric);
    }
}

TEST(FixptDecoder, UnsignedFixedPointInputOutsideTheRulesIsRejected) {
    struct Rejected {
        int type;
        const char* id;
    };
    const Rejected cases[] = {
        {ufixType(4), "comm:system:inWrongSzWhenSoftDecs"},  // 4 bits for 3-bit soft decisions
        {sysobj::host::registerFixptType(false, 3, 1), "comm:system:inputNotIntFracLenZero"},
        {sysobj::host::registerFixptType(true, 3, 0), "comm:system:inDataTypeNotUFixpt"},
    };
    for (const Rejected& c : cases) {
        SCOPED_TRACE(c.id);
        auto model = vrt::decoderModel(softSetup(3), {{{0, 0}, 2, c.type, {}}});
        EXPECT_EQ(initializeError(*model), c.id);
    }
}

}  // namespace
}  // namespace vfx
