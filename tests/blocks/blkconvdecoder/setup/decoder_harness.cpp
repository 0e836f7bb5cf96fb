/*
 * Calls the decoder's callbacks on a block record and reports the first error found there, or
 * builds a full model around the decoder for the simulator to run. A DecoderBlock owns the record,
 * the settings and the parameter arrays, and the record points to the other two, so they have to
 * live as long as it does. Errors pile up in the record and are not cleared here: after one
 * failure, later calls on that block return the same id. Registration comes first, then the
 * parameter check, then the propagation phase with its proposals.
 */
#include "decoder_harness.h"

#include <stdexcept>

#include "callbackbridge/bs.h"
#include "libyx/literal.h"
#include "libyx/yx.h"
#include "numformat/HardwareTypes.h"
#include "sim/plugin.h"

// Defined here and held by a shared_ptr, which lets the header name the type without knowing the
// plug-in class.
struct DecoderBlock::Loaded {
    std::shared_ptr<sim::Plugin> plugin;
};

namespace {

std::shared_ptr<sim::Plugin> decoderPlugin() {
    // Loaded on the first call and kept until the program ends, so all blocks share one plug-in
    // and its callbacks stay valid for each of them.
    static std::shared_ptr<sim::Plugin> plugin = sim::Plugin::load("blkconvdecoder");
    return plugin;
}

}  // namespace

DecoderBlock::DecoderBlock(const DecoderParams& params) : plugin_(std::make_shared<Loaded>()) {
    plugin_->plugin = decoderPlugin();
    record_.name = "decoder";
    // The record keeps a pointer, so what a test later writes through settings() is seen by the
    // next callback.
    record_.settings = &settings_;
    for (const std::string& literal : params.p) {
        params_.push_back(yx::parseLiteral(literal));
        // The same pointer is kept twice: params_ owns the array and the record only refers to it.
        // The order of the literals gives the parameter index.
        record_.params.push_back(params_.back());
    }
}

DecoderBlock::~DecoderBlock() {
    for (yxArray_tag* p : params_) {
        yxDestroyArray(p);
    }
}

// Messages of other severities are passed over, so a warning ahead of an error does not hide it.
// An empty string means no error.
std::string DecoderBlock::firstErrorId() const {
    for (const auto& m : record_.messages) {
        if (m.severity == sysobj::host::Severity::error) {
            return m.message.id;
        }
    }
    return "";
}

std::vector<std::string> DecoderBlock::firstErrorArgs() const {
    for (const auto& m : record_.messages) {
        if (m.severity == sysobj::host::Severity::error) {
            return m.message.args;
        }
    }
    return {};
}

std::string DecoderBlock::call(const char* name, void (*fn)(SysObjAdaptorSFun*)) {
    // Without this a missing callback could not be told from a test mistake; a logic_error names
    // it instead of returning an id.
    if (fn == nullptr) {
        throw std::logic_error(std::string("the decoder does not export ") + name);
    }
    // The name is set just for the length of the call. The propose methods pass further arguments,
    // so they call the plug-in directly and do not set it.
    record_.currentCallback = name;
    fn(&record_);
    record_.currentCallback.clear();
    return firstErrorId();
}

bool DecoderBlock::initializeSizes() {
    record_.phase = sysobj::host::Phase::registration;
    return call("mdlInitializeSizes", plugin_->plugin->callbacks().initializeSizes).empty();
}

std::string DecoderBlock::registerAndCheck() {
    // A failed registration ends here, so the parameter check does not run on a record that was
    // only partly set up.
    if (!initializeSizes()) {
        return firstErrorId();
    }
    return call("mdlCheckParameters", plugin_->plugin->callbacks().checkParameters);
}

void DecoderBlock::beginPropagation() {
    record_.phase = sysobj::host::Phase::propagation;
}

// dims is taken by value because the record needs a pointer to data it may write. That pointer is
// good only during the callback.
std::string DecoderBlock::proposeInputDims(int port, std::vector<int> dims) {
    DimsInfo_tag rec{1, static_cast<int>(dims.size()), dims.data(), nullptr};
    // The width is the product of the dimensions, starting from 1: {4, 1} gives 4, and an empty
    // list leaves 1.
    for (int d : dims) rec.width *= d;
    plugin_->plugin->callbacks().setInputPortDimensionInfo(&record_, port, &rec);
    return firstErrorId();
}

std::string DecoderBlock::proposeOutputDims(int port, std::vector<int> dims) {
    DimsInfo_tag rec{1, static_cast<int>(dims.size()), dims.data(), nullptr};
    for (int d : dims) rec.width *= d;
    plugin_->plugin->callbacks().setOutputPortDimensionInfo(&record_, port, &rec);
    return firstErrorId();
}

std::string DecoderBlock::setDefaultDims() {
    return call("mdlSetDefaultPortDimensionInfo", plugin_->plugin->callbacks().setDefaultPortDimensionInfo);
}

std::string DecoderBlock::proposeFrame(int port, int frame) {
    plugin_->plugin->callbacks().setInputPortFrameData(&record_, port, frame);
    return firstErrorId();
}

std::string DecoderBlock::proposeDimsMode(int port, int mode) {
    // This callback is not among the exported ones but is stored in the record, so it is there
    // only once the plug-in has registered it.
    if (record_.dimsModeFcn == nullptr) {
        throw std::logic_error("no dimensions-mode callback registered");
    }
    record_.dimsModeFcn(&record_, port, mode);
    return firstErrorId();
}

std::string DecoderBlock::proposeInputType(int port, int type) {
    plugin_->plugin->callbacks().setInputPortDataType(&record_, port, type);
    return firstErrorId();
}

std::string DecoderBlock::proposeOutputType(int port, int type) {
    plugin_->plugin->callbacks().setOutputPortDataType(&record_, port, type);
    return firstErrorId();
}

std::string DecoderBlock::setDefaultTypes() {
    return call("mdlSetDefaultPortDataTypes", plugin_->plugin->callbacks().setDefaultPortDataTypes);
}

std::string DecoderBlock::setWorkWidths() {
    return call("mdlSetWorkWidths", plugin_->plugin->callbacks().setWorkWidths);
}

std::unique_ptr<sim::Model> buildModel(const DecoderParams& params, const SourceSetup& source) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec config;
    config.frameSize = source.frameSize;
    config.dataType = source.dataType;
    config.frameBased = true;
    config.variableFrameSizes = source.variableSizes;
    config.re = source.samples;
    // Given samples repeat when the run is longer than they are; with no samples there is nothing
    // to repeat.
    config.cyclic = !source.samples.empty();
    model->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        // The array goes straight into an owning pointer and then to the model, so nothing has to
        // be freed here.
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("dec", "blkconvdecoder", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "dec", 0);
    model->connect("dec", 0, "snk", 0);
    return model;
}

std::string initializeError(sim::Model& model) {
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

void installDeviceTypeFiller() {
    // The settings are read at each call, so one installation serves blocks with different device
    // types. It stays in force until another filler, or nullptr, is set.
    sysobj::host::setProdHWFiller([](fxpProdHardware* hw, const sysobj::host::ModelSettings& s) {
        hw->setHWDeviceType(s.prodHWDeviceType);
    });
}
