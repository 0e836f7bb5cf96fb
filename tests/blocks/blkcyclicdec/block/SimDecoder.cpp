/*
 * Runs the decoder block inside a simulated model and prepares noisy codewords for it. transmit
 * turns one encoded message into received symbols and erasure flags; a caller can join several of
 * these into the sample vectors that runSimDecoder feeds to the block. A block error becomes an
 * identifier in the result instead of an exception.
 */
#include "SimDecoder.h"

#include <algorithm>
#include <numeric>

#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

SimResult runSimDecoder(const DecoderSettings& settings, const SimInput& symbols, const SimInput* flags, int frame,
                        int steps) {
    sim::Model model("decoder");
    const auto addSource = [&](const std::string& name, const SimInput& in) {
        sim::SourceSpec source;
        source.re = in.samples;
        source.dataType = in.dataType;
        source.frameSize = frame;
        source.frameBased = true;
        model.addSource(name, source);
    };
    addSource("rx", symbols);
    if (flags != nullptr) addSource("erased", *flags);
    model.addBlock("dec", "blkcyclicdec", sim::literalParams(settings.literals()));
    model.addSink("msg");
    model.connect("rx", 0, "dec", 0);
    if (flags != nullptr) model.connect("erased", 0, "dec", 1);
    model.connect("dec", 0, "msg", 0);
    // Parameter 10 switches the count output on. Without it the block has no output 1 to connect,
    // and counts stays empty.
    const bool counts = settings.p[10] != "0";
    if (counts) {
        model.addSink("cnt");
        model.connect("dec", 1, "cnt", 0);
    }
    SimResult r;
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        r.errorId = e.id();
    }
    r.messages = model.block("msg").sinkData().re;
    if (counts) r.counts = model.block("cnt").sinkData().re;
    return r;
}

Transmission transmit(const std::vector<int>& message, const std::vector<int>& codeword, int errors, int erasures,
                      int symbolMax, std::mt19937& rng) {
    Transmission t;
    t.message = message;
    t.received = codeword;
    t.flags.assign(codeword.size(), 0);
    std::vector<int> positions(codeword.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Shuffled positions are distinct, so errors and erasures can't meet on one symbol. errors +
    // erasures must not exceed the codeword length.
    std::shuffle(positions.begin(), positions.end(), rng);
    for (int i = 0; i < errors; ++i) {
        auto& v = t.received[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])];
        // The mask lies in 1 to symbolMax; for bits it is 1, a flip.
        v ^= 1 + static_cast<int>(rng() % static_cast<unsigned>(symbolMax));  // a nonzero error
    }
    for (int i = errors; i < errors + erasures; ++i) {
        const auto at = static_cast<std::size_t>(positions[static_cast<std::size_t>(i)]);
        t.flags[at] = 1;
        // The random value may equal the one sent, so an erased symbol isn't necessarily wrong.
        t.received[at] = static_cast<int>(rng() % static_cast<unsigned>(symbolMax + 1));
    }
    t.errors = errors;
    return t;
}
