/*
 * Takes a demodulator through a run in two ways and returns its results as doubles or error ids.
 * The direct path proposes types and dimensions, sizes and allocates storage, starts the block,
 * writes one interleaved complex frame, and reads the output through a conversion chosen by port
 * type; it stops at the first error. The model path builds a source, block and sink once, then
 * keeps them between steps, so state such as the previous symbol carries over until a reset.
 * Initialization must succeed before the first step.
 */
#include "dpsk_demod_harness.h"

#include <cstdint>
#include <cstdio>

#include "callbackbridge/host_services.h"
#include "libyx/literal.h"

namespace {

// Here n counts elements, not bytes. Each value is converted to double, which is exact for the
// integer types used, up to 32 bits.
template <class T>
std::vector<double> readAs(const void* data, std::size_t n) {
    const T* values = static_cast<const T*>(data);
    return std::vector<double>(values, values + n);
}

}  // namespace

std::vector<double> portValues(const sysobj::host::PortRecord& port) {
    const void* data = port.buffer.data();
    // A complex port holds two numbers per element, so a width of 4 gives 8 values.
    const std::size_t n = static_cast<std::size_t>(port.width()) * (port.complexity == 1 ? 2u : 1u);
    sysobj::host::DataTypeInfo info;
    // Registered types have ids outside the built-in codes below, so they are recognised by their
    // properties and read by storage size. The result is the stored integer, with no scaling
    // applied.
    if (sysobj::host::findDataType(port.dataType, info) && info.isFixpt && !info.isSigned) {
        switch (info.size) {
            case 1: return readAs<std::uint8_t>(data, n);
            case 2: return readAs<std::uint16_t>(data, n);
            default: return readAs<std::uint32_t>(data, n);
        }
    }
    switch (port.dataType) {
        case 0: return readAs<double>(data, n);
        case 1: return readAs<float>(data, n);
        case 2: return readAs<std::int8_t>(data, n);
        case 4: return readAs<std::int16_t>(data, n);
        case 5: return readAs<std::uint16_t>(data, n);
        case 6: return readAs<std::int32_t>(data, n);
        case 7: return readAs<std::uint32_t>(data, n);
        default: return readAs<std::uint8_t>(data, n);  // uint8, boolean, 8-bit fixed point
    }
}

namespace {

// Writes real and imaginary parts alternately. The buffer must already hold twice as many elements
// of T as there are samples; in runDirect the proposed dimensions guarantee that.
template <class T>
void fill(void* data, const std::vector<std::complex<double>>& samples) {
    T* x = static_cast<T*>(data);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        x[2 * i] = static_cast<T>(samples[i].real());
        x[2 * i + 1] = static_cast<T>(samples[i].imag());
    }
}

}  // namespace

DirectFrame runDirect(const DpskDemodParams& params, const std::vector<std::complex<double>>& samples, int inputType,
                      int proposedOutputType) {
    DirectFrame frame;
    DpskDemodBlock b(params);
    // Records the latest error id and tells the caller whether to stop. Since each return follows
    // a failure at once, frame.error holds the first error, or stays empty when all steps pass.
    const auto failed = [&](const std::string& error) {
        frame.error = error;
        return !error.empty();
    };
    if (failed(b.registerAndCheck())) return frame;
    b.beginPropagation();
    // The downstream proposal comes before the input's, so that an output left to inherit takes
    // this type and not the input's.
    if (proposedOutputType != -1 && failed(b.proposeOutputType(0, proposedOutputType))) return frame;
    if (failed(b.proposeInputType(0, inputType))) return frame;
    if (failed(b.proposeInputDims(0, {static_cast<int>(samples.size()), 1}))) return frame;
    if (failed(b.setWorkWidths())) return frame;
    // The port and work buffers depend on the sizes just settled, and mdlStart and the input fill
    // below both need them.
    b.allocate();
    if (failed(b.call("mdlStart")) || failed(b.call("mdlInitializeConditions"))) return frame;
    if (inputType == 1) {
        fill<float>(b.inputData<void>(0), samples);
    } else {
        fill<double>(b.inputData<void>(0), samples);
    }
    if (failed(b.outputs())) return frame;
    // The output is copied out before mdlTerminate is called.
    frame.out = portValues(b.output(0));
    frame.outputType = b.output(0).dataType;
    b.call("mdlTerminate");
    return frame;
}

DpskDemodRun::DpskDemodRun(const DpskDemodParams& params, const std::vector<std::complex<double>>& samples,
                           int frameSize, int dataType)
    : model_(std::make_unique<sim::Model>("model")) {
    sim::SourceSpec config;
    config.frameSize = frameSize;
    config.dataType = dataType;
    config.frameBased = true;
    config.complex = true;
    for (const auto& z : samples) {
        config.re.push_back(z.real());
        config.im.push_back(z.imag());
    }
    model_->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    // The order of the literals is the block's parameter order, so it must match the indices used
    // with set().
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    // The name "rx" is also how rx() and the tests' reset calls find the block.
    model_->addBlock("rx", "blkdiffrx", std::move(arrays));
    model_->addSink("snk");
    model_->connect("src", 0, "rx", 0);
    model_->connect("rx", 0, "snk", 0);
}

std::string initializeError(sim::Model& model) {
    try {
        // Block errors become ids that a test can compare; other exceptions pass through and fail
        // the test.
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::string DpskDemodRun::initialize() {
    return initializeError(*model_);
}

std::vector<double> DpskDemodRun::step() {
    model_->step();
    return rx().outputValues(0);
}
