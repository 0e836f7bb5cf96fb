// The IIR and all-pole factories' refusals, with nothing stored, the a0
// variant shown through outputs, and the run-time behaviour of the filter
// objects: resets, empty initial conditions, tuning, start/terminate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "callbackbridge/block_record.h"
#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "foundation/sfcn_cache.h"
#include "filter_fixture.h"
#include "filter_run.h"
#include "filter_run_checks.h"
#include "sim/errors.h"

namespace {

FilterDialog iirDialog(int structure) {
    return losslessDialog()
        .set(1, "0")
        .set(2, std::to_string(structure))
        .set(5, "[1 2 -1]")
        .set(6, "[1 -0.5 0.25]")
        .set(10, "0")
        .set(11, "0")
        .set(12, "0");
}

FilterDialog allPoleDialog(int structure) {
    return losslessDialog()
        .set(1, "2")
        .set(2, std::to_string(structure))
        .set(6, "[1 -0.5 0.25]")
        .set(7, "[0.5 -0.25]")
        .set(10, "0");
}

void expectRefusedWithNothingStored(const FilterDialog& dialog, const std::string& id) {
    FilterFixture f(dialog);
    f.setInput(0, 0, {4, 1}, 0, 1);
    f.setOutput(0);
    createFltptFilterCache(f.block());
    EXPECT_EQ(f.firstErrorId(), id);
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
}

// A one-sample impulse followed by zeros, one channel, frames of one.
FilterRunSpec impulseSpec(const FilterDialog& dialog, int steps) {
    FilterRunSpec setup = simpleSpec(dialog, 0, 1, 1, steps);
    setup.input.samples = CxVec(static_cast<std::size_t>(steps), Cx(0, 0));
    setup.input.samples[0] = Cx(1, 0);
    return setup;
}

}  // namespace

TEST(RecursiveFltptFaults, StructuresWithoutACodeAreRefused) {
    for (int structure : {0, 1, 6, 7, 8}) {
        SCOPED_TRACE(structure);
        expectRefusedWithNothingStored(iirDialog(structure), "dsp:system:invalidIirFiltStruct2");
        FilterRun run(simpleSpec(iirDialog(structure), 0));
        EXPECT_NE(initializeError(run), "");
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);
    }
    for (int structure : {2, 3, 4, 5, 7, 8}) {
        SCOPED_TRACE(structure);
        expectRefusedWithNothingStored(allPoleDialog(structure), "dsp:system:invalidIirFiltStruct1");
        FilterRun run(simpleSpec(allPoleDialog(structure), 0));
        EXPECT_NE(initializeError(run), "");
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);
    }
}

TEST(RecursiveFltptFaults, EmptyCoefficientsAreRefused) {
    // Through the simulator: an empty numerator, denominator or reflection
    // vector in the dialog is refused by the dialog check, naming the
    // parameter (an empty coefficient port, refused with
    // dsp:system:emptyFilterCoeffs, is FilterFaults.EmptyCoefficientPort).
    struct EmptyCase {
        FilterRunSpec setup;
        std::string id, text;
    };
    const std::string checkFailed = "velshared:system:paramCheckFailed";
    const auto nonEmpty = [](const std::string& field) {
        return "Parameter " + field + ": the value must be a non-empty vector.";
    };
    const std::vector<EmptyCase> empties = {
        {simpleSpec(iirDialog(5).set(5, "[]"), 0), checkFailed, nonEmpty("5 (Numerator coefficients)")},
        {simpleSpec(iirDialog(2).set(6, "[]"), 0), checkFailed, nonEmpty("6 (Denominator coefficients)")},
        {simpleSpec(allPoleDialog(0).set(6, "[]"), 0), checkFailed, nonEmpty("6 (Denominator coefficients)")},
        {simpleSpec(allPoleDialog(1).set(6, "[]"), 0), checkFailed, nonEmpty("6 (Denominator coefficients)")},
        {simpleSpec(allPoleDialog(6).set(7, "[]"), 0), checkFailed, nonEmpty("7 (Reflection coefficients)")},
    };
    for (const EmptyCase& c : empties) {
        FilterRun run(c.setup);
        std::string id, text;
        try {
            run.model().initialize();
        } catch (const sim::BlockError& e) {
            id = e.id();
            text = e.text();
        }
        EXPECT_EQ(id, c.id);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);
    }
    // The factories' own guard: no coefficient run-time parameter.
    for (int structure : {2, 3, 4, 5}) expectRefusedWithNothingStored(iirDialog(structure), "dsp:system:emptyFilterCoeffs");
    for (int structure : {0, 1, 6})
        expectRefusedWithNothingStored(allPoleDialog(structure), "dsp:system:emptyFilterCoeffs");
}

