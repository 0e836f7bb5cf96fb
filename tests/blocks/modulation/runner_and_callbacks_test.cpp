// The noise-variance runner, freeEach, the derotation phase and the shared
// callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "modulation/free_each.h"
#include "modulation/init_phase_rtps.h"
#include "modulation/multirate_checks.h"
#include "modulation/noise_var_runner.h"
#include "modulation/rate_options.h"
#include "modulation/shared_callbacks.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

namespace {

using Ids = std::vector<std::string>;

// A cache whose outputs step fails on purpose. throwVariance chooses between the noise-variance
// error, which the runner must turn into a message, and an unrelated exception, which it must let
// through. calls shows that the step ran once and was not retried.
struct ThrowingCache : DSPSFcnCache {
    SysObjAdaptorSFun* block = nullptr;
    int calls = 0;
    bool throwVariance = true;
    void outputs() override {
        ++calls;
        if (throwVariance) throw commInvalidVarFromPortRuntimeError{};
        throw std::runtime_error("other");
    }
};

TEST(NoiseVarRunner, VarianceErrorBecomesOneMessage) {
    BlockFixture f;
    ThrowingCache cache;
    cache.block = f.block();
    runOutputsCatchingNoiseVarError(&cache);
    EXPECT_EQ(cache.calls, 1);
    EXPECT_EQ(f.messageIds(), (Ids{"comm:system:noiseVarNotRealPosScl"}));
    // The error status carries the finished text, with the input number filled in, next to the
    // message id.
    EXPECT_STREQ(sysobj::bsGetErrorStatus(f.block()), "The noise variance on input 1 must be real and greater than 0.");
}

// The exception must reach the caller unchanged, and no message may be left on the block, or an
// unrelated failure would be reported as a bad noise variance.
TEST(NoiseVarRunner, OtherExceptionsPassThrough) {
    BlockFixture f;
    ThrowingCache cache;
    cache.block = f.block();
    cache.throwVariance = false;
    EXPECT_THROW(runOutputsCatchingNoiseVarError(&cache), std::runtime_error);
    EXPECT_TRUE(f.messageIds().empty());
}

TEST(FreeEach, FreesEveryBufferAndNothingForNoCount) {
    BlockFixture f;
    // The null entry sits between two real buffers, so a loop that stopped at the first null would
    // leak the last one.
    void* buffers[3] = {VELSimCommon::bnCalloc(f.block(), 4, 4), nullptr, VELSimCommon::bnCalloc(f.block(), 1, 8)};
    freeEach(3, buffers);  // the sanitizer reports a leak if one is missed
    // With a count of 0 or less the list pointer must not be read; it is null here.
    freeEach(0, nullptr);
    freeEach(-1, nullptr);
}

TEST(InitPhaseRtps, SnappedCosineAndSineInTheRequestedType) {
    BlockFixture f;
    // The parameter slots must exist before any is created. Three are made although two are
    // filled, so that slot 0 can show that the indices passed in are respected.
    ASSERT_TRUE(sysobj::bsSetNumRunTimeParams(f.block(), 3));
    // Slots 1 and 2 receive the cosine and the sine, and the last argument is the data type, 1 for
    // single, which is why the values are read back as float.
    createInitPhaseRtps(f.block(), 3.141592653589793 / 2, 1, 2, 1);
    ASSERT_TRUE(f.messageIds().empty());
    EXPECT_EQ(f.record().rtps[1].name, "cosInitPhase");
    EXPECT_EQ(f.record().rtps[2].name, "sinInitPhase");
    EXPECT_EQ(VELSimCommon::GetRTPDTypeId(f.block(), 1), 1);
    // Without snapping the cosine of pi / 2 would be about 6e-17, which a float can hold, and this
    // exact comparison would fail.
    EXPECT_EQ(*static_cast<const float*>(VELSimCommon::GetRTPDataPtr(f.block(), 1)), 0.0f);
    EXPECT_EQ(*static_cast<const float*>(VELSimCommon::GetRTPDataPtr(f.block(), 2)), 1.0f);
    EXPECT_FALSE(f.record().rtps[0].registered);
}

TEST(SharedCallbacks, InheritedSampleTimeWithZeroOffset) {
    BlockFixture f;
    // Room for one sample time is reserved first, because the callback writes entry 0.
    sysobj::bsSetNumSampleTimes(f.block(), 1);
    mdlInitializeSampleTimes(f.block());
    ASSERT_FALSE(f.record().rates.empty());
    // A period of -1 is the host's code for an inherited sample time.
    EXPECT_EQ(f.record().rates[0].period, -1.0);
    EXPECT_EQ(f.record().rates[0].offset, 0.0);
    EXPECT_EQ(f.record().inheritanceRule, 1);
}

TEST(SharedCallbacks, OutputFollowsInputZeroOnly) {
    BlockFixture f;
    sysobj::bsSetNumInputPorts(f.block(), 2);
    sysobj::bsSetNumOutputPorts(f.block(), 1);
    // Settings on input 1 go first, while the output is still open at -1, to prove that they do
    // not reach it; the same calls on input 0 then do.
    mdlSetInputPortFrameData(f.block(), 1, 1);
    mdlSetInputPortDimsMode(f.block(), 1, VARIABLE_DIMS_MODE);
    EXPECT_EQ(f.record().outputs[0].frame, -1);
    EXPECT_EQ(f.record().outputs[0].dimsMode, -1);
    mdlSetInputPortFrameData(f.block(), 0, 1);
    mdlSetInputPortDimsMode(f.block(), 0, VARIABLE_DIMS_MODE);
    EXPECT_EQ(f.record().inputs[0].frame, 1);
    EXPECT_EQ(f.record().outputs[0].frame, 1);
    EXPECT_EQ(f.record().outputs[0].dimsMode, VARIABLE_DIMS_MODE);
}

// The rate rule of the OQPSK blocks: options 1 single-rate, 2 multirate, 3
// by the input's frame data; with 3 and a sample-based input the host is
// asked for its frame-upgrade warning.
TEST(RateOptions, RuleAndFrameUpgradeWarning) {
    // The frame flag matters for option 3 alone: option 2 stays multirate even with frame data,
    // and option 1 stays single-rate without it. The last row is the one that asks for the
    // warning.
    const struct {
        const char* options;
        int frame;
        bool singleRate;
        bool warning;
    } rows[] = {{"1", 0, true, false}, {"2", 1, false, false}, {"3", 1, true, false}, {"3", 0, false, true}};
    for (const auto& r : rows) {
        // The warning flag lives in the fixture's record, so each row needs a new one.
        BlockFixture f;
        f.setParam(0, "1");
        f.setParam(1, "0");
        f.setParam(2, r.options);
        sysobj::bsSetNumInputPorts(f.block(), 1);
        sysobj::bsSetInputPortFrameData(f.block(), 0, r.frame);
        EXPECT_EQ(isSingleRateByRateOptions(f.block(), 0), r.singleRate) << r.options << r.frame;
        warnForFrameUpgradeByRateOptions(f.block());
        EXPECT_EQ(f.record().warnForFrameUpgrade, r.warning) << r.options << r.frame;
    }
}

// With true the partner takes the period as it is, 2e-3; with false it is scaled by the factor,
// 2e-3 * 0.5 = 1e-3. When scaling, a period of 0 or infinity is refused, one message each. Without
// scaling an infinite period is accepted and adds no message.
TEST(MultirateChecks, PartnerPortPeriod) {
    BlockFixture f;
    double partner = 0.0;
    EXPECT_TRUE(partnerPortPeriod(f.block(), true, 2e-3, 0.0, 0.5, &partner));
    EXPECT_EQ(partner, 2e-3);
    EXPECT_TRUE(partnerPortPeriod(f.block(), false, 2e-3, 0.0, 0.5, &partner));
    EXPECT_EQ(partner, 1e-3);
    EXPECT_FALSE(partnerPortPeriod(f.block(), false, 0.0, 0.0, 0.5, &partner));
    f.refusalTaken();
    EXPECT_FALSE(partnerPortPeriod(f.block(), false, std::numeric_limits<double>::infinity(), 0.0, 0.5, &partner));
    EXPECT_TRUE(partnerPortPeriod(f.block(), true, std::numeric_limits<double>::infinity(), 0.0, 0.5, &partner));
    EXPECT_EQ(f.messageIds(), (std::vector<std::string>{"dspshared:system:sampTimeNotDiscreteNonConst",
                                                         "dspshared:system:sampTimeNotDiscreteNonConst"}));
}

}  // namespace
