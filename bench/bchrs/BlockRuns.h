// The decoder plug-in run frame by frame through its exported mdlOutputs, on
// a block record set up by the per-callback harness (registration,
// propagation, work vectors and start as the host does them).
#pragma once

#include <string>
#include <vector>

#include "callback_harness.h"

class BlockRun {
public:
    // Dialog literals, input width and input type; error() is "" when the
    // block started.
    BlockRun(const std::vector<std::string>& params, int width, int type) : h_("blkcyclicdec", params) {
        error_ = h_.registerAndCheck();
        if (!error_.empty()) return;
        h_.beginPropagation();
        for (const std::string& e : {h_.proposeInputDims(0, {width, 1}), h_.proposeInputType(0, type),
                                     h_.setDefaultTypes(), h_.setWorkWidths()}) {
            if (!e.empty()) {
                error_ = e;
                return;
            }
        }
        h_.allocate();
        error_ = h_.call("mdlStart");
        outputs_ = h_.callbacks().outputs;
    }
    ~BlockRun() {
        if (error_.empty()) h_.call("mdlTerminate");
    }
    BlockRun(const BlockRun&) = delete;
    BlockRun& operator=(const BlockRun&) = delete;

    const std::string& error() const { return error_; }
    template <typename T>
    T* input() {
        return h_.inputData<T>(0);
    }
    template <typename T>
    const T* messages() {
        return h_.outputData<T>(0);
    }
    // One time step, straight into the plug-in.
    void step() { outputs_(h_.block(), 0); }

private:
    cbtest::CallbackHarness h_;
    std::string error_;
    sysobj::OutputsFcn outputs_ = nullptr;
};
