/*
 * Runs one demodulator block through the host's callbacks using raw stored integers. The
 * constructor performs the whole setup and keeps the first error, so setupError must be empty
 * before step is called. Each step fills the input buffers and runs the outputs callback, after
 * which output converts the port's buffer to real values. The container size and scaling come from
 * the type each port ended up with, not from the ids requested.
 */
#include "fixpt_llr_harness.h"

#include <cmath>
#include <cstring>

#include "callbackbridge/host_services.h"

namespace {

sysobj::host::DataTypeInfo typeInfo(int id) {
    sysobj::host::DataTypeInfo info;
    sysobj::host::findDataType(id, info);
    return info;
}

}  // namespace

// Two's complement makes the low bytes enough for negative values too: -2 in a 2-byte container is
// FE FF. size must not exceed 8.
void putStored(void* data, std::size_t i, int size, std::int64_t v) {
    unsigned char bytes[8];
    std::memcpy(bytes, &v, sizeof bytes);  // little-endian low bytes
    std::memcpy(static_cast<unsigned char*>(data) + i * static_cast<std::size_t>(size), bytes,
                static_cast<std::size_t>(size));
}

FixptLlrDemod::FixptLlrDemod(const QamDemodParams& params, int inputType, int n, int varianceType,
                             int proposedOutputType, int loggingMode)
    : b_(params) {
    b_.settings().minMaxOverflowLogging = loggingMode;
    // Overwrites setupError_ at each stage, and the first failure returns, so the text left is
    // that failure's, or empty after a full setup.
    const auto failed = [&](const std::string& e) {
        setupError_ = e;
        return !e.empty();
    };
    if (failed(b_.registerAndCheck())) return;
    b_.beginPropagation();
    if (proposedOutputType != -1 && failed(b_.proposeOutputType(0, proposedOutputType))) return;
    if (failed(b_.proposeInputType(0, inputType))) return;
    if (varianceType != -1 && failed(b_.proposeInputType(1, varianceType))) return;
    if (failed(b_.proposeInputDims(0, {n, 1}))) return;
    if (failed(b_.setDefaultTypes())) return;
    if (failed(b_.setWorkWidths())) return;
    b_.allocate();
    // Nothing follows, so the result is not tested; the call still records a start error.
    failed(b_.call("mdlStart"));
}

FixptLlrDemod::~FixptLlrDemod() { b_.call("mdlTerminate"); }

// The buffer was allocated for the n symbols given at construction, so symbols must not hold more.
std::string FixptLlrDemod::step(const std::vector<StoredPoint>& symbols, std::int64_t storedVariance) {
    const int size = typeInfo(b_.input(0).dataType).size;
    void* in = b_.inputData<void>(0);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        putStored(in, 2 * i, size, symbols[i].re);
        putStored(in, 2 * i + 1, size, symbols[i].im);
    }
    // A block without a variance port ignores storedVariance; otherwise only element 0 is written.
    if (b_.record().inputs.size() > 1) {
        putStored(b_.inputData<void>(1), 0, typeInfo(b_.input(1).dataType).size, storedVariance);
    }
    return b_.outputs();
}

std::vector<double> FixptLlrDemod::output() const {
    const sysobj::host::PortRecord& port = b_.output(0);
    const sysobj::host::DataTypeInfo info = typeInfo(port.dataType);
    std::vector<double> out;
    for (int i = 0; i < port.width(); ++i) {
        std::int64_t v = 0;
        std::memcpy(&v, static_cast<const unsigned char*>(port.buffer.data()) + static_cast<std::size_t>(i) * static_cast<std::size_t>(info.size),
                    static_cast<std::size_t>(info.size < 8 ? info.size : 8));
        const int wl = info.wordLength < 64 ? info.wordLength : 64;
        // Sign-extends from wl bits: at 16 bits, FFFE xor 8000 is 7FFE, or 32766, and subtracting
        // 32768 gives -2. A 64-bit value already carries its sign.
        if (wl < 64) {
            const std::uint64_t sign = std::uint64_t{1} << (wl - 1);
            const std::uint64_t low = static_cast<std::uint64_t>(v) & ((sign << 1) - 1);
            v = static_cast<std::int64_t>(low ^ sign) - static_cast<std::int64_t>(sign);
        }
        // Removes the binary scaling: stored -2 with 6 fraction bits becomes -0.03125.
        out.push_back(std::ldexp(static_cast<double>(v), -info.fracLength));
    }
    return out;
}

int FixptLlrDemod::outputWordLength() const { return typeInfo(b_.output(0).dataType).wordLength; }
int FixptLlrDemod::outputFracLength() const { return typeInfo(b_.output(0).dataType).fracLength; }
