// The parity runner on a block the simulator runs: the test block "cgacc"
// and its generator agree; a deliberate slip is reported where it happens.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <libyx/yx.h>
#include <sim/model.h>

#include <gtest/gtest.h>

namespace {

std::vector<sim::ArrayPtr> params(double gain, int slip, int twoRates)
{
    std::vector<sim::ArrayPtr> v;
    for (double x : {gain, static_cast<double>(slip), static_cast<double>(twoRates)}) v.emplace_back(yxCreateDoubleScalar(x));
    return v;
}

// ramp source of frames of two samples -> cgacc -> sink
void build(sim::Model& m, int slip, int twoRates)
{
    sim::SourceSpec s;
    for (int i = 1; i <= 40; ++i) s.re.push_back(i);
    s.frameSize = 2;
    m.addSource("src", s);
    m.addBlock("acc", "cgacc", params(2.0, slip, twoRates));
    m.addSink("out");
    m.connect("src", 0, "acc", 0);
    m.connect("acc", 0, "out", 0);
}

TEST(EmitSimParity, GeneratedCodeMatchesTheSimulation)
{
    sim::Model m;
    build(m, 0, 0);
    emit::SimParity p(m, "acc");
    EXPECT_NE(p.source().find("/* tests/host/emit/cgacc:"), std::string::npos);
    EXPECT_EQ(emit::portabilityErrors(p.source()), "");
    EXPECT_FALSE(p.checkInitialization().found);
    emit::Difference d = p.run(10);
    EXPECT_FALSE(d.found) << d.describe();
}

TEST(EmitSimParity, ReportsTheSlipAtItsStepBufferAndElement)
{
    sim::Model m;
    build(m, 1, 0);
    emit::SimParity p(m, "acc");
    EXPECT_FALSE(p.checkInitialization().found);
    // element 1: acc 1, u 2, 4, 6 -> y 5, 13, 25: first above 20 in step 2
    emit::Difference d = p.run(10);
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.step, 2);
    EXPECT_EQ(d.buffer, "y0");
    EXPECT_EQ(d.element, 1);
    EXPECT_EQ(d.simValue, "25");
    EXPECT_EQ(d.genValue, "26");
}

TEST(EmitSimParity, TaskSectionsFollowSingleAndMultitaskingSchedules)
{
    for (int mode : {1, 2}) {
        sim::Model m;
        m.settings().solverMode = mode;
        build(m, 0, 1);
        emit::SimParity p(m, "acc");
        EXPECT_FALSE(p.checkInitialization().found);
        emit::Difference d = p.run(9);
        EXPECT_FALSE(d.found) << "solver mode " << mode << ": " << d.describe();
        EXPECT_EQ(static_cast<int32_t*>(p.generatedStorage().dworks[1].data)[0], 5) << mode;  // steps 0, 2, 4, 6, 8
    }
}

// A triggered source (steps 0, 2 and 5) drives cgacc, which inherits the
// triggered rate: the simulation calls it on those steps only, and so must
// the runner call its generated code, or the accumulator runs ahead from
// step 1 on.
TEST(EmitSimParity, ATriggeredBlockRunsOnItsTriggersStepsOnly)
{
    for (int mode : {1, 2}) {
        sim::Model m;
        m.settings().solverMode = mode;
        sim::SourceSpec s;
        for (int i = 1; i <= 6; ++i) s.re.push_back(i);
        s.frameSize = 2;
        s.triggered = true;
        s.triggerSteps = {0, 2, 5};
        m.addSource("src", s);
        m.addBlock("acc", "cgacc", params(2.0, 0, 0));
        m.addSink("out");
        m.connect("src", 0, "acc", 0);
        m.connect("acc", 0, "out", 0);
        emit::SimParity p(m, "acc");
        EXPECT_FALSE(p.checkInitialization().found);
        emit::Difference d = p.run(7);
        EXPECT_FALSE(d.found) << "solver mode " << mode << ": " << d.describe();
        // three calls: acc = 0 + 2(1 + 3 + 5), 1 + 2(2 + 4 + 6)
        const auto* acc = static_cast<const double*>(p.generatedStorage().dworks[0].data);
        EXPECT_EQ(acc[0], 18.0) << mode;
        EXPECT_EQ(acc[1], 25.0) << mode;
    }
}

