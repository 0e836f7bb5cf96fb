// Drives the OQPSK modulator: OqpskModBlock calls its exported callbacks
// one by one; DirectOqpskMod starts it single-rate on a fixed input width
// and runs frames; OqpskModRun puts it in a model, alone or in front of the
// demodulator.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "oqpsk_demod_harness.h"
#include "sim/model.h"

// Dialog parameters as literals. The defaults: bit input, offset 0,
// single-rate, double output (fixed-point settings 16 bits, best precision).
struct OqpskModParams {
    std::array<std::string, 7> p = {"1", "0", "1", "0", "16", "1", "15"};
    OqpskModParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    std::vector<std::string> list() const { return {p.begin(), p.end()}; }
};

class OqpskModBlock : public cbtest::CallbackHarness {
public:
    explicit OqpskModBlock(const OqpskModParams& params = {}) : CallbackHarness("blkoffsetqtx", params.list()) {}
};

// Writes values into a buffer of a built-in type (converted as by
// static_cast; boolean and unsigned fixed point up to 8 bits as uint8).
void writeInputAs(void* data, int typeId, const std::vector<double>& values);

// cos(pi/4): the magnitude of every "modmap" value at offset 0.
inline constexpr double kC = 0.70710678118654757;

// The modulator through its callbacks, single-rate: registration, an input
// column of width elements of inputType, work widths, start and initial
// conditions.
class DirectOqpskMod {
public:
    DirectOqpskMod(const OqpskModParams& params, int inputType, int width);
    ~DirectOqpskMod();  // terminates the block
    DirectOqpskMod(const DirectOqpskMod&) = delete;
    DirectOqpskMod& operator=(const DirectOqpskMod&) = delete;
    const std::string& setupError() const { return setupError_; }
    // One step on these input values; the step's error id ("" when none).
    std::string step(const std::vector<double>& input);
    std::vector<std::complex<double>> output() const;  // double output
    OqpskModBlock& block() { return b_; }

private:
    OqpskModBlock b_;
    int inputType_;
    std::string setupError_;
};

// Where the modulator sits in a model.
struct OqpskModRunSpec {
    std::vector<double> input;
    int frameSize = 2;
    bool frameBased = true;
    int dataType = 0;    // of the source
    int solverMode = 0;  // 2 multitasking
    std::optional<OqpskParams> demod;  // set: source -> tx -> rx -> sink
};

struct OqpskModRunResult {
    std::string error;                         // first block error id
    std::vector<std::complex<double>> samples;  // what the sink collected (modulator alone)
    std::vector<double> values;                 // what the sink collected (with the demodulator)
};

// Runs the model for `steps` base steps (the source's period is 1).
OqpskModRunResult runOqpskMod(const OqpskModParams& tx, const OqpskModRunSpec& setup, int steps);

// The sample of symbol s at offset phi, in double from the constellation
// angles pi/4, 7pi/4, 3pi/4, 5pi/4.
std::complex<double> oqpskPoint(int symbol, double phi);
