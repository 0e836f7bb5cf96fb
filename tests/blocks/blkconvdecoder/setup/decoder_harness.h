// Drives the decoder plug-in as the host would. DecoderBlock calls the
// exported callbacks one by one on a block record of its own, so a test can
// propose any attribute in any order; buildModel runs the whole host
// sequence in the simulator, between a source and a sink.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "sim/model.h"

// Dialog parameters as host-array literals, by index. The defaults: a rate
// 1/2 code with four states, hard decisions, traceback 5, continuous mode,
// inherited output type, no optional port, no puncturing.
struct DecoderParams {
    std::array<std::string, 17> p = {
        "1",                      // k
        "2",                      // n
        "4",                      // S
        "[0 3; 3 0; 2 1; 1 2]",   // outputs
        "[0 2; 0 2; 1 3; 1 3]",   // next states
        "2",                      // decision type
        "3",                      // soft bits
        "5",                      // traceback depth
        "1",                      // operation mode
        "0",                      // reset port
        "1",                      // output type
        "0",                      // verify inputs
        "0",                      // puncturing
        "[1; 1; 0; 1]",           // puncture vector
        "0",                      // erasure port
        "16",                     // state-metric word length
        "0",                      // delayed reset
    };
    DecoderParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
};

class DecoderBlock {
public:
    explicit DecoderBlock(const DecoderParams& params = {});
    ~DecoderBlock();
    DecoderBlock(const DecoderBlock&) = delete;
    DecoderBlock& operator=(const DecoderBlock&) = delete;

    SysObjAdaptorSFun* block() { return &record_; }
    SysObjAdaptorSFun& record() { return record_; }
    sysobj::host::ModelSettings& settings() { return settings_; }

    // mdlInitializeSizes; true when no error is pending.
    bool initializeSizes();
    // mdlInitializeSizes then mdlCheckParameters; the first error's id or "".
    std::string registerAndCheck();
    // Enters propagation (after a successful registerAndCheck).
    void beginPropagation();

    // Each calls one callback and gives the first error's id, or "".
    std::string proposeInputDims(int port, std::vector<int> dims);
    std::string proposeOutputDims(int port, std::vector<int> dims);
    std::string setDefaultDims();
    std::string proposeFrame(int port, int frame);
    std::string proposeDimsMode(int port, int mode);
    std::string proposeInputType(int port, int type);
    std::string proposeOutputType(int port, int type);
    std::string setDefaultTypes();
    std::string setWorkWidths();

    const sysobj::host::PortRecord& input(int port) const { return record_.inputs.at(static_cast<std::size_t>(port)); }
    const sysobj::host::PortRecord& output(int port) const {
        return record_.outputs.at(static_cast<std::size_t>(port));
    }
    std::string firstErrorId() const;
    std::vector<std::string> firstErrorArgs() const;

private:
    std::string call(const char* name, void (*fn)(SysObjAdaptorSFun*));

    struct Loaded;
    std::shared_ptr<Loaded> plugin_;
    SysObjAdaptorSFun record_;
    sysobj::host::ModelSettings settings_;
    std::vector<yxArray_tag*> params_;
};

// Source -> decoder -> sink. The source sends frames of frameSize samples of
// the given type (a column, frame-based); variableSizes makes it variable-size.
struct SourceSetup {
    int frameSize = 2;
    int dataType = 0;
    std::vector<int> variableSizes;
    std::vector<double> samples;
};

std::unique_ptr<sim::Model> buildModel(const DecoderParams& params, const SourceSetup& source);

// Runs model.initialize() and gives the error id ("" on success).
std::string initializeError(sim::Model& model);

// Production-hardware device type follows the model settings (for tests of
// the device-specific rules).
void installDeviceTypeFiller();