// a variable-size source of frames of 4, 3, 2 samples -> cghalf -> sink
void buildHalf(sim::Model& m, int slip)
{
    sim::SourceSpec s;
    for (int i = 1; i <= 40; ++i) s.re.push_back(i);
    s.frameSize = 4;
    s.variableFrameSizes = {4, 3, 2};
    m.addSource("src", s);
    std::vector<sim::ArrayPtr> p;
    p.emplace_back(yxCreateDoubleScalar(slip));
    m.addBlock("half", "cghalf", std::move(p));
    m.addSink("out");
    m.connect("src", 0, "half", 0);
    m.connect("half", 0, "out", 0);
}

TEST(EmitSimParity, VariableSizeOutputsAndTheirGeneratedSizes)
{
    sim::Model m;
    buildHalf(m, 0);
    emit::SimParity p(m, "half");
    EXPECT_NE(p.source().find("void half_outputDims(half_ctx* ctx)"), std::string::npos);
    emit::Difference d = p.run(6);
    EXPECT_FALSE(d.found) << d.describe();

    sim::Model m2;
    buildHalf(m2, 1);
    emit::SimParity p2(m2, "half");
    d = p2.run(6);
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.step, 1);  // the first odd width
    EXPECT_EQ(d.buffer, "y0_dims");
    EXPECT_EQ(d.simValue, "2");
    EXPECT_EQ(d.genValue, "1");
}

}  // namespace

namespace {

// A source in the slow task (period 2) feeds the two-rate cgacc, whose fast
// task reads the input. In multitasking the block's fast-task call runs before
// the source's slow-task call in the same base step, so it sees the previous
// frame; the generated fast-task call must see the same.
TEST(EmitSimParity, EachTaskCallSeesTheInputsOfItsSimulatedCall)
{
    for (int mode : {1, 2}) {
        sim::Model m;
        m.settings().solverMode = mode;
        sim::SourceSpec s;
        for (int i = 1; i <= 40; ++i) s.re.push_back(i);
        s.frameSize = 2;
        s.period = 2.0;
        m.addSource("src", s);
        m.addBlock("acc", "cgacc", params(2.0, 0, 1));
        m.addSink("out");
        m.connect("src", 0, "acc", 0);
        m.connect("acc", 0, "out", 0);
        emit::SimParity p(m, "acc");
        EXPECT_FALSE(p.checkInitialization().found);
        emit::Difference d = p.run(1);
        ASSERT_FALSE(d.found) << "solver mode " << mode << ": " << d.describe();
        const auto* u = static_cast<const double*>(p.generatedStorage().inputs[0].data);
        const auto* y = static_cast<const double*>(p.generatedStorage().outputs[0].data);
        if (mode == 2) {
            // fast task saw zeros (acc starts at 0, 1), though the input
            // holds the first frame (1, 2) once the step is over: inputs
            // copied after the step would have given y = 2, 5
            EXPECT_EQ(y[0], 0.0);
            EXPECT_EQ(y[1], 1.0);
        } else {
            EXPECT_EQ(y[0], 2.0);
            EXPECT_EQ(y[1], 5.0);
        }
        EXPECT_EQ(u[0], 1.0);  // the last call (the slow task) saw the first frame
        EXPECT_EQ(u[1], 2.0);
        d = p.run(9);
        EXPECT_FALSE(d.found) << "solver mode " << mode << ": " << d.describe();
    }
}

}  // namespace

