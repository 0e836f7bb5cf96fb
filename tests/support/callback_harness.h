// Drives any block plug-in one exported callback at a time, on a block
// record of its own, as the host would but in an order the test chooses.
// Block tests use it for the propagation and error rows a model cannot
// reach (a proposal the simulator would never make, a callback called
// twice, an attribute proposed before another).
//
//   cbtest::CallbackHarness h("blkconvdecoder", {"1", "2", "4", ...});
//   h.setParam(6, "[1 2]");                        // a dialog value, as a literal
//   EXPECT_EQ(h.registerAndCheck(), "comm:system:...");
//   h.beginPropagation();
//   h.proposeInputDims(0, {4, 1});                 // mdlSetInputPortDimensionInfo
//   EXPECT_EQ(h.output(0).dims, (std::vector<int>{2, 1}));
//   h.call("mdlSetWorkWidths");                    // any callback without arguments
//   h.dwork(0).name;  h.errors();  h.warnings();   // what the block recorded
//
// Every call returns the first error recorded so far ("" when none), so an
// error stays visible after later calls; clearMessages() starts afresh.
// An exception escaping a callback is recorded as host:system:callbackThrew,
// as the simulator does. Port and work-vector buffers exist after
// allocate(), which sizes them from the decided attributes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "sim/plugin.h"

struct yxArray_tag;

namespace cbtest {

class CallbackHarness {
public:
    // Loads "<deliverable>.so" from the plug-in path (once per process) and
    // sets the dialog parameters from host-array literals, by index.
    explicit CallbackHarness(const std::string& deliverable, const std::vector<std::string>& params = {});
    ~CallbackHarness();
    CallbackHarness(const CallbackHarness&) = delete;
    CallbackHarness& operator=(const CallbackHarness&) = delete;

    // Dialog parameters: replaces (or appends, at the next index) one value.
    // The harness owns the arrays. Throws std::invalid_argument on a bad
    // literal or index.
    CallbackHarness& setParam(int index, const std::string& literal);
    CallbackHarness& setParam(int index, yxArray_tag* owned);
    int numParams() const { return static_cast<int>(params_.size()); }

    SysObjAdaptorSFun* block() { return &record_; }
    SysObjAdaptorSFun& record() { return record_; }
    sysobj::host::ModelSettings& settings() { return settings_; }
    const sim::Callbacks& callbacks() const;
    // Whether the plug-in exports the named callback.
    bool exports(const std::string& callback) const;

    // Registration and checks (phase: registration).
    std::string initializeSizes();
    std::string checkParameters();
    std::string registerAndCheck();  // both; stops at the first error
    // Enters a phase (setters are refused after registration when they
    // contradict a decided attribute, as the host does).
    void beginPropagation() { record_.phase = sysobj::host::Phase::propagation; }
    void setPhase(sysobj::host::Phase p) { record_.phase = p; }

    // Proposals, each through the block's own callback when it exports
    // one, else through the host's default setter (as the simulator does).
    std::string proposeInputDims(int port, std::vector<int> dims);
    std::string proposeOutputDims(int port, std::vector<int> dims);
    std::string proposeInputNumDims(int port, std::vector<int> dims);
    std::string proposeFrame(int port, int frame);
    std::string proposeDimsMode(int port, int mode);
    std::string proposeInputType(int port, int type);
    std::string proposeOutputType(int port, int type);
    std::string proposeInputComplexity(int port, int complexity);
    std::string proposeOutputComplexity(int port, int complexity);
    std::string proposeInputSampleTime(int port, double period, double offset);
    std::string proposeOutputSampleTime(int port, double period, double offset);

    // Any exported callback taking the block alone, by name
    // ("mdlSetDefaultPortDimensionInfo", "mdlSetWorkWidths", "mdlStart" ...).
    // Throws std::logic_error when the plug-in does not export it.
    std::string call(const std::string& callback);
    // mdlOutputs with a task id (after allocate()).
    std::string outputs(int tid = 0);
    std::string setDefaultDims() { return call("mdlSetDefaultPortDimensionInfo"); }
    std::string setDefaultTypes() { return call("mdlSetDefaultPortDataTypes"); }
    std::string setWorkWidths() { return call("mdlSetWorkWidths"); }

    // Sizes port and work-vector buffers from the decided attributes (zero
    // filled; an unconnected input reads its own buffer; an open complexity
    // becomes real, the host's default) and enters the running phase.
    // Throws std::logic_error when dimensions or a data type are open.
    void allocate();
    template <typename T>
    T* inputData(int port) {
        return static_cast<T*>(record_.inputs.at(static_cast<std::size_t>(port)).buffer.data());
    }
    template <typename T>
    T* outputData(int port) {
        return static_cast<T*>(record_.outputs.at(static_cast<std::size_t>(port)).buffer.data());
    }

    // What the block recorded.
    const sysobj::host::PortRecord& input(int port) const { return record_.inputs.at(static_cast<std::size_t>(port)); }
    const sysobj::host::PortRecord& output(int port) const {
        return record_.outputs.at(static_cast<std::size_t>(port));
    }
    const sysobj::host::DWorkRecord& dwork(int i) const { return record_.dworks.at(static_cast<std::size_t>(i)); }
    const std::vector<sysobj::host::RecordedMessage>& messages() const { return record_.messages; }
    std::vector<std::string> errors() const;    // identifiers, in order
    std::vector<std::string> warnings() const;  // identifiers, in order
    std::string firstErrorId() const;
    std::vector<std::string> firstErrorArgs() const;
    std::string firstErrorText() const;
    std::string firstErrorValues() const;  // the values shown beside the text
    void clearMessages() { record_.clearMessages(); }

private:
    std::string run(const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn);

    std::shared_ptr<sim::Plugin> plugin_;
    SysObjAdaptorSFun record_;
    sysobj::host::ModelSettings settings_;
    std::vector<yxArray_tag*> params_;
};

}  // namespace cbtest