// The run-time parameters hold coefficients but the denominator parameter
// the factory reads a0 from is empty: refused before any element is read.
TEST(RecursiveFltptFaults, AnEmptyDenominatorParameterIsRefused) {
    for (const FilterDialog& d : {iirDialog(4), allPoleDialog(0)}) {
        FilterRun run(simpleSpec(d, 0));
        run.model().initializeThrough(sim::Stage::allocation);
        SysObjAdaptorSFun* block = run.filter().record();
        const sim::ArrayPtr empty = parseParam("[]");
        const yxArray_tag* saved = block->params[6];
        block->params[6] = empty.get();
        createFltptFilterCache(block);
        block->params[6] = saved;
        const char* status = sysobj::bsGetErrorStatus(block);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(sysobj::bsGetUserData(block), nullptr);
        bool found = false;
        for (const auto& m : run.filter().messages()) found = found || m.message.id == "dsp:system:emptyFilterCoeffs";
        EXPECT_TRUE(found);
    }
}

// An input with no channels or no samples: the factories divide by
// neither count, build their object, and a step writes nothing and keeps
// the circular index.
TEST(RecursiveFltptFaults, NoChannelsOrNoSamplesWriteNothing) {
    const std::vector<std::vector<int>> shapes = {{4, 0}, {0, 2}};
    const std::vector<FilterDialog> dialogs = {iirDialog(2), iirDialog(4), iirDialog(5), allPoleDialog(0),
                                               allPoleDialog(6)};
    for (const std::vector<int>& dims : shapes) {
        for (const FilterDialog& dialog : dialogs) {
            FilterFixture f(FilterDialog(dialog).set(0, "2").set(3, "0").set(13, "1"));
            f.setInput(0, 0, dims, 0, 1);
            f.setInput(1, 0, {3});
            f.setInput(2, 0, {2});
            f.setOutput(0);
            SysObjAdaptorSFun& r = f.record();
            for (auto& port : r.inputs) port.buffer.resize(64);
            r.outputs[0].buffer.resize(64);
            r.numDWork = 2;
            r.dworks.resize(2);
            r.dworks[0].width = 0;
            r.dworks[1].width = 2;
            r.dworks[1].dataType = 6;
            r.dworks[1].buffer.resize(8);
            auto* index = static_cast<std::int32_t*>(r.dworks[1].buffer.data());
            index[0] = 1;
            index[1] = 1;
            r.phase = sysobj::host::Phase::running;
            createFltptFilterCache(f.block());
            EXPECT_EQ(f.firstErrorId(), "");
            auto* cache = static_cast<DSPSFcnCache*>(sysobj::bsGetUserData(f.block()));
            ASSERT_NE(cache, nullptr);
            cache->outputs();
            delete cache;
            EXPECT_EQ(index[0], 1);
            EXPECT_EQ(index[1], 1);
            const auto* out = static_cast<const unsigned char*>(r.outputs[0].buffer.data());
            EXPECT_EQ(std::count(out, out + 64, 0), 64);
        }
    }
}

// The lattice never reads the denominator parameter.
TEST(RecursiveFltptRun, TheAllPoleLatticeIgnoresTheDenominator) {
    FilterRun run(impulseSpec(allPoleDialog(6).set(6, "[]").set(7, "0.5"), 3));
    EXPECT_EQ(initializeError(run), "");
    run.run(3);
    EXPECT_EQ(run.outputs(), (CxVec{1, -0.5, 0.25}));
}

// a0 is decided at start. The a0-is-one kernels never divide by a0: a tuned
// a0 other than 1 is refused (dsp:system:a0TunedFromOne) and the
// coefficients in force stay, while a tune that keeps a0 at 1 is honoured;
// the other kernels divide by the tuned value.
TEST(RecursiveFltptRun, TheA0VariantShowsAfterTuning) {
    struct A0Case {
        std::string start, tuned;
        bool refused;
        Cx a0, a1;  // the coefficients the second step runs with
    };
    const Cx half_i(0, 0.5);
    const std::vector<A0Case> cases = {
        {"[1 0]", "[2 0]", true, 1, 0},
        {"[1 0]", "[1 0]", false, 1, 0},
        {"[1.0000001 0]", "[2 0]", false, 2, 0},
        {"[1+0i 0+0.5i]", "[2 0+0.5i]", true, 1, half_i},
        {"[1+0i 0+0.5i]", "[1+0.5i 0+0.5i]", true, 1, half_i},
        {"[0+1i 0+0.5i]", "[2 0+0.5i]", false, 2, half_i},
        {"[-1+0i 0+0.5i]", "[2 0+0.5i]", false, 2, half_i},
    };
    for (int type : {0, 2}) {
        for (const A0Case& c : cases) {
            SCOPED_TRACE(c.start + " tuned to " + c.tuned + (type == 0 ? " IIR" : " all-pole"));
            FilterDialog d = type == 0 ? iirDialog(5).set(5, "1").set(6, c.start) : allPoleDialog(1).set(6, c.start);
            FilterRunSpec setup = simpleSpec(d, 0, 1, 1, 2);
            setup.input.samples = reals({4, 4});
            FilterRun run(setup);
            run.run(1);
            if (c.refused) {
                try {
                    run.tune(6, c.tuned);
                    ADD_FAILURE() << "the tune was accepted";
                } catch (const sim::BlockError& e) {
                    EXPECT_EQ(e.id(), "dsp:system:a0TunedFromOne");
                    EXPECT_EQ(e.text(), "Parameter 6 (Denominator coefficients) started with a first element of "
                                        "exactly 1, which the filter does not divide by: a tuned first element must "
                                        "stay 1. Start the simulation with the new value instead.");
                }
            } else {
                run.tune(6, c.tuned);
            }
            // With a1 = 0, 0.5 or 0.5i the filter is a gain plus a term of
            // the previous output: the second output is (x − a1·y0) / a0.
            const double x = 4;
            const CxVec before = run.outputs();
            run.run(1);
            const Cx sum = Cx(x, 0) - c.a1 * before[0];
            EXPECT_EQ(run.outputs()[1], c.a0 == Cx(1, 0) ? sum : sum / c.a0);
        }
    }
}

