// Loading and unloading a plug-in repeatedly leaks nothing (checked by the
// sanitizer build); the host functions a model answers by name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "libzab/zab.h"
#include "sim/model.h"
#include "sim/plugin.h"

TEST(Plugin, LoadsAndUnloadsRepeatedly) {
    // Another plug-in keeps the host libraries resident, as the host itself
    // does; fxscale alone is mapped and unmapped each time.
    const auto resident = sim::Plugin::load("fxrtp");
    for (int i = 0; i < 1000; ++i) {
        auto p = sim::Plugin::load("fxscale");
        ASSERT_NE(p->callbacks().initializeSizes, nullptr);
        ASSERT_NE(p->callbacks().outputs, nullptr);
        ASSERT_EQ(p->callbacks().start, nullptr);  // optional, absent
    }
    EXPECT_THROW(sim::Plugin::load("noSuchDeliverable"), std::runtime_error);
    EXPECT_THROW(sim::Plugin::load("../fxscale"), std::runtime_error);
}

TEST(Plugin, ModelsRunAndReleaseTheirPluginsRepeatedly) {
    const auto resident = sim::Plugin::load("fxrtp");
    for (int i = 0; i < 50; ++i) {
        sim::Model m;
        std::vector<sim::ArrayPtr> p;
        p.push_back(sim::ArrayPtr(yxCreateDoubleScalar(1)));
        m.addBlock("g", "fxscale", std::move(p));
        m.run(2);
    }
}

// A host function that sets a result and then fails, or throws: the caller
// gets none and nothing leaks (LeakSanitizer).
TEST(HostFunctions, AFailingFunctionsResultIsReleased) {
    zab::registerHostFunction("failsAfterAnswer", [](int, yxArray_tag* plhs[], int, yxArray_tag*[]) {
        plhs[0] = yxCreateString("answer");
        return 1;
    });
    zab::registerHostFunction("throwsAfterAnswer", [](int, yxArray_tag* plhs[], int, yxArray_tag*[]) -> int {
        plhs[0] = yxCreateString("answer");
        throw std::runtime_error("refused");
    });
    for (const char* name : {"failsAfterAnswer", "throwsAfterAnswer"}) {
        yxArray_tag* out[1] = {nullptr};
        EXPECT_NE(zabCallCORVAN(1, out, 0, nullptr, name), 0) << name;
        EXPECT_EQ(out[0], nullptr) << name;
        zab::unregisterHostFunction(name);
    }
}

TEST(HostFunctions, BdrootAndSimgetAnswerForTheModel) {
    sim::Model m("channelModel");
    yxArray_tag* out[1] = {nullptr};
    ASSERT_EQ(zabCallCORVAN(1, out, 0, nullptr, "bdroot"), 0);
    EXPECT_EQ(yxGetStdString(out[0]), "channelModel");
    yxArray_tag* args[2] = {out[0], yxCreateString("DstWorkSpace")};
    yxArray_tag* ws[1] = {nullptr};
    ASSERT_EQ(zabCallCORVAN(1, ws, 2, args, "simget"), 0);
    EXPECT_EQ(yxGetStdString(ws[0]), "base");
    yxDestroyArray(ws[0]);
    yxDestroyArray(args[1]);
    yxDestroyArray(out[0]);
}
