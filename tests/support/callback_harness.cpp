/*
 * Runs single plug-in callbacks against a block record that the harness owns, and turns whatever
 * they record into values a test can compare. Each call or proposal goes through run(), which
 * names the current callback, catches exceptions and returns the first error held in the record.
 * Proposals use the plug-in's callback where there is one and mostly fall back to the default
 * setter. Registration comes first, then proposals settle the port attributes, and allocate()
 * needs those settled before it can size buffers for mdlOutputs.
 */
#include "callback_harness.h"

#include <map>
#include <stdexcept>

#include "callbackbridge/bs.h"
#include "libyx/literal.h"
#include "libyx/yx.h"

namespace cbtest {

namespace {

using sysobj::host::PortRecord;
using sysobj::host::Severity;

// The static map keeps a reference to each plug-in, so it stays loaded after the last harness
// using it is gone. If load() throws, nothing is stored and the next request tries again.
std::shared_ptr<sim::Plugin> loadOnce(const std::string& deliverable) {
    static std::map<std::string, std::shared_ptr<sim::Plugin>> loaded;
    auto it = loaded.find(deliverable);
    if (it == loaded.end()) it = loaded.emplace(deliverable, sim::Plugin::load(deliverable)).first;
    return it->second;
}

// Separates two cases that callers depend on: an unknown name throws, while a known callback that
// the plug-in lacks comes back empty. The table is built on each call because its entries come
// from the plug-in passed in.
sysobj::BlockFcn blockCallback(const sim::Callbacks& c, const std::string& name) {
    const std::map<std::string, sysobj::BlockFcn> table = {
        {"mdlInitializeSizes", c.initializeSizes},
        {"mdlCheckParameters", c.checkParameters},
        {"mdlSetDefaultPortDimensionInfo", c.setDefaultPortDimensionInfo},
        {"mdlSetDefaultPortDataTypes", c.setDefaultPortDataTypes},
        {"mdlInitializeSampleTimes", c.initializeSampleTimes},
        {"mdlSetWorkWidths", c.setWorkWidths},
        {"mdlPreSim", c.preSim},
        {"mdlStart", c.start},
        {"mdlInitializeConditions", c.initializeConditions},
        {"mdlProcessParameters", c.processParameters},
        {"mdlTerminate", c.terminate},
    };
    auto it = table.find(name);
    if (it == table.end()) throw std::logic_error("'" + name + "' is not a callback that takes the block alone");
    return it->second;
}

// The record borrows the vector's storage, so the vector must outlive it and must not be resized
// meanwhile. The width is the product of the dimensions: {4, 2} gives 8, and an empty list leaves
// it at 1.
DimsInfo_tag dimsRecord(std::vector<int>& dims) {
    DimsInfo_tag rec{1, static_cast<int>(dims.size()), dims.data(), nullptr};
    for (int d : dims) rec.width *= d;
    return rec;
}

// Keeps the recording order and any duplicates, so a test can also check how often a message was
// raised.
std::vector<std::string> idsOf(const std::vector<sysobj::host::RecordedMessage>& messages, Severity severity) {
    std::vector<std::string> ids;
    for (const auto& m : messages)
        if (m.severity == severity) ids.push_back(m.message.id);
    return ids;
}

// Settles an open complexity before computing the size, since a complex port needs twice the
// bytes. For example, width 4 with 8-byte elements takes 32 bytes when real and 64 when complex.
// An open width or type throws, because no size can be derived from it.
void sizeBuffer(PortRecord& p, const char* what, int index) {
    const int element = sysobj::host::dataTypeSize(p.dataType);
    if (p.complexity < 0) p.complexity = 0;  // the host's default
    if (p.width() < 0 || element <= 0)
        throw std::logic_error(std::string("the attributes of ") + what + " " + std::to_string(index) + " are open");
    p.buffer.resize(static_cast<std::size_t>(p.width()) * static_cast<std::size_t>(element) *
                    (p.complexity == 1 ? 2u : 1u));
    // The current dimensions start out equal to the decided ones.
    p.currentDims = p.dims;
}

}  // namespace

CallbackHarness::CallbackHarness(const std::string& deliverable, const std::vector<std::string>& params)
    : plugin_(loadOnce(deliverable)) {
    record_.name = deliverable;
    // The record points at a member of this same object, which is one reason the harness cannot be
    // copied.
    record_.settings = &settings_;
    // Going up from index 0 makes every call an append, so no gap can arise.
    for (std::size_t i = 0; i < params.size(); ++i) setParam(static_cast<int>(i), params[i]);
}

CallbackHarness::~CallbackHarness() {
    // The record's list holds the same pointers, so they are freed through this list alone.
    for (yxArray_tag* p : params_) yxDestroyArray(p);
}

CallbackHarness& CallbackHarness::setParam(int index, const std::string& literal) {
    // The parsed array passes straight to the other overload, which takes ownership.
    return setParam(index, yx::parseLiteral(literal));
}

// Takes ownership on every path, including the one that throws, so a caller must not destroy the
// array after a failure.
CallbackHarness& CallbackHarness::setParam(int index, yxArray_tag* owned) {
    // An index equal to the count appends and a larger one is refused: with two parameters, 2 is
    // accepted and 3 throws.
    if (index < 0 || static_cast<std::size_t>(index) > params_.size()) {
        yxDestroyArray(owned);
        throw std::invalid_argument("dialog parameter " + std::to_string(index) + " leaves a gap");
    }
    if (static_cast<std::size_t>(index) == params_.size()) {
        params_.push_back(owned);
        record_.params.push_back(owned);
    } else {
        // The old array is freed here, so both lists must receive the new pointer; otherwise the
        // block would read freed memory through the record.
        yxDestroyArray(params_[static_cast<std::size_t>(index)]);
        params_[static_cast<std::size_t>(index)] = owned;
        record_.params[static_cast<std::size_t>(index)] = owned;
    }
    return *this;
}

const sim::Callbacks& CallbackHarness::callbacks() const { return plugin_->callbacks(); }

bool CallbackHarness::exports(const std::string& callback) const {
    const sim::Callbacks& c = callbacks();
    // These callbacks take more than the block, so they do not fit the table in blockCallback()
    // and only their presence is noted.
    const std::map<std::string, bool> withArguments = {
        {"mdlSetInputPortDimensionInfo", c.setInputPortDimensionInfo != nullptr},
        {"mdlSetOutputPortDimensionInfo", c.setOutputPortDimensionInfo != nullptr},
        {"mdlSetInputPortFrameData", c.setInputPortFrameData != nullptr},
        {"mdlSetInputPortNumberOfDimensions", c.setInputPortNumberOfDimensions != nullptr},
        {"mdlSetInputPortDataType", c.setInputPortDataType != nullptr},
        {"mdlSetOutputPortDataType", c.setOutputPortDataType != nullptr},
        {"mdlSetInputPortComplexSignal", c.setInputPortComplexSignal != nullptr},
        {"mdlSetOutputPortComplexSignal", c.setOutputPortComplexSignal != nullptr},
        {"mdlSetInputPortSampleTime", c.setInputPortSampleTime != nullptr},
        {"mdlSetOutputPortSampleTime", c.setOutputPortSampleTime != nullptr},
        {"mdlOutputs", c.outputs != nullptr},
        {"mdlORVCG", c.orvcg != nullptr},
        {"setOutputDims", c.setOutputDims != nullptr},
        {"setOutputDimsORVCGFcn", c.setOutputDimsORVCGFcn != nullptr},
        {"zabFunction", c.zabFunction != nullptr},
    };
    auto it = withArguments.find(callback);
    if (it != withArguments.end()) return it->second;
    // A name in neither table throws std::logic_error instead of returning false, so a misspelt
    // name cannot pass for a missing callback.
    return blockCallback(c, callback) != nullptr;
}

std::string CallbackHarness::run(const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn) {
    // The previous name is put back at the end, so a callback run inside another does not lose the
    // outer one.
    const std::string outer = record_.currentCallback;
    record_.currentCallback = callback;
    try {
        fn(&record_);
    } catch (...) {
        // Recorded while the callback's name is still current. The exception goes no further, so
        // the test sees an error id instead.
        sysobj::host::recordError(&record_, {"host:system:callbackThrew", {callback},
                                             std::string(callback) + " ended with an exception instead of reporting an error."});
    }
    record_.currentCallback = outer;
    // This looks at the whole record, so an error from an earlier call is returned even when this
    // callback succeeded.
    return firstErrorId();
}

std::string CallbackHarness::call(const std::string& callback) {
    const sysobj::BlockFcn fn = blockCallback(callbacks(), callback);
    // Thrown outside run(), so a mistake in the test is not recorded as an error of the block.
    if (!fn) throw std::logic_error(plugin_->name() + " does not export " + callback);
    return run(callback.c_str(), fn);
}

std::string CallbackHarness::initializeSizes() {
    record_.phase = sysobj::host::Phase::registration;
    // Set before the call so that it is already on the record while mdlInitializeSizes runs.
    record_.checkParametersFcn = callbacks().checkParameters;
    return call("mdlInitializeSizes");
}

std::string CallbackHarness::checkParameters() { return call("mdlCheckParameters"); }

std::string CallbackHarness::registerAndCheck() {
    std::string id = initializeSizes();
    // An error already on the record skips the check, and so does a plug-in without the callback,
    // for which call() would throw.
    if (id.empty() && callbacks().checkParameters) id = checkParameters();
    return id;
}

// The dimensions are taken by value because the record built from them points into this copy,
// which lives until the callback returns. The callback name is set for the default setter too, so
// both routes run under the same name.
std::string CallbackHarness::proposeInputDims(int port, std::vector<int> dims) {
    const DimsInfo_tag rec = dimsRecord(dims);
    return run("mdlSetInputPortDimensionInfo", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setInputPortDimensionInfo) callbacks().setInputPortDimensionInfo(S, port, &rec);
        else sysobj::bsSetInputPortDimensionInfo(S, port, &rec);
    });
}

