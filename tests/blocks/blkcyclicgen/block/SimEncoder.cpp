/*
 * Builds a small model for one run, with a message source feeding the encoder and, for the round
 * trip, the decoder behind it, then copies what the sinks recorded into the result. Parameters
 * reach the blocks as literals, so the settings object alone describes the encoder. A block error
 * becomes an id in the result, while other exceptions pass through to the caller.
 */
#include "SimEncoder.h"

#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// The source is named "msg", and both callers' connections rely on that name.
sim::Model& withSource(sim::Model& model, const std::vector<double>& messages, int dataType, int frame,
                       double offset) {
    sim::SourceSpec source;
    source.re = messages;
    source.dataType = dataType;
    source.frameSize = frame;
    source.frameBased = true;
    source.offset = offset;
    model.addSource("msg", source);
    return model;
}

}  // namespace

EncoderRun runSimEncoder(const EncoderSettings& settings, const std::vector<double>& messages, int dataType, int frame,
                         int steps, double offset) {
    sim::Model model("encoder");
    withSource(model, messages, dataType, frame, offset);
    model.addBlock("enc", "blkcyclicgen", sim::literalParams(settings.literals()));
    model.addSink("cw");
    model.connect("msg", 0, "enc", 0);
    model.connect("enc", 0, "cw", 0);
    EncoderRun r;
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        r.errorId = e.id();
    }
    // Read after the catch on purpose: the steps completed before an error stay in the result, and
    // a test counts them.
    r.codewords = model.block("cw").sinkData().re;
    return r;
}

EncoderRun runSimRoundTrip(const EncoderSettings& settings, const std::vector<std::string>& decoder,
                           const std::vector<double>& messages, int dataType, int frame, int steps) {
    sim::Model model("roundtrip");
    withSource(model, messages, dataType, frame, 0.0);
    model.addBlock("enc", "blkcyclicgen", sim::literalParams(settings.literals()));
    model.addBlock("dec", "blkcyclicdec", sim::literalParams(decoder));
    model.addSink("out");
    model.addSink("cnt");
    model.connect("msg", 0, "enc", 0);
    model.connect("enc", 0, "dec", 0);
    model.connect("dec", 0, "out", 0);
    // The decoder's port 1 carries its error count, port 0 the messages.
    model.connect("dec", 1, "cnt", 0);
    EncoderRun r;
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        r.errorId = e.id();
    }
    r.messages = model.block("out").sinkData().re;
    r.counts = model.block("cnt").sinkData().re;
    return r;
}
