// The decoder in a simulator model: a frame-based source of N LLRs per step,
// the block, and a sink on every output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LdpcTestCode.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

// Wires a decoder block between an LLR source and numbered sinks, runs it and copies out what the
// sinks and the block's work vectors hold. runDecoder takes the dialog from
// DecoderDialog::literals and has decoderModel build the model, with numOutputsOf saying how many
// ports get a sink. The results are copied because the model ends with the call.
inline std::unique_ptr<sim::Model> decoderModel(const std::vector<std::string>& dialog, int N,
                                                const std::vector<double>& llrs, int numOutputs) {
    auto model = std::make_unique<sim::Model>("ldpc");
    sim::SourceSpec source;
    source.re = llrs;
    source.frameSize = N;
    source.frameBased = true;
    model->addSource("llr", source);
    model->addBlock("dec", "blkparityiter", sim::literalParams(dialog));
    model->connect("llr", 0, "dec", 0);
    for (int o = 0; o < numOutputs; ++o) {
        const std::string sink = "out" + std::to_string(o);
        model->addSink(sink);
        model->connect("dec", o, sink, 0);
    }
    return model;
}

struct DecoderRun {
    std::string errorId, errorText;
    std::vector<std::vector<double>> outputs;  // what each sink collected
    std::vector<std::vector<double>> dworks;   // after the last step
    int outputType = -1;
};

// The flags are added as numbers, so they must be 0 or 1: with both set there are three ports,
// out0 to out2.
inline int numOutputsOf(const DecoderDialog& d) { return 1 + d.iterationOutput + d.parityOutput; }

inline DecoderRun runDecoder(const DecoderDialog& d, const LdpcTestCode& code, const std::vector<double>& llrs) {
    // Integer division drops a partial last frame: 7 LLRs with N = 3 give 2 steps.
    const int steps = static_cast<int>(llrs.size()) / code.N;
    auto model = decoderModel(d.literals(code), code.N, llrs, numOutputsOf(d));
    DecoderRun r;
    try {
        model->run(steps);
    } catch (const sim::BlockError& e) {
        // After a block error the outputs and work vectors stay empty and outputType stays -1, so
        // check errorId before reading them.
        r.errorId = e.id();
        r.errorText = e.text();
        return r;
    }
    sim::Block& dec = model->block("dec");
    for (int o = 0; o < dec.numOutputs(); ++o) r.outputs.push_back(model->block("out" + std::to_string(o)).sinkData().re);
    for (int i = 0; i < dec.numDWorks(); ++i) r.dworks.push_back(dec.dworkValues(i));
    r.outputType = dec.output(0).dataType;
    return r;
}
