/*
 * Runs the modulator for the tests in two ways: alone through its callbacks, or in a model that
 * feeds the demodulator. DirectMod's constructor takes the block as far as its initial conditions
 * and stops at the first error; after that, a step writes one frame and computes the outputs, and
 * the readers return the samples and the stored phase. DpskChainRun builds its model in the
 * constructor, and initialize has to come before the first step. Tests give their input as doubles
 * in both cases.
 */
#include "dpsk_mod_harness.h"

#include <cstdint>

#include "libyx/literal.h"

namespace {

template <class T>
void writeAs(void* data, const std::vector<double>& values) {
    // The buffer needs room for all the values, as no size is checked here. Each value must also
    // fit T once its fraction is cut off, because the language leaves an out-of-range conversion
    // to an integer undefined.
    T* out = static_cast<T*>(data);
    for (std::size_t i = 0; i < values.size(); ++i) {
        out[i] = static_cast<T>(values[i]);
    }
}

}  // namespace

void writeAsType(void* data, int typeId, const std::vector<double>& values) {
    switch (typeId) {
        case 0: writeAs<double>(data, values); break;
        case 1: writeAs<float>(data, values); break;
        case 2: writeAs<std::int8_t>(data, values); break;
        case 4: writeAs<std::int16_t>(data, values); break;
        case 5: writeAs<std::uint16_t>(data, values); break;
        case 6: writeAs<std::int32_t>(data, values); break;
        case 7: writeAs<std::uint32_t>(data, values); break;
        // Any id not listed also ends up here and is written as single bytes.
        default: writeAs<std::uint8_t>(data, values); break;  // uint8, boolean
    }
}

DirectMod::DirectMod(const DpskModParams& params, int inputType, int width) : b_(params), inputType_(inputType) {
    // Stores the message and tells whether to stop. An empty message means success, so setupError_
    // is empty after a complete setup.
    const auto failed = [&](const std::string& error) {
        setupError_ = error;
        return !error.empty();
    };
    // The order matters: the input type and dimensions have to be settled before the work widths
    // are set, and the buffers allocated before the start callback runs.
    if (failed(b_.registerAndCheck())) return;
    b_.beginPropagation();
    if (failed(b_.proposeInputType(0, inputType))) return;
    if (failed(b_.proposeInputDims(0, {width, 1}))) return;
    if (failed(b_.setWorkWidths())) return;
    b_.allocate();
    if (failed(b_.call("mdlStart"))) return;
    failed(b_.call("mdlInitializeConditions"));
}

DirectMod::~DirectMod() {
    // Runs even when the setup stopped early, so terminate must also work on a block that was
    // never started.
    b_.call("mdlTerminate");
}

std::string DirectMod::step(const std::vector<double>& input) {
    writeAsType(b_.inputData<void>(0), inputType_, input);
    return b_.outputs();
}

std::vector<std::complex<double>> DirectMod::output() const {
    const std::vector<double> v = portValues(b_.output(0));
    std::vector<std::complex<double>> out;
    // Port values come as real and imaginary parts in turn, so 10 values make 5 samples. Testing i
    // + 1 keeps the loop from reading past the end, also for an empty port.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        out.emplace_back(v[i], v[i + 1]);
    }
    return out;
}

double DirectMod::prevPhase() const {
    const auto& d = b_.dwork(0);
    // The work vector has the precision of the output, so its type decides how the bytes are read;
    // float to double is exact.
    if (d.dataType == 1) {
        return static_cast<double>(*static_cast<const float*>(d.buffer.data()));
    }
    return *static_cast<const double*>(d.buffer.data());
}

DpskChainRun::DpskChainRun(const DpskModParams& tx, const DpskDemodParams& rx, const std::vector<double>& input,
                           int frameSize, int dataType)
    : model_(std::make_unique<sim::Model>("model")) {
    sim::SourceSpec config;
    config.frameSize = frameSize;
    config.dataType = dataType;
    config.frameBased = true;
    // Holds the frames of all steps one after another; the source hands out frameSize elements per
    // step.
    config.re = input;
    model_->addSource("src", config);
    std::vector<sim::ArrayPtr> txParams;
    // The literals go in by position, so their order in p must be the order of the block's dialog
    // parameters.
    for (const std::string& literal : tx.p) txParams.emplace_back(yx::parseLiteral(literal));
    std::vector<sim::ArrayPtr> rxParams;
    for (const std::string& literal : rx.p) rxParams.emplace_back(yx::parseLiteral(literal));
    model_->addBlock("tx", "blkdifftx", std::move(txParams));
    model_->addBlock("rx", "blkdiffrx", std::move(rxParams));
    model_->addSink("snk");
    model_->connect("src", 0, "tx", 0);
    model_->connect("tx", 0, "rx", 0);
    model_->connect("rx", 0, "snk", 0);
}

std::string DpskChainRun::initialize() {
    return initializeError(*model_);
}

// Returns only the demodulator's output for this step; a caller that wants the whole stream has to
// append the frames itself.
std::vector<double> DpskChainRun::step() {
    model_->step();
    return model_->block("rx").outputValues(0);
}
