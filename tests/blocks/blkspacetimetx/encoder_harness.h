// Drives the OSTBC encoder: EncoderBlock calls its exported callbacks one by
// one; runEncoderModel puts it between a complex source and a sink in the
// simulator; encodeDirect runs one frame of raw samples through the
// callbacks alone, for bit-level checks.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "callbackbridge/types.h"
#include "sim/model.h"

// Dialog popups by meaning: numTx 2, 3 or 4 and rate 0.75 or 0.5 (ignored
// for two antennas); rounding entry 1..7, overflow entry 1 (wrap) or 2.
struct EncoderParams {
    std::string numTx = "1";
    std::string rate = "1";
    std::string rounding = "1";
    std::string overflow = "1";
    std::vector<std::string> literals() const { return {numTx, rate, rounding, overflow}; }
};
EncoderParams codeParams(int numTx, double rate);

class EncoderBlock : public cbtest::CallbackHarness {
public:
    explicit EncoderBlock(const EncoderParams& p = {}) : CallbackHarness("blkspacetimetx", p.literals()) {}
};

// A model: complex source (its spec as given, complex forced) -> encoder ->
// sink. The result of initialize and some steps.
struct EncoderRun {
    std::string error;          // "" on success
    std::vector<int> outDims;   // compiled output dimensions
    std::vector<int> curDims;   // current output dimensions after the last step
    int outType = -1;
    std::vector<double> out;    // last step's output, interleaved re, im
};
std::unique_ptr<sim::Model> encoderModel(const EncoderParams& p, sim::SourceSpec source);
EncoderRun runEncoderModel(const EncoderParams& p, const sim::SourceSpec& source, int steps = 1);

// A source of explicit dimensions whose single frame holds re[k] + i im[k].
sim::SourceSpec complexSource(std::vector<int> dims, std::vector<double> re, std::vector<double> im, int type = 0);

// One frame of complex samples C (creal_T or creal32_T) of the given input
// dimensions, fixed size, through the encoder's callbacks; the output
// samples (empty and error set on failure).
template <class C>
struct DirectFrame {
    std::string error;
    std::vector<int> outDims;
    std::vector<C> out;
};
std::string prepareDirect(EncoderBlock& b, const std::vector<int>& inDims, int type);
template <class C>
DirectFrame<C> encodeDirect(const EncoderParams& p, const std::vector<int>& inDims, const std::vector<C>& symbols) {
    DirectFrame<C> frame;
    EncoderBlock b(p);
    frame.error = prepareDirect(b, inDims, sizeof(C) == sizeof(creal_T) ? 0 : 1);
    if (!frame.error.empty()) return frame;
    std::memcpy(b.inputData<void>(0), symbols.data(), symbols.size() * sizeof(C));
    frame.error = b.outputs();
    if (!frame.error.empty()) return frame;
    frame.outDims = b.output(0).dims;
    const C* y = b.outputData<C>(0);
    frame.out.assign(y, y + b.output(0).width());
    frame.error = b.call("mdlTerminate");
    return frame;
}