std::string CallbackHarness::proposeOutputDims(int port, std::vector<int> dims) {
    const DimsInfo_tag rec = dimsRecord(dims);
    return run("mdlSetOutputPortDimensionInfo", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setOutputPortDimensionInfo) callbacks().setOutputPortDimensionInfo(S, port, &rec);
        else sysobj::bsSetOutputPortDimensionInfo(S, port, &rec);
    });
}

std::string CallbackHarness::proposeInputNumDims(int port, std::vector<int> dims) {
    // There is no default setter to fall back on here, so a plug-in without this callback is a
    // misuse of the harness.
    if (!callbacks().setInputPortNumberOfDimensions)
        throw std::logic_error(plugin_->name() + " does not export mdlSetInputPortNumberOfDimensions");
    const DimsInfo_tag rec = dimsRecord(dims);
    return run("mdlSetInputPortNumberOfDimensions",
               [&](SysObjAdaptorSFun* S) { callbacks().setInputPortNumberOfDimensions(S, port, &rec); });
}

std::string CallbackHarness::proposeFrame(int port, int frame) {
    return run("mdlSetInputPortFrameData", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setInputPortFrameData) callbacks().setInputPortFrameData(S, port, frame);
        else sysobj::bsSetInputPortFrameData(S, port, frame);
    });
}

