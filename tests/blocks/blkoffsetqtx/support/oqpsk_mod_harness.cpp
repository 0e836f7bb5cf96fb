/*
 * Feeds numbers to the OQPSK modulator and gathers what comes out, either by calling its callbacks
 * directly or by running it in a model. The direct route does all its setup in the constructor and
 * keeps the first error, which has to be looked at before any step is run; each step then fills
 * the input buffer, and the output is read back from the port. The model route builds a chain from
 * source to sink, with the demodulator in between on request, and returns an error id or the
 * collected data. Expected samples are computed apart from the block, from the constellation
 * angles.
 */
#include "oqpsk_mod_harness.h"

#include <cmath>
#include <cstdint>

#include "sim/model_file.h"

namespace {

// The buffer must have room for all the values, as its size is not known here. For integer types a
// fraction is cut towards zero, and a value has to lie within the range of T, since the conversion
// is undefined otherwise.
template <class T>
void writeAs(void* data, const std::vector<double>& values) {
    T* out = static_cast<T*>(data);
    for (std::size_t i = 0; i < values.size(); ++i) {
        out[i] = static_cast<T>(values[i]);
    }
}

}  // namespace

void writeInputAs(void* data, int typeId, const std::vector<double>& values) {
    switch (typeId) {
        case 0: writeAs<double>(data, values); break;
        case 1: writeAs<float>(data, values); break;
        case 2: writeAs<std::int8_t>(data, values); break;
        case 4: writeAs<std::int16_t>(data, values); break;
        case 5: writeAs<std::uint16_t>(data, values); break;
        case 6: writeAs<std::int32_t>(data, values); break;
        case 7: writeAs<std::uint32_t>(data, values); break;
        default: writeAs<std::uint8_t>(data, values); break;  // uint8, boolean, ufix1, ufix2
    }
}

DirectOqpskMod::DirectOqpskMod(const OqpskModParams& params, int inputType, int width)
    : b_(params), inputType_(inputType) {
    // Stores every result, so an empty one overwrites the last; a real error stays because the
    // constructor returns right after it.
    const auto failed = [&](const std::string& error) {
        setupError_ = error;
        return !error.empty();
    };
    if (failed(b_.registerAndCheck())) return;
    b_.beginPropagation();
    if (failed(b_.proposeInputType(0, inputType))) return;
    if (failed(b_.proposeInputDims(0, {width, 1}))) return;
    if (failed(b_.setDefaultTypes())) return;
    if (failed(b_.setWorkWidths())) return;
    b_.allocate();
    if (failed(b_.call("mdlStart"))) return;
    failed(b_.call("mdlInitializeConditions"));
}

// Runs after a setup that stopped early too, so the block may be terminated without having been
// started.
DirectOqpskMod::~DirectOqpskMod() {
    b_.call("mdlTerminate");
}

std::string DirectOqpskMod::step(const std::vector<double>& input) {
    writeInputAs(b_.inputData<void>(0), inputType_, input);
    return b_.outputs();
}

std::vector<std::complex<double>> DirectOqpskMod::output() const {
    // Read as pairs of doubles, real part first: sample 1 is v[2] and v[3]. The block must
    // therefore have a complex double output.
    const auto* v = static_cast<const double*>(b_.output(0).buffer.data());
    std::vector<std::complex<double>> out;
    for (int i = 0; i < b_.output(0).width(); ++i) {
        out.emplace_back(v[2 * i], v[2 * i + 1]);
    }
    return out;
}

OqpskModRunResult runOqpskMod(const OqpskModParams& tx, const OqpskModRunSpec& setup, int steps) {
    OqpskModRunResult result;
    sim::Model model("model");
    model.settings().solverMode = setup.solverMode;
    sim::SourceSpec source;
    source.frameSize = setup.frameSize;
    source.frameBased = setup.frameBased;
    source.dataType = setup.dataType;
    source.re = setup.input;
    model.addSource("src", source);
    model.addBlock("tx", "blkoffsetqtx", sim::literalParams(tx.list()));
    model.addSink("snk");
    model.connect("src", 0, "tx", 0);
    if (setup.demod) {
        model.addBlock("rx", "blkoffsetqrx", sim::literalParams(setup.demod->list()));
        model.connect("tx", 0, "rx", 0);
        model.connect("rx", 0, "snk", 0);
    } else {
        model.connect("tx", 0, "snk", 0);
    }
    // Block errors from both initialization and the run end up as an id with no samples. Other
    // exceptions go on to the test.
    try {
        model.initialize();
        model.run(steps);
    } catch (const sim::BlockError& e) {
        result.error = e.id();
        return result;
    }
    const sim::SinkData& data = model.block("snk").sinkData();
    if (setup.demod) {
        result.values = data.re;
    } else {
        for (std::size_t i = 0; i < data.re.size(); ++i) {
            // A sink that collected no imaginary parts gives samples with imaginary part 0.
            result.samples.emplace_back(data.re[i], data.im.empty() ? 0.0 : data.im[i]);
        }
    }
    return result;
}

// The symbol must be 0 to 3, as it indexes the table. Its high bit sets the sign of the real part
// and its low bit that of the imaginary part at offset 0: symbol 1 is at 7pi/4, about 0.707 -
// 0.707i. Neighbouring points thus differ in one bit.
std::complex<double> oqpskPoint(int symbol, double phi) {
    constexpr double kPi = 3.141592653589793;
    const double angles[4] = {kPi / 4, 7 * kPi / 4, 3 * kPi / 4, 5 * kPi / 4};
    const double a = phi + angles[symbol];
    return {std::cos(a), std::sin(a)};
}
