// Drives the M-PSK demodulator as the host would. PskBlock calls the exported
// callbacks one by one on a block record of its own, so a test can propose
// any attribute in any order; buildPskModel puts the block between a complex
// source and a sink in the simulator.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "sim/model.h"
#include "sim/plugin.h"

// Dialog parameters as host-array literals, by index. The defaults: 8-PSK,
// integer output, Gray mapping, phase offset pi/8, output type left to
// propagation, hard decisions, variance 1 from the dialog, sine/cosine word
// length from the input.
struct PskParams {
    std::array<std::string, 11> p = {
        "8",                     // M
        "2",                     // output form: 1 bits, 2 integers
        "2",                     // mapping: 1 binary, 2 Gray, 3 user
        "[0 1 2 3 4 5 6 7]",     // user mapping
        "0.39269908169872414",   // phase offset
        "1",                     // output data type popup
        "1",                     // decision type
        "1",                     // variance source
        "1",                     // noise variance
        "1",                     // sine/cosine word-length mode
        "16",                    // sine/cosine word length
    };
    PskParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class PskBlock {
public:
    explicit PskBlock(const PskParams& params = {});
    ~PskBlock();
    PskBlock(const PskBlock&) = delete;
    PskBlock& operator=(const PskBlock&) = delete;

    SysObjAdaptorSFun* block() { return &record_; }
    SysObjAdaptorSFun& record() { return record_; }
    sysobj::host::ModelSettings& settings() { return settings_; }
    const sim::Callbacks& callbacks() const { return plugin_->callbacks(); }

    // mdlInitializeSizes; the first error's id or "".
    std::string initializeSizes();
    // mdlInitializeSizes then mdlCheckParameters.
    std::string registerAndCheck();
    std::string checkParameters();
    void beginPropagation() { record_.phase = sysobj::host::Phase::propagation; }

    // Each calls one callback and gives the first error's id, or "".
    std::string proposeInputDims(int port, std::vector<int> dims);
    std::string proposeOutputDims(int port, std::vector<int> dims);
    std::string setDefaultDims();
    std::string proposeFrame(int port, int frame);
    std::string proposeDimsMode(int port, int mode);
    std::string proposeInputType(int port, int type);
    std::string proposeOutputType(int port, int type);
    std::string setDefaultTypes();
    // Any block callback by its export name ("mdlSetWorkWidths", "mdlStart").
    std::string call(const char* name, sysobj::BlockFcn fn);

    const sysobj::host::PortRecord& input(int port) const { return record_.inputs.at(static_cast<std::size_t>(port)); }
    const sysobj::host::PortRecord& output(int port) const {
        return record_.outputs.at(static_cast<std::size_t>(port));
    }
    std::string firstErrorId() const;
    std::vector<std::string> errorIds() const;
    std::vector<std::string> firstErrorArgs() const;

private:
    std::shared_ptr<sim::Plugin> plugin_;
    SysObjAdaptorSFun record_;
    sysobj::host::ModelSettings settings_;
    std::vector<yxArray_tag*> params_;
};

// A complex source of frameSize samples per step (a column, frame-based; 1-D
// when oneDimensional), of the given type, feeding the demodulator and a sink.
struct PskSource {
    int frameSize = 4;
    int dataType = 0;
    bool oneDimensional = false;
    std::vector<int> variableSizes;
    std::vector<double> re;
    std::vector<double> im;
};

std::unique_ptr<sim::Model> buildPskModel(const PskParams& params, const PskSource& source);

// Runs model.initialize() and gives the error id ("" on success).
std::string initializeError(sim::Model& model);