std::string CallbackHarness::proposeDimsMode(int port, int mode) {
    return run("mdlSetInputPortDimsMode", [&](SysObjAdaptorSFun* S) {
        // This handler is looked up on the block record, not among the plug-in's callbacks, so it
        // applies only once it has been set there.
        if (S->dimsModeFcn) S->dimsModeFcn(S, port, mode);
        else sysobj::bsSetInputPortDimensionsMode(S, port, mode);
    });
}

std::string CallbackHarness::proposeInputType(int port, int type) {
    return run("mdlSetInputPortDataType", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setInputPortDataType) callbacks().setInputPortDataType(S, port, type);
        else sysobj::bsSetInputPortDataType(S, port, type);
    });
}

std::string CallbackHarness::proposeOutputType(int port, int type) {
    return run("mdlSetOutputPortDataType", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setOutputPortDataType) callbacks().setOutputPortDataType(S, port, type);
        else sysobj::bsSetOutputPortDataType(S, port, type);
    });
}

std::string CallbackHarness::proposeInputComplexity(int port, int complexity) {
    return run("mdlSetInputPortComplexSignal", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setInputPortComplexSignal) callbacks().setInputPortComplexSignal(S, port, complexity);
        else sysobj::bsSetInputPortComplexSignal(S, port, complexity);
    });
}

