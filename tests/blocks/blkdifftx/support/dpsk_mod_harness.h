// Drives the M-DPSK modulator: DpskModBlock calls its exported callbacks one
// by one; DirectMod starts it on a fixed input width and runs frames;
// DpskChainRun puts modulator and demodulator in a model.
#pragma once

#include <array>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "dpsk_demod_harness.h"
#include "sim/model.h"

// Dialog parameters as literals. The defaults: M = 4, integer input, binary
// mapping, rotation 0, double output.
struct DpskModParams {
    std::array<std::string, 5> p = {"4", "2", "1", "0", "1"};
    DpskModParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    std::vector<std::string> list() const { return {p.begin(), p.end()}; }
};

class DpskModBlock : public cbtest::CallbackHarness {
public:
    explicit DpskModBlock(const DpskModParams& params = {}) : CallbackHarness("blkdifftx", params.list()) {}
};

// Writes values into a buffer of a built-in type (values converted as by
// static_cast; boolean as uint8).
void writeAsType(void* data, int typeId, const std::vector<double>& values);

// The modulator through its callbacks: registration, an input column of
// width elements of inputType, work widths, start and initial conditions.
class DirectMod {
public:
    DirectMod(const DpskModParams& params, int inputType, int width);
    // Terminates the block (frees its record).
    ~DirectMod();
    DirectMod(const DirectMod&) = delete;
    DirectMod& operator=(const DirectMod&) = delete;
    // The first error of the set-up, "" when it is ready to run.
    const std::string& setupError() const { return setupError_; }
    // One step on these input values; the step's error id ("" when none).
    std::string step(const std::vector<double>& input);
    std::vector<std::complex<double>> output() const;
    double prevPhase() const;
    DpskModBlock& block() { return b_; }

private:
    DpskModBlock b_;
    int inputType_;
    std::string setupError_;
};

// A model: real source (frameSize elements per step of dataType) -> "tx"
// -> "rx" -> sink.
class DpskChainRun {
public:
    DpskChainRun(const DpskModParams& tx, const DpskDemodParams& rx, const std::vector<double>& input, int frameSize,
                 int dataType);
    std::string initialize();
    // One step; the demodulator's output.
    std::vector<double> step();
    sim::Model& model() { return *model_; }

private:
    std::unique_ptr<sim::Model> model_;
};
