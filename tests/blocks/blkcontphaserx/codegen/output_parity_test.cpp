// The generated output function beside the simulation: started from the
// simulation's initialised work vectors, outputs and work vectors equal
// after every step, over the rates and tasking, the output forms and types,
// the alphabet, pulse, index and traceback sizes, both precisions, short
// and long input frames, noisy input and the largest finite sample (whose
// metrics overflow; an infinite sample the simulation refuses).
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "demod_run.h"

namespace {

using cpmtest::CpmScheme;

// One case of the comparison. The defaults describe a plain binary scheme with integer output as
// double, so a case sets just what it varies; the three popup values go to the dialog as text.
struct Config {
    std::string name;
    CpmScheme scheme;
    int traceback = 8;
    int outputType = 2;  // 1 bits, 2 integers
    int mapping = 1;     // 1 binary, 2 Gray
    int dataType = 5;    // output data-type popup
    cpmtest::RunShape shape;
    bool multitasking = false;
    double noise = 0.3;
    bool hugeSample = false;
};

std::vector<std::complex<double>> noisySignal(const Config& c, int symbols) {
    auto samples = cpmtest::noisySamples(c.scheme, symbols, c.noise, c.name);
    if (c.hugeSample) {
        // The limit follows the input's precision, because the largest double does not fit a float
        // and would not reach a single input as a finite sample.
        const double largest = c.shape.inputType == 1 ? std::numeric_limits<float>::max()
                                                      : std::numeric_limits<double>::max();
        // A third of the way in, ordinary samples come before and after the huge one: with 30
        // symbols of 4 samples it is sample 40 of 120, so the steps after the overflow are
        // compared too.
        samples[samples.size() / 3] = {largest, 0.0};
    }
    return samples;
}

void expectParity(const Config& c) {
    SCOPED_TRACE(c.name);
    const int symbols = 30;
    const auto samples = noisySignal(c, symbols);
    CpmParams params = cpmtest::schemeParams(c.scheme, c.traceback)
                           .set(1, std::to_string(c.outputType))
                           .set(2, std::to_string(c.mapping))
                           .set(17, std::to_string(c.dataType));
    auto model = cpmtest::demodModel(params, samples, c.shape);
    if (c.multitasking) {
        model->settings().solverMode = 2;
    }
    emit::SimParity parity(*model, "cpm");
    // Multirate input brings one sample a step, single-rate input a whole frame. The frame length
    // must divide 30 or the last symbols are not run: frames of 5 give 6 steps, frames of 2 give
    // 15.
    const long steps =
        c.shape.multirate ? static_cast<long>(samples.size()) : symbols / c.shape.frameSymbols;
    const emit::Difference d = parity.run(steps);
    // The generated source is added only on a difference, which keeps passing cases from building
    // the text.
    EXPECT_FALSE(d.found) << d.describe() << "\n" << (d.found ? parity.source() : "");
}

Config base(std::string name) {
    Config c;
    c.name = std::move(name);
    return c;
}

// Each case changes several settings at once, which covers the options without running every
// combination. The braces give each its own c, copied into the list.
TEST(CpmGeneratedOutput, EqualsTheSimulationStepByStep) {
    std::vector<Config> configs;
    {
        Config c = base("MSK integers as double, single-rate, frames of 3 symbols");
        configs.push_back(c);
    }
    {
        Config c = base("MSK binary bits as boolean, multirate single-tasking, one sample a step");
        c.outputType = 1;
        c.dataType = 1;
        c.shape.multirate = true;
        configs.push_back(c);
    }
    {
        Config c = base("quaternary L 3, Gray bits as double, multirate multitasking, single input");
        c.scheme.m = 4;
        c.scheme.l = 3;
        c.scheme.p = 8;
        c.scheme.h = {0.25};
        c.scheme.q = cpmtest::raisedCosine(3);
        // L 3 keeps two memory symbols; two different values here would reveal a swapped order,
        // which a single repeated value would hide.
        c.scheme.prehistory = {3, -1};
        c.outputType = 1;
        c.mapping = 2;
        c.shape.multirate = true;
        c.shape.inputType = 1;
        c.multitasking = true;
        configs.push_back(c);
    }
    {
        Config c = base("M 8, nh 3, integers as int8, D 1, frames of 5 symbols");
        c.scheme.m = 8;
        c.scheme.p = 8;
        // Three indices do not divide a frame of 5 symbols, so the position in the index cycle
        // must carry over between steps: successive frames start at index 0, 2, 1 and then 0
        // again.
        c.scheme.h = {0.25, 0.5, 0.75};
        c.scheme.prehistory = {-7};
        // The shortest traceback used here, so a decision is one symbol late and the traceback
        // storage wraps at its smallest size.
        c.traceback = 1;
        c.dataType = 2;
        c.shape.frameSymbols = 5;
        configs.push_back(c);
    }
    {
        Config c = base("M 8, L 3, nh 3, integers as int16, single input, D 8");
        c.scheme.m = 8;
        c.scheme.l = 3;
        c.scheme.p = 4;
        c.scheme.h = {0.5, 1.5, 1.0};
        c.scheme.q = cpmtest::rectangular(3);
        // One value stands for both memory symbols of L 3, so the state begins from 5, 5.
        c.scheme.prehistory = {5};
        c.dataType = 3;
        c.shape.inputType = 1;
        c.shape.frameSymbols = 2;
        configs.push_back(c);
    }
    {
        Config c = base("M 4, integers as int32, multirate multitasking, binary");
        c.scheme.m = 4;
        c.scheme.p = 8;
        c.scheme.h = {0.25};
        c.dataType = 4;
        c.shape.multirate = true;
        c.multitasking = true;
        configs.push_back(c);
    }
    {
        Config c = base("M 8 Gray bits as boolean, single-rate, frames of 1 symbol, single input");
        c.scheme.m = 8;
        c.scheme.p = 8;
        c.scheme.h = {0.25};
        c.outputType = 1;
        c.mapping = 2;
        c.dataType = 1;
        // M 8 gives 3 bits a symbol, so a frame of one symbol puts out 3 booleans a step.
        c.shape.frameSymbols = 1;
        c.shape.inputType = 1;
        configs.push_back(c);
    }
    {
        Config c = base("MSK with the largest finite sample, double");
        // Once metrics overflow, comparisons can meet infinities or NaN, where a < b and !(b <= a)
        // no longer agree; both sides must compare in the same way to choose the same path.
        c.hugeSample = true;
        configs.push_back(c);
    }
    {
        Config c = base("M 4 L 3 with the largest finite sample, single, bits");
        c.scheme.m = 4;
        c.scheme.l = 3;
        c.scheme.p = 4;
        c.scheme.h = {0.5};
        c.scheme.q = cpmtest::raisedCosine(3);
        c.outputType = 1;
        c.shape.inputType = 1;
        c.hugeSample = true;
        configs.push_back(c);
    }
    for (const Config& c : configs) {
        expectParity(c);
    }
}

}  // namespace
