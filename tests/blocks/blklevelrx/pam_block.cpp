/*
 * Takes one vector of complex samples through the demodulator block and hands its output back as
 * doubles. runPamFrame creates a PamBlock, lets propagate() settle the port attributes, then sets
 * the work widths, allocates, starts the block, fills the input buffer and computes one step. Each
 * stage builds on the one before, so the first error string ends the run and is returned in the
 * frame.
 */
#include "pam_block.h"

#include <cstdint>
#include <cstdio>

#include "callbackbridge/host_services.h"

std::string PamBlock::propagate(int inputType, int rows) {
    std::string error = registerAndCheck();
    if (!error.empty()) return error;
    beginPropagation();
    if (!(error = proposeInputType(0, inputType)).empty()) return error;
    if (!(error = proposeInputDims(0, {rows, 1})).empty()) return error;
    if (!(error = proposeFrame(0, 1)).empty()) return error;
    // A data type of -1 means the proposals so far have left the output type open; the defaults
    // are asked for only in that case.
    if (output(0).dataType == -1 && !(error = setDefaultTypes()).empty()) return error;
    return proposeDimsMode(0, FIXED_DIMS_MODE);
}

namespace {

template <class T>
void readAs(const void* data, int n, std::vector<double>& out) {
    const T* values = static_cast<const T*>(data);
    out.assign(values, values + n);
}

}  // namespace

std::vector<double> outputValues(const sysobj::host::PortRecord& port) {
    std::vector<double> out;
    const void* data = port.buffer.data();
    const int n = port.width();
    int id = port.dataType;
    sysobj::host::DataTypeInfo info;
    // The container size picks the reader: 2 bytes become id 5, read as uint16, and sizes other
    // than 1 and 2 are read as uint32.
    if (id > 8 && sysobj::host::findDataType(id, info)) {
        // a fixed-point output: its unsigned container
        id = info.size == 1 ? 3 : (info.size == 2 ? 5 : 7);
    }
    switch (id) {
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

namespace {

template <class R>
void fill(void* data, const std::vector<double>& re, const std::vector<double>& im) {
    R* x = static_cast<R*>(data);
    // Real and imaginary parts are interleaved, and a short im is padded with zeros: re {1, 2}
    // with im {3} is stored as 1, 3, 2, 0.
    for (std::size_t i = 0; i < re.size(); ++i) {
        x[2 * i] = static_cast<R>(re[i]);
        x[2 * i + 1] = static_cast<R>(i < im.size() ? im[i] : 0.0);
    }
}

}  // namespace

PamFrame runPamFrame(const PamDialog& d, const std::vector<double>& re, const std::vector<double>& im,
                     int inputType) {
    PamFrame frame;
    PamBlock b(d);
    const auto failed = [&](const std::string& error) {
        frame.error = error;
        return !error.empty();
    };
    if (failed(b.propagate(inputType, static_cast<int>(re.size())))) return frame;
    if (failed(b.setWorkWidths())) return frame;
    b.allocate();
    if (failed(b.call("mdlStart"))) return frame;
    if (inputType == 1) {
        fill<float>(b.inputData<void>(0), re, im);
    } else {
        fill<double>(b.inputData<void>(0), re, im);
    }
    if (failed(b.outputs())) return frame;
    frame.out = outputValues(b.output(0));
    frame.outputType = b.output(0).dataType;
    b.call("mdlTerminate");
    return frame;
}
