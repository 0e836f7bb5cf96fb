#include "psk_harness.h"

#include <stdexcept>

#include "libyx/literal.h"
#include "libyx/yx.h"

namespace {

std::shared_ptr<sim::Plugin> pskPlugin() {
    static std::shared_ptr<sim::Plugin> plugin = sim::Plugin::load("blkphaserx");
    return plugin;
}

}  // namespace

PskBlock::PskBlock(const PskParams& params) : plugin_(pskPlugin()) {
    record_.name = "psk";
    record_.settings = &settings_;
    for (const std::string& literal : params.p) {
        params_.push_back(yx::parseLiteral(literal));
        record_.params.push_back(params_.back());
    }
}

PskBlock::~PskBlock() {
    for (yxArray_tag* p : params_) {
        yxDestroyArray(p);
    }
}

std::vector<std::string> PskBlock::errorIds() const {
    std::vector<std::string> ids;
    for (const auto& m : record_.messages) {
        if (m.severity == sysobj::host::Severity::error) {
            ids.push_back(m.message.id);
        }
    }
    return ids;
}

std::string PskBlock::firstErrorId() const {
    const auto ids = errorIds();
    return ids.empty() ? "" : ids.front();
}

std::vector<std::string> PskBlock::firstErrorArgs() const {
    for (const auto& m : record_.messages) {
        if (m.severity == sysobj::host::Severity::error) {
            return m.message.args;
        }
    }
    return {};
}

std::string PskBlock::call(const char* name, sysobj::BlockFcn fn) {
    if (fn == nullptr) {
        throw std::logic_error(std::string("the demodulator does not export ") + name);
    }
    record_.currentCallback = name;
    fn(&record_);
    record_.currentCallback.clear();
    return firstErrorId();
}

std::string PskBlock::initializeSizes() {
    record_.phase = sysobj::host::Phase::registration;
    return call("mdlInitializeSizes", callbacks().initializeSizes);
}

std::string PskBlock::checkParameters() {
    return call("mdlCheckParameters", callbacks().checkParameters);
}

std::string PskBlock::registerAndCheck() {
    const std::string error = initializeSizes();
    return error.empty() ? checkParameters() : error;
}

std::string PskBlock::proposeInputDims(int port, std::vector<int> dims) {
    DimsInfo_tag rec{1, static_cast<int>(dims.size()), dims.data(), nullptr};
    for (int d : dims) rec.width *= d;
    callbacks().setInputPortDimensionInfo(&record_, port, &rec);
    return firstErrorId();
}

std::string PskBlock::proposeOutputDims(int port, std::vector<int> dims) {
    DimsInfo_tag rec{1, static_cast<int>(dims.size()), dims.data(), nullptr};
    for (int d : dims) rec.width *= d;
    callbacks().setOutputPortDimensionInfo(&record_, port, &rec);
    return firstErrorId();
}

std::string PskBlock::setDefaultDims() {
    return call("mdlSetDefaultPortDimensionInfo", callbacks().setDefaultPortDimensionInfo);
}

std::string PskBlock::proposeFrame(int port, int frame) {
    callbacks().setInputPortFrameData(&record_, port, frame);
    return firstErrorId();
}

std::string PskBlock::proposeDimsMode(int port, int mode) {
    if (record_.dimsModeFcn == nullptr) {
        throw std::logic_error("no dimensions-mode callback registered");
    }
    record_.dimsModeFcn(&record_, port, mode);
    return firstErrorId();
}

std::string PskBlock::proposeInputType(int port, int type) {
    callbacks().setInputPortDataType(&record_, port, type);
    return firstErrorId();
}

std::string PskBlock::proposeOutputType(int port, int type) {
    callbacks().setOutputPortDataType(&record_, port, type);
    return firstErrorId();
}

std::string PskBlock::setDefaultTypes() {
    return call("mdlSetDefaultPortDataTypes", callbacks().setDefaultPortDataTypes);
}

std::unique_ptr<sim::Model> buildPskModel(const PskParams& params, const PskSource& source) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec config;
    config.frameSize = source.frameSize;
    config.dataType = source.dataType;
    config.frameBased = !source.oneDimensional;
    config.complex = true;
    config.variableFrameSizes = source.variableSizes;
    config.re = source.re;
    config.im = source.im;
    config.cyclic = !source.re.empty();
    model->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("psk", "blkphaserx", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "psk", 0);
    model->connect("psk", 0, "snk", 0);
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
