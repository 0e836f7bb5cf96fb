// The faults mended: work vectors in the output port's precision under a
// data-type override, a bit error that changes nothing, phases that stay
// reduced over a million samples and within long frames and symbols, a
// failed allocation at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "fsk_mod_harness.h"
#include "hostutil/FaultInjection.h"

namespace {

using Values = std::vector<double>;
constexpr double kPi = 3.141592653589793;

// p7 = 2 under true doubles, p7 = 1 under true singles: the samples are of
// the port's precision (AddressSanitizer sees any read past a vector).
TEST(FskModFaults, OverrideGivesThePortsPrecision) {
    struct Case {
        const char* p7;
        int overrideFlag;
        int type;
    };
    for (const Case& c : {Case{"2", 1, 0}, Case{"1", 2, 1}}) {
        SCOPED_TRACE(c.overrideFlag);
        FskModSource source;
        source.frameSize = 4;
        source.values = {1, 0, 1, 1};
        source.period = 4.0;  // T 1
        source.dataType = 8;  // boolean bits, which no override changes
        auto model = buildFskModel(FskModParams().set(7, c.p7).set(4, "2"), source);
        model->settings().dataTypeOverride = c.overrideFlag;
        const auto y = runAndCollect(*model, 2);
        EXPECT_EQ(model->block("fsk").output(0).dataType, c.type);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(model->block("fsk").dwork(i).dataType, c.type);
        ASSERT_EQ(y.size(), 32u);
        const double tolerance = c.type == 0 ? 1e-14 : 1e-6;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(std::abs(y[i] - std::polar(1.0, i * kPi / 4)), tolerance);
        if (c.type == 0) {
            EXPECT_NE(y[1].real(), static_cast<double>(static_cast<float>(y[1].real())));
        } else {
            EXPECT_EQ(y[1].real(), static_cast<double>(static_cast<float>(y[1].real())));
        }
    }
    // Under true singles a double source sends single bits, which the input refuses.
    FskModSource doubles;
    doubles.frameSize = 4;
    doubles.values = {1, 0, 1, 1};
    doubles.period = 4.0;
    auto model = buildFskModel(FskModParams().set(4, "2"), doubles);
    model->settings().dataTypeOverride = 2;
    EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "comm:system:inDataTypeNotDblBoolWhenBit");
}

// A bit of 2 in the second symbol: the error, and output and phases as
// they were.
TEST(FskModFaults, BitErrorChangesNothing) {
    for (const char* phase : {"1", "2"}) {
        SCOPED_TRACE(phase);
        FskModSource source;
        source.frameSize = 4;
        source.values = {1, 0, 1, 1, 0, 2, 1, 1};
        auto model = buildFskModel(FskModParams().set(4, phase), source);
        model->step();
        sim::Block& b = model->block("fsk");
        const Values output = b.outputValues(0);
        const Values phases = b.dworkValues(2);
        const Values samples = b.dworkValues(1);
        try {
            model->step();
            ADD_FAILURE() << "no error";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "comm:system:inputNotOneOrZero");
        }
        EXPECT_EQ(b.outputValues(0), output);
        EXPECT_EQ(b.dworkValues(2), phases);
        EXPECT_EQ(b.dworkValues(1), samples);
    }
}

// Single precision, 10^6 samples in frames of 4 symbols (tones 0 1 2 3,
// N 8): every tone's per-sample step stays at its increment in both modes.
TEST(FskModFaults, SinglePrecisionLongRunKeepsEveryTone) {
    for (const char* phase : {"1", "2"}) {
        SCOPED_TRACE(phase);
        FskModSource source;
        source.frameSize = 4;
        source.values = {0, 1, 2, 3};
        sim::SinkSpec sink;
        sink.keep = false;
        auto model = buildFskModel(FskModParams().set(0, "4").set(1, "2").set(5, "8").set(7, "2").set(4, phase),
                                   source, sink);
        const std::int64_t steps = 1000000 / 32;
        ASSERT_EQ(model->run(steps), steps);
        const Values y = model->block("fsk").outputValues(0);
        ASSERT_EQ(y.size(), 64u);
        for (int tone = 0; tone < 4; ++tone) {
            const double increment = kPi * 0.25 * (2 * tone - 3) / 8;
            for (int i = 0; i < 7; ++i) {
                const std::size_t at = static_cast<std::size_t>(2 * (8 * tone + i));
                const std::complex<double> a(y[at], y[at + 1]);
                const std::complex<double> b(y[at + 2], y[at + 3]);
                EXPECT_NEAR(std::arg(b * std::conj(a)), increment, 1e-4) << tone << " " << i;
            }
        }
        for (double p : model->block("fsk").dworkValues(2)) EXPECT_LT(std::fabs(p), 2 * kPi);
    }
}

// One long frame of all ones (M 2): the phase at sample n is exactly
// n pi / 16 (df T / N = 1/16), with a continuous phase as from the free
// tone, against which every sample of the frame is compared. Reduced only
// when stored after the frame, single precision was 0.67 rad off at the end
// of 16,384 samples and 2.64 rad at 65,536, and as much within one symbol
// of 65,536 samples; reduced at every sample, only the roundings of single
// precision remain, some 5e-8 rad a sample.
TEST(FskModFaults, LongFramesAndSymbolsStayOnTheExactPhase) {
    struct LongFrame {
        const char* what;
        int bits;          // a frame, over a frame period of as many seconds (T = 1)
        int n;             // samples per symbol
        const char* df;    // hertz
        const char* phase;  // 1 continuous, 2 discontinuous
        bool single;
        double tolerance;  // radians
    };
    const LongFrame rows[] = {
        {"16,384 samples, double", 1024, 16, "1", "1", false, 1e-9},
        {"16,384 samples, single", 1024, 16, "1", "1", true, 1.5e-3},
        {"65,536 samples, single", 4096, 16, "1", "1", true, 5e-3},
        {"one symbol of 65,536 samples, single", 1, 65536, "4096", "1", true, 5e-3},
        {"one symbol of 65,536 samples, discontinuous, single", 1, 65536, "4096", "2", true, 5e-3},
    };
    for (const LongFrame& r : rows) {
        SCOPED_TRACE(r.what);
        FskModSource source;
        source.frameSize = r.bits;
        source.period = r.bits;
        source.values.assign(static_cast<std::size_t>(r.bits), 1.0);
        const FskModParams params =
            FskModParams().set(3, r.df).set(4, r.phase).set(5, std::to_string(r.n)).set(7, r.single ? "2" : "1");
        auto model = buildFskModel(params, source);
        const std::vector<std::complex<double>> y = runAndCollect(*model, 1);
        ASSERT_EQ(y.size(), static_cast<std::size_t>(r.bits) * static_cast<std::size_t>(r.n));
        double worst = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double exact = kPi * static_cast<double>(i % 32) / 16;
            worst = std::max(worst, std::fabs(std::arg(y[i] * std::polar(1.0, -exact))));
        }
        EXPECT_LE(worst, r.tolerance);
    }
}

TEST(FskModFaults, FailedAllocationAtStart) {
    hostutil::faults::FaultScope scope;
    FskModSource source;
    source.frameSize = 2;
    source.values = {1, 0};
    auto model = buildFskModel(FskModParams(), source);
    ASSERT_EQ(errorThrough(*model, sim::Stage::allocation), "");
    hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
    EXPECT_EQ(errorThrough(*model, sim::Stage::start), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(model->block("fsk").record()->userData, nullptr);
}

}  // namespace
