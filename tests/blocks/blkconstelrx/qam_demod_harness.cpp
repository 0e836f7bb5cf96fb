/*
 * Runs the demodulator block on given symbols and hands its output back as doubles. runDirect
 * plays the engine itself, calling a QamDemodBlock's callbacks in the order registration,
 * propagation, work widths, allocation, start, output, terminate. runVariableSize instead builds a
 * source, block and sink model and steps it once per frame. Both take their dialog literals from
 * QamDemodParams, and both report a failure as an error id beside whatever output they have so
 * far.
 */
#include "qam_demod_harness.h"

#include <cstdint>
#include <cstdio>

#include "callbackbridge/host_services.h"
#include "exact_literal.h"
#include "libyx/literal.h"
#include "sim/model.h"

using cbtest::exactLiteral;

namespace {

// The buffer must hold at least n elements of T. Each type used here, up to 32-bit integers,
// converts to double without loss.
template <class T>
std::vector<double> readAs(const void* data, std::size_t n) {
    const T* values = static_cast<const T*>(data);
    return std::vector<double>(values, values + n);
}

// Writes real and imaginary parts interleaved, so sample 1 lands in x[2] and x[3]; the buffer
// needs room for twice samples.size() elements.
template <class T>
void fill(void* data, const std::vector<std::complex<double>>& samples) {
    T* x = static_cast<T*>(data);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        x[2 * i] = static_cast<T>(samples[i].real());
        x[2 * i + 1] = static_cast<T>(samples[i].imag());
    }
}

// Type id 1 is single and any other id is written as double, so this suits input types 0 and 1.
void fillInput(QamDemodBlock& b, int inputType, const std::vector<std::complex<double>>& samples) {
    if (inputType == 1) {
        fill<float>(b.inputData<void>(0), samples);
    } else {
        fill<double>(b.inputData<void>(0), samples);
    }
}

}  // namespace

// Replaces both halves of the constellation together, which keeps their lengths equal. Points 1
// and 1i give two entries in each literal.
QamDemodParams& QamDemodParams::points(const std::vector<std::complex<double>>& c) {
    std::string re = "[", im = "[";
    for (const auto& z : c) {
        re += exactLiteral(z.real()) + " ";
        im += exactLiteral(z.imag()) + " ";
    }
    p[0] = re + "]";
    p[1] = im + "]";
    return *this;
}

std::vector<double> portValues(const sysobj::host::PortRecord& port) {
    const void* data = port.buffer.data();
    const std::size_t n = static_cast<std::size_t>(port.width());
    sysobj::host::DataTypeInfo info;
    // Registered unsigned fixed-point types are looked up first and read by storage size. The
    // result is the stored integers, with no fraction length applied.
    if (sysobj::host::findDataType(port.dataType, info) && info.isFixpt && !info.isSigned) {
        switch (info.size) {
            case 1: return readAs<std::uint8_t>(data, n);
            case 2: return readAs<std::uint16_t>(data, n);
            default: return readAs<std::uint32_t>(data, n);
        }
    }
    // Built-in type ids; uint8 (3) and boolean (8) share the default branch.
    switch (port.dataType) {
        case 0: return readAs<double>(data, n);
        case 1: return readAs<float>(data, n);
        case 2: return readAs<std::int8_t>(data, n);
        case 4: return readAs<std::int16_t>(data, n);
        case 5: return readAs<std::uint16_t>(data, n);
        case 6: return readAs<std::int32_t>(data, n);
        case 7: return readAs<std::uint32_t>(data, n);
        default: return readAs<std::uint8_t>(data, n);
    }
}

DirectFrame runDirect(const QamDemodParams& params, const std::vector<std::complex<double>>& symbols,
                      const FrameOptions& options) {
    DirectFrame frame;
    QamDemodBlock b(params);
    b.settings().minMaxOverflowLogging = options.loggingMode;
    // Stores every callback result, so frame.error ends up as the first failure, or empty when all
    // steps pass.
    const auto failed = [&](const std::string& error) {
        frame.error = error;
        return !error.empty();
    };
    if (failed(b.registerAndCheck())) return frame;
    b.beginPropagation();
    // The downstream proposal goes in before the input type; -1 skips it through the
    // short-circuit.
    if (options.proposedOutputType != -1 && failed(b.proposeOutputType(0, options.proposedOutputType))) return frame;
    if (failed(b.proposeInputType(0, options.inputType))) return frame;
    if (failed(b.proposeInputDims(0, {static_cast<int>(symbols.size()), 1}))) return frame;
    if (failed(b.setWorkWidths())) return frame;
    // Buffers are sized from the propagated dimensions, so this must follow them and precede
    // filling the input.
    b.allocate();
    if (failed(b.call("mdlStart"))) return frame;
    fillInput(b, options.inputType, symbols);
    if (failed(b.outputs())) return frame;
    // Copied out before terminate, so the frame doesn't depend on the block's buffers.
    frame.out = portValues(b.output(0));
    frame.outputType = b.output(0).dataType;
    b.call("mdlTerminate");
    return frame;
}

std::vector<std::vector<double>> runVariableSize(const QamDemodParams& params, int maxRows,
                                                 const std::vector<std::vector<std::complex<double>>>& frames,
                                                 std::string* error) {
    sim::SourceSpec src;
    src.frameSize = maxRows;
    src.frameBased = true;
    src.complex = true;
    // Frames are laid end to end and told apart only by their sizes: lengths 2 and 3 give sizes
    // {2, 3} and five samples.
    for (const auto& f : frames) {
        src.variableFrameSizes.push_back(static_cast<int>(f.size()));
        for (const auto& z : f) {
            src.re.push_back(z.real());
            src.im.push_back(z.imag());
        }
    }
    sim::Model model("model");
    model.addSource("src", src);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model.addBlock("rx", "blkconstelrx", std::move(arrays));
    model.addSink("snk");
    model.connect("src", 0, "rx", 0);
    model.connect("rx", 0, "snk", 0);
    std::vector<std::vector<double>> outs;
    try {
        model.initialize();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            model.step();
            sim::Block& rx = model.block("rx");
            std::vector<double> all = rx.outputValues(0);
            // The current dimensions, not maxRows, decide how many values belong to this frame:
            // dimensions {2, 1} keep the first 2.
            int n = 1;
            for (int d : rx.currentOutputDims(0)) n *= d;
            all.resize(static_cast<std::size_t>(n));
            outs.push_back(all);
        }
    } catch (const sim::BlockError& e) {
        *error = e.id();
    }
    return outs;
}
