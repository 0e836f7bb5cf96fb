// Drives the general QAM demodulator through its exported callbacks: one
// frame from registration to terminate, with a chosen input type, size and
// dimensions mode, and an optional output type proposed from downstream.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "callback_harness.h"

// Dialog parameters as host-array literals, by index. The defaults: QPSK
// points 0..3 at 1, 1i, -1, -1i; integer output, hard decision, output type
// from the input; fixed-point settings valid.
struct QamDemodParams {
    std::array<std::string, 36> p = {
        "[1 0 -1 0]", "[0 1 0 -1]", "2", "1", "1", "1", "1", "1", "1", "1",
        "1", "16", "1", "32", "30", "1", "16", "15", "1", "32",
        "30", "1", "32", "30", "1", "32", "30", "1", "16", "15",
        "1", "16", "15", "1", "16", "15"};
    QamDemodParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    // Constellation from complex points.
    QamDemodParams& points(const std::vector<std::complex<double>>& c);
    std::vector<std::string> list() const { return {p.begin(), p.end()}; }
};

class QamDemodBlock : public cbtest::CallbackHarness {
public:
    explicit QamDemodBlock(const QamDemodParams& params = {}) : CallbackHarness("blkconstelrx", params.list()) {}
};

// The values of a port buffer as doubles, whatever its type.
std::vector<double> portValues(const sysobj::host::PortRecord& port);

struct FrameOptions {
    int inputType = 0;           // double
    int proposedOutputType = -1;  // from downstream, when not -1
    int loggingMode = 0;          // min/max/overflow logging
};

struct DirectFrame {
    std::string error;  // the first error id, "" on success
    std::vector<double> out;
    int outputType = -1;
};
DirectFrame runDirect(const QamDemodParams& params, const std::vector<std::complex<double>>& symbols,
                      const FrameOptions& options = {});

// A variable-size run: maximum width maxRows, then one frame per entry of
// frames, each of its own length; the output of each frame.
std::vector<std::vector<double>> runVariableSize(const QamDemodParams& params, int maxRows,
                                                 const std::vector<std::vector<std::complex<double>>>& frames,
                                                 std::string* error);