// A tuned denominator of another length is refused by the host; the object
// keeps filtering with what it had.
TEST(RecursiveFltptRun, ATunedCoefficientVectorOfAnotherLengthIsRefused) {
    for (const FilterDialog& d : {iirDialog(2), allPoleDialog(0)}) {
        FilterRun run(simpleSpec(d, 0, 1, 2, 3));
        run.run(1);
        EXPECT_THROW(run.tune(6, "[1 0.5 0.25 0.125]"), sim::BlockError);
        run.run(2);
        EXPECT_EQ(run.outputs().size(), 6u);
    }
}

// Port coefficients: parameter 4 at 1 declares a0 to be 1, whatever the
// port carries.
TEST(RecursiveFltptRun, PortCoefficientsFollowParameterFour) {
    for (int type : {0, 2}) {
        for (bool declaredOne : {true, false}) {
            FilterDialog d = (type == 0 ? iirDialog(4) : allPoleDialog(0)).set(0, "2").set(3, "0");
            d.set(4, declaredOne ? "1" : "0");
            FilterRunSpec setup = impulseSpec(d, 4);
            PortSignal b, a;
            b.frameBased = a.frameBased = false;
            b.frameLength = 1;
            a.frameLength = 2;
            b.samples = CxVec(4, Cx(1, 0));
            for (int s = 0; s < 4; ++s) a.samples.insert(a.samples.end(), {Cx(2, 0), Cx(-0.5, 0)});
            setup.coefficientPorts = type == 0 ? std::vector<PortSignal>{b, a} : std::vector<PortSignal>{a};
            FilterRun run(setup);
            EXPECT_EQ(initializeError(run), "");
            run.run(4);
            // Declared 1: y = 0.5^n (a0 ignored); otherwise y = 0.5·0.25^n.
            for (int n = 0; n < 4; ++n) {
                const double want = declaredOne ? std::ldexp(1.0, -n) : std::ldexp(1.0, -1 - 2 * n);
                EXPECT_EQ(run.outputs()[std::size_t(n)], Cx(want, 0)) << type << " " << declaredOne << " " << n;
            }
        }
    }
}

// After a reset the circular structures give what a fresh run gives.
TEST(RecursiveFltptRun, AResetGivesWhatAFreshRunGives) {
    const std::vector<FilterDialog> dialogs = {
        iirDialog(2).set(11, "[1 -2]").set(12, "[3 1]"),
        iirDialog(4).set(10, "[1 -2]"),
        allPoleDialog(0).set(10, "[2 -1]"),
    };
    for (const FilterDialog& d : dialogs) fltsim::expectResetGivesAFreshRun(simpleSpec(d, 0, 2, 3, 2), d.p[2]);
}

// An empty initial-condition parameter of direct form I (transposed) gives
// zero states, at start and after a reset.
TEST(RecursiveFltptRun, EmptyDirectFormOneInitialConditionsAreZero) {
    for (int structure : {2, 3}) {
        FilterRunSpec zeros = simpleSpec(iirDialog(structure), 0, 1, 4, 2);
        zeros.input.samples.resize(4);
        zeros.input.samples.insert(zeros.input.samples.end(), zeros.input.samples.begin(), zeros.input.samples.end());
        FilterRunSpec empty = zeros;
        empty.dialog.set(11, "[]").set(12, "[]");
        FilterRun a(zeros), b(empty);
        a.run(1);
        b.run(1);
        a.model().resetBlock("filt");
        b.model().resetBlock("filt");
        a.run(1);
        b.run(1);
        EXPECT_EQ(a.outputs(), b.outputs()) << structure;
        EXPECT_EQ(CxVec(b.outputs().begin(), b.outputs().begin() + 4),
                  CxVec(b.outputs().begin() + 4, b.outputs().end()))
            << structure;
    }
}

// Under LeakSanitizer: the objects built at start are freed at terminate.
TEST(RecursiveFltptRun, StartAndTerminateManyTimes) {
    for (int k = 0; k < 20; ++k) {
        const FilterDialog d = k % 2 == 0 ? iirDialog(2 + k % 4) : allPoleDialog(k % 3 == 0 ? 6 : k % 3 - 1);
        FilterRun run(simpleSpec(d, k % 3 == 0 ? 1 : 0, 1, 1, 1));
        run.run(1);
    }
}
