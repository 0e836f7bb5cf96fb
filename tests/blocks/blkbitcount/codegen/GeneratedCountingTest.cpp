// The generated counting code, compiled with the system compiler (-Werror)
// and run beside the simulation: outputs, the six work vectors and the stop
// request equal after every step across modes, resets, delays, targets,
// scalar ports, variable sizes and every container type.
#include <emit/block_capture.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ErrorRateModel.h"
#include "callbackbridge/host_services.h"
#include "sim/errors.h"

namespace {

// NaN serves as one of the values on the double reset port below.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Config {
    std::string name;
    ErrorRateSetup setup;
    // Rows that leave this out run 6 steps. Those that need longer to reach a target or to go
    // through their size lists again give their own number.
    int steps = 6;
};

// Tx has 12 values and Rx 13. As the lists repeat, the pairs shift against each other instead of
// coming back in the same combination.
ErrorRateSetup frames(int width) {
    ErrorRateSetup s;
    s.tx = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0};
    s.rx = {1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    s.txFrame = s.rxFrame = width;
    return s;
}

void runParity(const Config& c) {
    SCOPED_TRACE(c.name);
    auto model = errorRateModel(c.setup);
    emit::SimParity parity(*model, "ber");
    // The states are compared once before the first step, so a wrong initial value is reported
    // here and not as a fault of the counting.
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(c.steps);
    EXPECT_FALSE(d.found) << d.describe();
}

TEST(ErrorRateGeneratedCode, EqualsTheSimulation) {
    std::vector<Config> configs = {
        {"mode 1", frames(4)},
        {"mode 1, delays 1 and 2", frames(4).set(0, "1").set(1, "2")},
        {"mode 1, delays 3 and 0", frames(3).set(0, "3")},
        {"mode 2", frames(4).set(2, "2").set(3, "[1 3 4]").set(0, "1")},
        {"mode 2, repeated and zero positions", frames(4).set(2, "2").set(3, "[0 2 2]")},
        {"scalar Tx", [] {
             // The frame widths are plain fields that the chained set() calls do not reach, so a
             // lambda called on the spot builds the setup inside the table.
             ErrorRateSetup s = frames(4);
             s.txFrame = 1;
             return s;
         }()},
        {"scalar Rx", [] {
             ErrorRateSetup s = frames(4);
             s.rxFrame = 1;
             // The lambda declares no return type and therefore returns by value, so the chained
             // result is copied out before the local s ends.
             return s.set(0, "1");
         }()},
        {"stop on errors", frames(4).set(7, "1").set(8, "3").set(9, "Inf"), 8},
        {"stop on symbols", frames(4).set(7, "1").set(8, "Inf").set(9, "10"), 8},
        {"stop on both", frames(4).set(7, "1").set(8, "5").set(9, "13"), 8},
        {"stop on neither", frames(4).set(7, "1").set(8, "Inf").set(9, "Inf"), 8},
        {"stop, mode 2", frames(4).set(7, "1").set(8, "4").set(2, "2").set(3, "[2 3]"), 8},
    };
    // Type 0 is the double reset port and type 8 the boolean one.
    for (const int resetType : {0, 8}) {
        ErrorRateSetup s = frames(4).set(6, "1").set(0, "1");
        // The double list also has values other than 0 and 1: 0.5, 2 and NaN. Seven steps go
        // through its seven entries once, while the boolean list of five starts again.
        s.reset = resetType == 0 ? std::vector<double>{0, 0.5, 0, 1, 0, kNaN, 2} : std::vector<double>{0, 1, 0, 0, 1};
        s.resetType = resetType;
        configs.push_back({resetType == 0 ? "double reset" : "boolean reset", s, 7});
    }
    {
        ErrorRateSetup s = frames(4).set(2, "3").set(6, "1").set(1, "2");
        // In frames of three these are the positions [1 4 0], [2 2.5 3], [4 0 1] and [1 0 3]. They
        // include zeros and a fraction, on which both sides must agree.
        s.selection = {1, 4, 0, 2, 2.5, 3, 4, 0, 1, 1, 0, 3};
        s.selectionFrame = 3;
        s.reset = {0, 0, 1, 0};
        configs.push_back({"mode 3 with reset", s});
    }
    {
        ErrorRateSetup s = frames(5).set(0, "1");
        // Step by step the widths are 5 and 5, 3 and 3, 1 and 4, then 4 and 1, so each side is the
        // scalar once. Unequal widths are allowed here only because one of them is 1.
        s.txVarSizes = {5, 3, 1, 4};
        s.rxVarSizes = {5, 3, 4, 1};
        configs.push_back({"variable size, widths changing, scalars", s, 8});
    }
    {
        // Positions 1 and 2 fit even the smallest width below, which is 2. A higher position would
        // end the run with an error instead of comparing counts.
        ErrorRateSetup s = frames(5).set(2, "2").set(3, "[1 2]").set(7, "1").set(8, "6");
        s.txVarSizes = {5, 2, 4};
        s.rxVarSizes = {5, 2, 4};
        configs.push_back({"variable size, mode 2", s, 8});
    }
    {
        // the block runs on the trigger's steps only, and so does its code
        ErrorRateSetup s = frames(4).set(0, "1");
        s.triggerSteps = {0, 2, 3};
        configs.push_back({"triggered on steps 0, 2 and 3", s, 6});
    }
    for (const Config& c : configs) runParity(c);
}

