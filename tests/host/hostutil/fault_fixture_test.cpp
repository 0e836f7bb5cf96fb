// Every fault-injection switch on the fxfaults fixture: the block's failing
// call reports the service's message, nothing stays allocated (the process
// runs under LeakSanitizer in CI) and the run ends cleanly.
#include <gtest/gtest.h>

#include <string>

#include "hostutil/FaultInjection.h"
#include "libyx/yx.h"
#include "sim/model.h"

using namespace hostutil::faults;

namespace {

// Hands the new scalar to an ArrayPtr at once, so that no raw pointer is left for a test to
// destroy.
sim::ArrayPtr num(double v) { return sim::ArrayPtr(yxCreateDoubleScalar(v)); }

// The gain is the block's only parameter, at index 0, and the block is named "f"; tuneParameter
// addresses it by both.
sim::Block& addFixture(sim::Model& m, double gain) {
    std::vector<sim::ArrayPtr> p;
    p.push_back(num(gain));
    return m.addBlock("f", "fxfaults", std::move(p));
}

// One row per failing call: which call to refuse, and the callback, message id and first argument
// the resulting BlockError must carry.
struct Case {
    Service service;
    int call;  // which call of the service fails
    const char* callback;
    const char* id;
    const char* arg;  // the message's first argument, or null when it has none
};

// Call numbers follow the order in which the fixture uses a service during one run. A call added
// to or moved in the fixture shifts the rows of that service.
const Case kCases[] = {
    {Service::blockMemory, 1, "mdlStart", "dspshared:system:memoryAllocationFailed", nullptr},  // the record
    {Service::blockMemory, 2, "mdlStart", "dspshared:system:memoryAllocationFailed", nullptr},  // bnMalloc
    {Service::tableMemory, 1, "mdlStart", "dspshared:system:memoryAllocationFailed", nullptr},
    {Service::fixptValue, 1, "mdlStart", "dspshared:system:memoryAllocationFailed", nullptr},  // own storage
    {Service::fixptValue, 2, "mdlStart", "dspshared:system:memoryAllocationFailed", nullptr},  // view
    {Service::fixptValue, 3, "mdlStart", "dspshared:system:memoryAllocationFailed", nullptr},  // shared copy
    {Service::runTimeParam, 1, "mdlSetWorkWidths", "host:system:rtpRefused", "Gain"},
    {Service::runTimeParam, 2, "mdlSetWorkWidths", "host:system:rtpRefused", "Table"},
};

}  // namespace

TEST(FaultFixture, RunsWhenNoSwitchIsSet) {
    sim::Model m;
    sim::Block& b = addFixture(m, 0.5);
    m.run(2);
    EXPECT_EQ(b.outputValues(0), (std::vector<double>{1, 2, 3, 4}));
}

TEST(FaultFixture, EachFailingCallIsReportedAndCleanedUp) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.id) + " at call " + std::to_string(c.call) + " of service " +
                     std::to_string(static_cast<int>(c.service)));
        // Made anew for each row, so no switch reaches the next one. It is declared before the
        // model and therefore destroyed after it: the model is torn down while the scope still
        // stands.
        FaultScope scope;
        // Armed before the model exists, so calls made while the block is being added would count
        // as well.
        failCall(c.service, static_cast<std::uint64_t>(c.call));
        sim::Model m;
        sim::Block& b = addFixture(m, 1);
        try {
            m.run(1);
            ADD_FAILURE() << "the run did not fail";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), c.id);
            EXPECT_EQ(e.callback(), c.callback);
            if (c.arg) {
                // Stops the test before args()[0] is read from an empty list.
                ASSERT_FALSE(e.args().empty());
                EXPECT_EQ(e.args()[0], c.arg);
            }
        }
        // Shows that the armed call was really reached and that the error came with a single
        // refusal.
        EXPECT_EQ(failuresInjected(c.service), 1u);
        // A block that counts as started must be terminated once even though its run failed; one
        // that never started must not be terminated at all.
        EXPECT_EQ(b.terminateCount(), b.started() ? 1 : 0);
    }
}

TEST(FaultFixture, EveryCallFailingStopsAtTheFirst) {
    FaultScope scope;
    failEveryCall(Service::fixptValue);
    sim::Model m;
    addFixture(m, 1);
    EXPECT_THROW(m.run(1), sim::BlockError);
    // One call seen means that neither the rest of the start nor the cleanup asks the service
    // again after the first refusal.
    EXPECT_EQ(callsSeen(Service::fixptValue), 1u);
}

TEST(FaultFixture, RefusedTunedValueKeepsThePublishedOne) {
    FaultScope scope;
    sim::Model m;
    sim::Block& b = addFixture(m, 2);
    m.run(1);
    // Armed only after the first run, which has already published gain 2. Call 1 is thus the one
    // made by the update; armed earlier, it would hit mdlSetWorkWidths.
    failCall(Service::runTimeParam, 1);
    try {
        m.tuneParameter("f", 0, num(7));
        ADD_FAILURE() << "the update was not refused";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:rtpRefused");
        EXPECT_EQ(e.callback(), "mdlProcessParameters");
    }
    // Still 2 and not 7: a refused update must leave the published value as it was.
    EXPECT_EQ(b.runTimeParamValues(0), (std::vector<double>{2}));
}