namespace {

TEST(EmitSimParity, ResetReinitialisesBothSidesAndComparesAgain)
{
    sim::Model m;
    build(m, 0, 0);
    emit::SimParity p(m, "acc");
    EXPECT_FALSE(p.checkInitialization().found);
    emit::Difference d = p.run(3);
    ASSERT_FALSE(d.found) << d.describe();
    d = p.reset();
    EXPECT_FALSE(d.found) << d.describe();
    const auto* acc = static_cast<const double*>(p.generatedStorage().dworks[0].data);
    EXPECT_EQ(acc[0], 0.0);
    EXPECT_EQ(acc[1], 1.0);
    d = p.run(3);
    EXPECT_FALSE(d.found) << d.describe();

    // a generated initialisation that differs only once y0[1] exceeds 20
    sim::Model m2;
    build(m2, 2, 0);
    emit::SimParity p2(m2, "acc");
    EXPECT_FALSE(p2.checkInitialization().found);
    ASSERT_FALSE(p2.run(3).found);  // y0[1]: 5, 13, 25
    d = p2.reset();
    ASSERT_TRUE(d.found);
    EXPECT_TRUE(d.atReset);
    EXPECT_EQ(d.step, 3);
    EXPECT_EQ(d.buffer, "acc");
    EXPECT_EQ(d.element, 1);
    EXPECT_EQ(d.simValue, "1");
    EXPECT_EQ(d.genValue, "1.5");
    EXPECT_EQ(d.describe(), "reset before step 3, acc[1]: simulation 1, generated 1.5");
}

TEST(EmitSimParity, RulesApplyToTheSimulatedBlock)
{
    sim::Model m;
    build(m, 1, 0);
    emit::SimParity p(m, "acc");
    EXPECT_THROW(p.setRules(emit::ComparisonRules().exclude("nothing")), std::invalid_argument);
    // the slip in y0[1] is carried into acc[1]: both left out, the rest equal
    p.setRules(emit::ComparisonRules().exclude("y0", 1, 1).exclude("acc", 1, 1));
    EXPECT_FALSE(p.checkInitialization().found);
    emit::Difference d = p.run(10);
    EXPECT_FALSE(d.found) << d.describe();
}

// An upstream block fails in step 2: the block under test never ran in that
// step, so nothing of it differs and the run ends there.
TEST(EmitSimParity, AnotherBlocksErrorEndsTheRunWithoutADifference)
{
    sim::Model m;
    std::vector<sim::ArrayPtr> fx;
    fx.emplace_back(yxCreateDoubleScalar(3));
    fx.emplace_back(yxCreateDoubleScalar(2));
    m.addBlock("bad", "fxerrors", std::move(fx));
    m.addBlock("acc", "cgacc", params(2.0, 0, 0));
    m.addSink("out");
    m.connect("bad", 0, "acc", 0);
    m.connect("acc", 0, "out", 0);
    emit::SimParity p(m, "acc");
    EXPECT_FALSE(p.checkInitialization().found);
    emit::Difference d = p.run(6);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_EQ(m.stepCount(), 2);
}

// In multitasking, task 1 of the block raises an error at its second hit
// (step 2), after task 0 of the same step has run: task 0's results are
// compared; with the output slip of step 2 they differ.
TEST(EmitSimParity, AStepWithAnErrorIsComparedUpToTheError)
{
    for (int slip : {0, 1}) {
        sim::Model m;
        m.settings().solverMode = 2;
        build(m, slip, 2);
        emit::SimParity p(m, "acc");
        EXPECT_FALSE(p.checkInitialization().found);
        emit::Difference d = p.run(6);
        if (slip == 0) {
            EXPECT_FALSE(d.found) << d.describe();
            EXPECT_EQ(p.compiled().status().errorCount, 1);
        } else {
            ASSERT_TRUE(d.found);
            EXPECT_EQ(d.step, 2);
            EXPECT_EQ(d.buffer, "y0");
            EXPECT_EQ(d.element, 1);
            EXPECT_EQ(d.simValue, "25");
            EXPECT_EQ(d.genValue, "26");
        }
    }
    // single-tasking: the same error, one call per step
    sim::Model m;
    m.settings().solverMode = 1;
    build(m, 0, 2);
    emit::SimParity p(m, "acc");
    EXPECT_FALSE(p.checkInitialization().found);
    emit::Difference d = p.run(6);
    EXPECT_FALSE(d.found) << d.describe();
}

}  // namespace
