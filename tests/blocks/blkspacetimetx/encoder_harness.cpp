/*
 * Builds encoder set-ups for the tests and turns refusals into identifiers they can compare. One
 * path wires a source, the encoder and a sink into a simulator model and runs it; the other takes
 * a bare block through its callbacks up to the point where input samples can be written. On both,
 * an empty error string means success.
 */
#include "encoder_harness.h"

#include "libyx/literal.h"

EncoderParams codeParams(int numTx, double rate) {
    EncoderParams p;
    // Popup entries count from 1: two antennas give "1", four give "3".
    p.numTx = std::to_string(numTx - 1);
    p.rate = rate == 0.5 ? "2" : "1";
    return p;
}

std::unique_ptr<sim::Model> encoderModel(const EncoderParams& p, sim::SourceSpec source) {
    auto model = std::make_unique<sim::Model>("model");
    // The spec is a by-value copy, so forcing complex leaves the caller's own unchanged.
    source.complex = true;
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : p.literals()) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("enc", "blkspacetimetx", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "enc", 0);
    model->connect("enc", 0, "snk", 0);
    return model;
}

EncoderRun runEncoderModel(const EncoderParams& p, const sim::SourceSpec& source, int steps) {
    EncoderRun run;
    auto model = encoderModel(p, source);
    try {
        model->initialize();
        model->run(steps);
    } catch (const sim::BlockError& e) {
        // Only the identifier is kept; the other fields stay at their defaults, outType at -1.
        run.error = e.id();
        return run;
    }
    const sim::Block& enc = model->block("enc");
    run.outDims = enc.output(0).dims;
    run.curDims = enc.currentOutputDims(0);
    run.outType = enc.output(0).dataType;
    run.out = enc.outputValues(0);
    return run;
}

sim::SourceSpec complexSource(std::vector<int> dims, std::vector<double> re, std::vector<double> im, int type) {
    sim::SourceSpec s;
    s.complex = true;
    s.dataType = type;
    s.frameBased = true;
    int n = 1;
    for (int d : dims) n *= d;
    // The frame size is the product of the dimensions, so {2, 3} gives 6.
    s.frameSize = n;
    s.dims = std::move(dims);
    s.re = std::move(re);
    s.im = std::move(im);
    return s;
}

std::string prepareDirect(EncoderBlock& b, const std::vector<int>& inDims, int type) {
    std::string e = b.registerAndCheck();
    if (!e.empty()) return e;
    b.beginPropagation();
    e = b.proposeInputType(0, type);
    // The first refusal skips every later callback and is what the caller receives.
    if (e.empty()) e = b.proposeInputNumDims(0, inDims);
    if (e.empty()) e = b.proposeInputDims(0, inDims);
    if (e.empty()) e = b.proposeFrame(0, 1);
    if (e.empty()) e = b.proposeDimsMode(0, FIXED_DIMS_MODE);
    if (e.empty()) e = b.proposeInputComplexity(0, 1);
    if (e.empty()) e = b.call("mdlInitializeSampleTimes");
    if (e.empty()) e = b.setWorkWidths();
    if (!e.empty()) return e;
    b.allocate();
    return b.call("mdlStart");
}
