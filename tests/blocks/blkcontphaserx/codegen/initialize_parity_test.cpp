// The generated initialize function beside mdlInitializeConditions: every
// work vector equal bit for bit after the first initialisation and after a
// re-initialisation mid-run, over pulse lengths, alphabets, phase-state
// counts, index counts, prehistories, pulse shapes, rates and precisions;
// and the whole generated code (initialize and output) over many steps.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demod_run.h"

namespace {

using cpmtest::CpmScheme;

struct Config {
    // Labels the failure trace and is also passed to noisySamples, so renaming a case may change
    // its samples.
    std::string name;
    CpmScheme scheme;
    int traceback = 4;
    cpmtest::RunShape shape;
};

std::unique_ptr<sim::Model> noisyModel(const Config& c, int symbols) {
    return cpmtest::demodModel(cpmtest::schemeParams(c.scheme, c.traceback),
                               cpmtest::noisySamples(c.scheme, symbols, 0.2, c.name), c.shape);
}

// Initialisation, a few steps, a re-initialisation, a few more steps.
void expectInitializeParity(const Config& c) {
    SCOPED_TRACE(c.name);
    auto model = noisyModel(c, 12);
    emit::SimParity parity(*model, "cpm");
    const emit::Difference init = parity.checkInitialization();
    // ASSERT returns from this helper only: later steps would compare runs that began from
    // different states, while the caller's loop still goes on to the next configuration.
    ASSERT_FALSE(init.found) << init.describe();
    // Both forms cover 6 symbols with frames of 3: two frames single-rate, or 6 * sps steps of one
    // sample multirate (24 at sps 4). The two runs together use the 12 symbols asked for above.
    const long steps = c.shape.multirate ? 6L * c.scheme.sps : 2L;
    emit::Difference d = parity.run(steps);
    ASSERT_FALSE(d.found) << d.describe();
    // The work vectors now hold values from the run, so a vector that initialize leaves unwritten,
    // relying on zeroed storage, can pass the first check and still differ here.
    const emit::Difference r = parity.reset();
    ASSERT_FALSE(r.found) << r.describe();
    d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
}

Config config(std::string name, int m, int l, int p, std::vector<double> h, cpmtest::Pulse q,
              std::vector<int> prehistory) {
    Config c;
    c.name = std::move(name);
    c.scheme.m = m;
    c.scheme.l = l;
    c.scheme.p = p;
    c.scheme.h = std::move(h);
    c.scheme.q = std::move(q);
    c.scheme.prehistory = std::move(prehistory);
    // A nonzero starting phase in every case, so that a phase offset dropped on one side would
    // show as a difference.
    c.scheme.phase0 = 0.3;
    return c;
}

TEST(CpmGeneratedInitialize, WorkVectorsEqualTheSimulation) {
    using cpmtest::gaussian;
    using cpmtest::raisedCosine;
    using cpmtest::rectangular;
    std::vector<Config> configs = {
        config("L 1, M 2, P 4, rectangular", 2, 1, 4, {0.5}, rectangular(1), {1}),
        config("L 1, M 4, P 8, nh 2", 4, 1, 8, {0.25, 0.5}, rectangular(1), {3}),
        config("L 2, M 2, P 4, raised cosine, nh 1", 2, 2, 4, {0.5}, raisedCosine(2), {-1}),
        config("L 2, M 4, P 8, nh 3, full prehistory", 4, 2, 8, {0.25, 0.5, 0.75}, raisedCosine(2), {3}),
        config("L 3, M 2, P 4, Gaussian, full prehistory", 2, 3, 4, {0.5}, gaussian(3, 0.3), {1, -1}),
        config("L 3, M 4, P 8, nh 2, one value", 4, 3, 8, {0.25, 0.75}, raisedCosine(3), {3}),
        config("L 3, M 4, P 1, h 2, most negative", 4, 3, 1, {2}, rectangular(3), {-3, -3}),
        config("L 3, M 2, P 8, nh 3, Gaussian", 2, 3, 8, {0.5, 0.75, 0.25}, gaussian(3, 0.5), {-1, 1}),
    };
    // These overrides go by position in the list above; inserting or reordering a case moves them
    // onto another one.
    configs[1].shape.inputType = 1;
    configs[3].shape.multirate = true;
    configs[4].shape.inputType = 1;
    configs[5].shape.multirate = true;
    configs[5].shape.inputType = 1;
    // One sample a symbol and one symbol a frame make the input a single sample, the smallest
    // frame there is.
    configs[6].scheme.sps = 1;
    configs[6].shape.frameSymbols = 1;
    configs[7].scheme.sps = 8;
    for (const Config& c : configs) {
        expectInitializeParity(c);
    }
}

// The whole generated code, initialize then output, over many steps.
TEST(CpmGeneratedInitialize, WholeCodeEqualsTheSimulationOverManySteps) {
    Config msk = config("MSK", 2, 1, 4, {0.5}, cpmtest::rectangular(1), {1});
    msk.traceback = 8;
    Config multiH = config("multi-h L 3", 4, 3, 8, {0.5, 0.75}, cpmtest::raisedCosine(3), {1, -3});
    multiH.traceback = 6;
    multiH.shape.frameSymbols = 2;
    for (const Config& c : {msk, multiH}) {
        SCOPED_TRACE(c.name);
        auto model = noisyModel(c, 60);
        emit::SimParity parity(*model, "cpm");
        const emit::Difference init = parity.checkInitialization();
        ASSERT_FALSE(init.found) << init.describe();
        // The frame length has to divide 60 for the run to use all the symbols: multiH, with
        // frames of 2, takes 30 steps.
        const emit::Difference d = parity.run(60 / c.shape.frameSymbols);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

// A huge modulation index: the wrap of the generated trellis ends and
// agrees with the simulation's.
TEST(CpmGeneratedInitialize, HugeModulationIndexEndsAndAgrees) {
    for (int inputType : {0, 1}) {
        // Doubles near 1e20 lie 16384 apart and floats near 1e8 lie 8 apart, so subtracting 2
        // rounds back to the same value and a wrap by repeated subtraction would never end. The
        // single case uses 1e8 although its label says 1e20.
        Config c = config("h 1e20", 2, 2, 4, {inputType == 0 ? 1e20 : 1e8}, cpmtest::rectangular(2), {1});
        c.shape.inputType = inputType;
        SCOPED_TRACE(inputType);
        auto model = noisyModel(c, 6);
        emit::SimParity parity(*model, "cpm");
        const emit::Difference init = parity.checkInitialization();
        EXPECT_FALSE(init.found) << init.describe();
    }
    // With L 1 the memory length L - 1 is 0, so this case puts the huge index through a trellis
    // without memory symbols. As above, only the initialisation is compared and no step runs.
    Config one = config("h 1e20, L 1", 2, 1, 4, {1e20}, cpmtest::rectangular(1), {1});
    auto model = noisyModel(one, 6);
    emit::SimParity parity(*model, "cpm");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
}

}  // namespace
