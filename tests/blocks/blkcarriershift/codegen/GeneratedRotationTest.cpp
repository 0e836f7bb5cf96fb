// The generated rotation, compiled with the system compiler (-Werror) and
// run beside the simulation: outputs and "omegatTnow" equal after every step
// for every shape, phase and frequency layout, frequency source, type and
// complexity; generation needs no run-time record.
#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OffsetModel.h"
#include "sim/errors.h"

namespace {

struct Config {
    std::string name;
    OffsetSetup setup;
};

std::string runParity(const Config& c, int steps = 4) {
    SCOPED_TRACE(c.name);
    auto model = offsetModel(c.setup);
    emit::SimParity parity(*model, "shift");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

OffsetSetup shaped(std::vector<int> dims, const std::string& phase, const std::string& freq) {
    OffsetSetup s;
    s.dims = std::move(dims);
    s.set(0, phase).set(2, freq);
    return s;
}

// Values of each layout against a square 2 x 2 matrix (a row per channel, a
// column per row, so that any two vectors have the same length), in the
// order scalar, per channel, per row, full.
const std::vector<std::string> kMatrixPhases = {"30", "[30 -45]", "[10; 20]", "[1 2; 3 4]"};
const std::vector<std::string> kMatrixFreqs = {"0.01", "[0.01 -0.02]", "[0.01; 0.03]", "[0.01 0.02; 0.03 0.04]"};

// The output function of a generated file (the header names the dialog
// values it was generated for).
std::string outputFunction(const std::string& source) {
    const size_t from = source.find("void shift_output(");
    return source.substr(from, source.find("\n}\n", from) - from);
}

TEST(FreqOffsetGeneratedCode, EveryLayoutPair) {
    std::vector<Config> configs = {{"one element", shaped({1, 1}, "30", "0.1")}};
    for (const std::string p : {"30", "[10 20 30 40]"}) {
        for (const std::string f : {"0.1", "[0.1 0.2 0.3 0.4]"}) {
            configs.push_back({"column, phase " + p + ", freq " + f, shaped({4, 1}, p, f)});
        }
    }
    for (const std::string p : {"30", "[10 20 30]"}) {
        for (const std::string f : {"0.1", "[0.1 0.2 0.3]"}) {
            configs.push_back({"row, phase " + p + ", freq " + f, shaped({1, 3}, p, f)});
        }
    }
    for (const std::string& p : kMatrixPhases) {
        for (const std::string& f : kMatrixFreqs) {
            configs.push_back({"matrix, phase " + p + ", freq " + f, shaped({2, 2}, p, f)});
        }
    }
    for (const Config& c : configs) runParity(c);
}

TEST(FreqOffsetGeneratedCode, TypesComplexityAndFrequencyPort) {
    for (int type : {0, 1}) {
        for (bool complex : {false, true}) {
            OffsetSetup s = shaped({3, 2}, "[30 -45]", "0.01");
            s.dataType = type;
            s.complex = complex;
            s.period = 0.25;
            runParity({"matrix, type " + std::to_string(type) + (complex ? " complex" : " real"), s});
        }
    }
    struct Port {
        std::string name;
        std::vector<int> dims;
        std::vector<int> freqDims;
        std::vector<double> freq;
    };
    const std::vector<Port> ports = {
        {"scalar frequency port, row", {1, 3}, {1}, {0.05}},
        {"per-channel frequency port, row", {1, 3}, {3}, {0.05, -0.1, 0.2}},
        {"full frequency port, matrix", {3, 2}, {3, 2}, {0.01, 0.02, 0.03, 0.04, 0.05, 0.06}},
        {"per-row frequency port, column", {4, 1}, {4}, {0.01, 0.02, 0.03, 0.04}},
    };
    for (const Port& p : ports) {
        for (int type : {0, 1}) {
            OffsetSetup s = shaped(p.dims, "[10 20 30]", "0");
            if (p.dims[0] != 1) s.set(0, "15");
            s.set(1, "1");
            s.freqDims = p.freqDims;
            s.freq = p.freq;
            s.dataType = type;
            s.complex = true;
            runParity({p.name + ", type " + std::to_string(type), s});
        }
    }
}

// Frequencies of more than a cycle a row, up and down: the accumulators drop
// their whole cycles at every row, in the generated code as in the
// simulation, in double and single.
TEST(FreqOffsetGeneratedCode, AccumulatorsDropWholeCycles) {
    for (int type : {0, 1}) {
        OffsetSetup s = shaped({3, 2}, "[30 -45]", "[3.7 -2.45]");
        s.dataType = type;
        s.complex = true;
        s.period = 1.0;
        runParity({"type " + std::to_string(type), s}, 8);
    }
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(FreqOffsetGeneratedCode, ShapeOfTheCode) {
    const std::string one = runParity({"one element", shaped({1, 1}, "30", "0.1")}, 1);
    EXPECT_FALSE(has(outputFunction(one), "for (")) << one;
    EXPECT_TRUE(has(one, "Compute (w*t + phi) argument for calls to cos and sin below")) << one;

    const std::string column = runParity({"per-row phase, scalar frequency", shaped({4, 1}, "[1 2 3 4]", "0.1")}, 1);
    EXPECT_TRUE(has(column, "phsIdx = spfIdx;")) << column;
    EXPECT_TRUE(has(column, "freqIdx = 0;")) << column;

    const std::string matrix = runParity({"per-channel phase, full frequency", shaped({2, 2}, kMatrixPhases[1], kMatrixFreqs[3])}, 1);
    EXPECT_TRUE(has(matrix, "phsIdx = chIdx;")) << matrix;
    EXPECT_TRUE(has(matrix, "freqIdx = ioIdx;")) << matrix;

    // The phase stays a run-time reference; the time step is a constant.
    OffsetSetup slow = shaped({3, 2}, "30", "0.01");
    slow.period = 2.0;
    EXPECT_EQ(outputFunction(runParity({"phase 30", shaped({3, 2}, "30", "0.01")}, 1)),
              outputFunction(runParity({"phase 60", shaped({3, 2}, "60", "0.01")}, 1)));
    EXPECT_NE(outputFunction(runParity({"period 1", shaped({3, 2}, "30", "0.01")}, 1)),
              outputFunction(runParity({"period 2", slow}, 1)));
}

// Code generated before mdlStart (no run-time record) equals the code
// generated after it.
TEST(FreqOffsetGeneratedCode, GenerationNeedsNoRecord) {
    for (const auto& dims : std::vector<std::vector<int>>{{1, 1}, {4, 1}, {1, 3}, {3, 2}}) {
        const OffsetSetup s = shaped(dims, "30", "0.01");
        auto model = offsetModel(s);
        model->initializeThrough(sim::Stage::allocation);
        CG::ModelUnit unit;
        CG::BlockDesc desc = emit::describeBlock(*model->block("shift").record());
        desc.name = "shift";
        CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
        model->block("shift").callbacks().orvcg(model->block("shift").record(), &ctx);
        const std::string beforeStart = emit::emitBlockC(ctx.unit(), unit);

        auto started = offsetModel(s);
        emit::SimParity parity(*started, "shift");
        EXPECT_EQ(beforeStart, parity.source());
    }
}

}  // namespace
