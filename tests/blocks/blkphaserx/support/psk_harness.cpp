/*
 * Builds and runs the demodulator under test in two ways and reduces both to the same result: an
 * error id, the output values and the output type code. The model path places the block between a
 * source and a sink, initializes the model and takes one step. The direct path plays the host
 * itself, calling the block's callbacks in the host's order and copying samples in and out of the
 * port buffers. Both stop at the first error and then leave the values empty and the type at -1.
 */
#include "psk_harness.h"

#include <cstdint>
#include <cstdio>

#include "libyx/literal.h"
#include "libyx/yx.h"

std::unique_ptr<sim::Model> buildPskModel(const PskParams& params, const PskSource& source) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec config;
    config.frameSize = source.frameSize;
    config.dataType = source.dataType;
    config.frameBased = !source.oneDimensional;
    config.complex = true;
    config.variableFrameSizes = source.variableSizes;
    config.re = source.re;
    config.im = source.im;
    // The samples repeat only when some are given; an empty list leaves the source without a
    // cycle.
    config.cyclic = !source.re.empty();
    model->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    // The parsed arrays pass to the block in parameter order, so position i in the list is dialog
    // parameter i.
    model->addBlock("psk", "blkphaserx", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "psk", 0);
    model->connect("psk", 0, "snk", 0);
    return model;
}

std::string initializeError(sim::Model& model) {
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

PskFrame runOneFrame(const PskParams& params, const PskSource& source) {
    PskFrame frame;
    auto model = buildPskModel(params, source);
    frame.error = initializeError(*model);
    if (!frame.error.empty()) {
        return frame;
    }
    // A step is taken only after a successful initialization, because the output buffer and its
    // type are settled there.
    model->step();
    frame.out = model->block("psk").outputValues(0);
    frame.outputType = model->block("psk").output(0).dataType;
    return frame;
}

namespace {

template <class T>
void readAs(const void* data, int n, std::vector<double>& out) {
    // T must match the port's type code, since the buffer is untyped and its bytes are read as n
    // values of T.
    const T* values = static_cast<const T*>(data);
    out.assign(values, values + n);
}

std::vector<double> outputAsDoubles(const sysobj::host::PortRecord& port) {
    std::vector<double> out;
    const void* data = port.buffer.data();
    const int n = port.width();
    switch (port.dataType) {
        case 0: readAs<double>(data, n, out); break;
        case 1: readAs<float>(data, n, out); break;
        case 2: readAs<std::int8_t>(data, n, out); break;
        case 4: readAs<std::int16_t>(data, n, out); break;
        case 5: readAs<std::uint16_t>(data, n, out); break;
        case 6: readAs<std::int32_t>(data, n, out); break;
        case 7: readAs<std::uint32_t>(data, n, out); break;
        default: readAs<std::uint8_t>(data, n, out); break;  // uint8, boolean
    }
    return out;
}

// Complex samples lie interleaved: sample 1 goes to x[2] (real) and x[3] (imaginary). The buffer
// must hold two values of T per sample, and im must be at least as long as re.
template <class T>
void fillInput(void* data, const PskSource& source) {
    T* x = static_cast<T*>(data);
    for (std::size_t i = 0; i < source.re.size(); ++i) {
        x[2 * i] = static_cast<T>(source.re[i]);
        x[2 * i + 1] = static_cast<T>(source.im[i]);
    }
}

}  // namespace

PskFrame runFrameDirect(const PskParams& params, const PskSource& source) {
    PskFrame frame;
    PskBlock b(params);
    // Stores the id of the latest callback and tells whether to stop, so the early returns below
    // hand back a frame that already carries its error.
    const auto failed = [&](const std::string& error) {
        frame.error = error;
        return !error.empty();
    };
    if (failed(b.registerAndCheck())) return frame;
    b.beginPropagation();
    if (failed(b.proposeInputType(0, source.dataType))) return frame;
    if (failed(b.proposeInputDims(0, {source.frameSize, 1}))) return frame;
    // The short circuit keeps the first error: the dimensions mode is not proposed once the frame
    // setting has been refused.
    if (failed(b.proposeFrame(0, 1)) || failed(b.proposeDimsMode(0, FIXED_DIMS_MODE))) return frame;
    if (failed(b.setWorkWidths())) return frame;
    // Buffers can be allocated only when propagation and the work widths have fixed the sizes. The
    // start callback and the input pointers below need them.
    b.allocate();
    if (failed(b.call("mdlStart"))) return frame;
    if (source.dataType == 1) {
        fillInput<float>(b.inputData<void>(0), source);
    } else {
        fillInput<double>(b.inputData<void>(0), source);
    }
    if (failed(b.outputs())) return frame;
    frame.out = outputAsDoubles(b.output(0));
    frame.outputType = b.output(0).dataType;
    b.call("mdlTerminate");
    return frame;
}