std::string CallbackHarness::proposeOutputComplexity(int port, int complexity) {
    return run("mdlSetOutputPortComplexSignal", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setOutputPortComplexSignal) callbacks().setOutputPortComplexSignal(S, port, complexity);
        else sysobj::bsSetOutputPortComplexSignal(S, port, complexity);
    });
}

std::string CallbackHarness::proposeInputSampleTime(int port, double period, double offset) {
    return run("mdlSetInputPortSampleTime", [&](SysObjAdaptorSFun* S) {
        // The plug-in's callback receives period and offset together, while the default route sets
        // them one after the other.
        if (callbacks().setInputPortSampleTime) {
            callbacks().setInputPortSampleTime(S, port, period, offset);
        } else {
            sysobj::bsSetInputPortSampleTime(S, port, period);
            sysobj::bsSetInputPortOffsetTime(S, port, offset);
        }
    });
}

std::string CallbackHarness::proposeOutputSampleTime(int port, double period, double offset) {
    return run("mdlSetOutputPortSampleTime", [&](SysObjAdaptorSFun* S) {
        if (callbacks().setOutputPortSampleTime) {
            callbacks().setOutputPortSampleTime(S, port, period, offset);
        } else {
            sysobj::bsSetOutputPortSampleTime(S, port, period);
            sysobj::bsSetOutputPortOffsetTime(S, port, offset);
        }
    });
}

std::string CallbackHarness::outputs(int tid) {
    // Checked before run(), so a missing callback throws to the test and leaves no message on the
    // record.
    if (!callbacks().outputs) throw std::logic_error(plugin_->name() + " does not export mdlOutputs");
    return run("mdlOutputs", [&](SysObjAdaptorSFun* S) { callbacks().outputs(S, tid); });
}

// Call this once the proposals have settled widths and types. The phase changes last, so a throw
// partway leaves the earlier phase in place, though buffers handled before it are already sized.
void CallbackHarness::allocate() {
    for (std::size_t i = 0; i < record_.outputs.size(); ++i) sizeBuffer(record_.outputs[i], "output", static_cast<int>(i));
    for (std::size_t i = 0; i < record_.inputs.size(); ++i) {
        sizeBuffer(record_.inputs[i], "input", static_cast<int>(i));
        // With no source set, an unconnected input reads its own buffer, the one that inputData()
        // lets a test fill.
        record_.inputs[i].source = nullptr;
    }
    // A count still negative here was never decided and becomes zero.
    if (record_.numDWork < 0) record_.numDWork = 0;
    for (auto& d : record_.dworks) {
        const int element = sysobj::host::dataTypeSize(d.dataType);
        if (element <= 0 || d.width < 0) throw std::logic_error("work vector '" + d.name + "' has no valid size");
        // Any nonzero complexity doubles the size: width 3 with 8-byte elements takes 24 bytes
        // when real and 48 when complex.
        d.buffer.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(element) * (d.complexity ? 2u : 1u));
    }
    record_.phase = sysobj::host::Phase::running;
}

std::vector<std::string> CallbackHarness::errors() const { return idsOf(record_.messages, Severity::error); }

std::vector<std::string> CallbackHarness::warnings() const { return idsOf(record_.messages, Severity::warning); }

// Warnings are skipped, so a warning recorded before an error does not hide it, and a record
// holding only warnings gives "".
std::string CallbackHarness::firstErrorId() const {
    for (const auto& m : record_.messages)
        if (m.severity == Severity::error) return m.message.id;
    return "";
}

// Uses the same search as firstErrorId(), so the id, arguments, text and values all describe one
// message. An empty list can mean no error or an error without arguments.
std::vector<std::string> CallbackHarness::firstErrorArgs() const {
    for (const auto& m : record_.messages)
        if (m.severity == Severity::error) return m.message.args;
    return {};
}

std::string CallbackHarness::firstErrorText() const {
    for (const auto& m : record_.messages)
        if (m.severity == Severity::error) return m.message.text;
    return "";
}

std::string CallbackHarness::firstErrorValues() const {
    for (const auto& m : record_.messages)
        if (m.severity == Severity::error) return m.message.detail;
    return "";
}

}  // namespace cbtest