TEST(ErrorRateGeneratedCode, EveryContainerType) {
    struct TypeCase {
        std::string name;
        int type;
        bool complex;
    };
    const std::vector<TypeCase> types = {
        {"double", 0, false},  {"single", 1, false},  {"int8", 2, false},         {"uint8", 3, false},
        {"int16", 4, false},   {"uint16", 5, false},  {"int32", 6, false},        {"uint32", 7, false},
        {"boolean", 8, false}, {"complex double", 0, true}, {"complex single", 1, true}, {"complex int16", 4, true},
        {"sfix12", sysobj::host::registerFixptType(true, 12, 3), false},
    };
    for (const TypeCase& t : types) {
        // The receive delay of 1 compares each Rx sample with the Tx sample before it.
        ErrorRateSetup s = frames(4).set(0, "1");
        s.dataType = t.type;
        s.complex = t.complex;
        // The imaginary lists keep the lengths 12 and 13 of the real ones. With the delay of 1,
        // the second Rx sample 1+1i meets the first Tx sample 1+0i: the real parts agree, so code
        // that compared only those would miss the difference.
        if (t.complex) {
            s.txIm = {0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1};
            s.rxIm = {0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1};
        }
        runParity({t.name, s, 4});
    }
}

// The worked shape: mode 1, fixed size, no reset, no stop.
TEST(ErrorRateGeneratedCode, ShapeOfTheSimplestCode) {
    auto model = errorRateModel(frames(4));
    emit::SimParity parity(*model, "ber");
    const std::string& c = parity.source();
    // The searches for absent text would also pass on an empty source, so the last one asks for
    // text that has to be there.
    EXPECT_EQ(c.find("NumErr"), std::string::npos);
    EXPECT_EQ(c.find("MaxBits"), std::string::npos);
    EXPECT_EQ(c.find("stopRequested = 1"), std::string::npos);
    EXPECT_EQ(c.find("cg_check"), std::string::npos);
    EXPECT_NE(c.find("sblkbitcount:1440"), std::string::npos) << c;
}

// Workspace output: no generator, no code.
TEST(ErrorRateGeneratedCode, WorkspaceOutputContributesNoCode) {
    auto model = errorRateModel(frames(4).set(4, "1"));
    model->initializeThrough(sim::Stage::start);
    CG::ModelUnit unit;
    CG::BlockDesc desc = emit::describeBlock(*model->block("ber").record());
    desc.name = "ber";
    CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
    // Nothing is caught around this call: having no code to give is not an error here, and a
    // BlockError would fail the test.
    model->generateCode("ber", &ctx);
    EXPECT_TRUE(ctx.unit().fcns.empty());
}

}  // namespace
