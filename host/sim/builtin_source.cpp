// The host's signal source: samples from an array (or a file), frame by
// frame at its sample time; a constant repeats its first frame.
#include <charconv>
#include <fstream>
#include <sstream>

#include "builtin.h"
#include "callbackbridge/block_record.h"
#include "callbackbridge/bs.h"
#include "sim/errors.h"

namespace sim {

namespace {

struct SourceState {
    SourceSpec config;
    std::size_t position = 0;  // next sample
    std::size_t hit = 0;       // hits so far
};

SourceState& state(SysObjAdaptorSFun* S) { return *static_cast<SourceState*>(S->hostContext); }

void sourceSizes(SysObjAdaptorSFun* S) {
    const SourceSpec& sp = state(S).config;
    using namespace sysobj;
    bsSetNumSFcnParams(S, 0);
    bsSetNumInputPorts(S, 0);
    bsSetNumOutputPorts(S, 1);
    if (!sp.dims.empty()) {
        std::vector<int> d = sp.dims;
        const DimsInfo_tag rec{sp.frameSize, static_cast<int>(d.size()), d.data(), nullptr};
        bsSetOutputPortDimensionInfo(S, 0, &rec);
    } else if (sp.frameBased)
        bsSetOutputPortMatrixDimensions(S, 0, sp.frameSize, 1);
    else
        bsSetOutputPortVectorDimension(S, 0, sp.frameSize);
    bsSetOutputPortFrameData(S, 0, sp.frameBased ? 1 : 0);
    bsSetOutputPortDataType(S, 0, sp.dataType);
    bsSetOutputPortComplexSignal(S, 0, sp.complex ? 1 : 0);
    bsSetOutputPortDimensionsMode(S, 0, sp.variableFrameSizes.empty() ? 0 : 1);
    bsSetNumSampleTimes(S, 1);
}

void sourceSampleTimes(SysObjAdaptorSFun* S) {
    sysobj::bsSetSampleTime(S, 0, state(S).config.period);
    sysobj::bsSetOffsetTime(S, 0, state(S).config.offset);
}

void sourceOutputs(SysObjAdaptorSFun* S, int tid) {
    if (!sysobj::bsIsSampleHit(S, 0, tid)) return;
    SourceState& st = state(S);
    const SourceSpec& sp = st.config;
    std::size_t n = static_cast<std::size_t>(sp.frameSize);
    if (!sp.variableFrameSizes.empty()) {
        n = static_cast<std::size_t>(sp.variableFrameSizes[st.hit % sp.variableFrameSizes.size()]);
        sysobj::bsSetCurrentOutputPortDimensions(S, 0, 0, static_cast<int>(n));
    }
    void* out = sysobj::bsGetOutputPortSignal(S, 0);
    const std::size_t total = sp.re.size();
    const std::size_t stride = sp.complex ? 2 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t idx = sp.constant ? i : st.position + i;
        double re = 0.0, im = 0.0;
        if (total > 0 && (idx < total || sp.cyclic || sp.constant)) {
            idx %= total;
            re = sp.re[idx];
            if (sp.complex) im = sp.im[idx];
        }
        sysobj::host::setElementFromDouble(out, sp.dataType, i * stride, re);
        if (sp.complex) sysobj::host::setElementFromDouble(out, sp.dataType, i * stride + 1, im);
    }
    if (!sp.constant) st.position += n;
    ++st.hit;
}

}  // namespace

SourceSpec SourceSpec::fromFile(const std::string& path, bool complex) {
    std::ifstream in(path);
    if (!in) throw ModelError(path + ": cannot open the file");
    SourceSpec config;
    config.complex = complex;
    std::string token;
    std::vector<double> values;
    while (in >> token) {
        double v = 0.0;
        const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        if (ec != std::errc() || p != token.data() + token.size())
            throw ModelError(path + ": '" + token + "' is not a number");
        values.push_back(v);
    }
    if (complex) {
        if (values.size() % 2) throw ModelError(path + ": complex samples need pairs of numbers");
        for (std::size_t i = 0; i < values.size(); i += 2) {
            config.re.push_back(values[i]);
            config.im.push_back(values[i + 1]);
        }
    } else {
        config.re = std::move(values);
    }
    return config;
}

namespace detail {

BuiltinBlock makeSource(const SourceSpec& config) {
    if (config.frameSize < 1 || config.frameSize > (1 << 24)) throw ModelError("source frame size must be 1..16777216");
    if (!(config.period > 0.0) || config.period > 1e12) throw ModelError("source sample time must be positive");
    if (!(config.offset >= 0.0) || config.offset >= config.period) throw ModelError("source offset must be in [0, period)");
    if (sysobj::host::dataTypeSize(config.dataType) <= 0) throw ModelError("source data type is not known");
    if (config.complex && config.im.size() != config.re.size())
        throw ModelError("complex source needs as many imaginary parts as real parts");
    if (!config.dims.empty()) {
        long long product = 1;
        for (int d : config.dims) product *= (d < 0 ? -1 : d);
        if (config.dims.size() > 32 || product != config.frameSize)
            throw ModelError("source dimensions must multiply to the frame size");
        if (!config.variableFrameSizes.empty() && config.dims.size() != 1)
            throw ModelError("a variable-size source has 1-D dimensions");
    }
    for (int n : config.variableFrameSizes)
        if (n < 0 || n > config.frameSize) throw ModelError("variable frame sizes must lie in 0..frameSize");
    BuiltinBlock b;
    auto st = std::make_shared<SourceState>();
    st->config = config;
    b.state = st;
    b.callbacks.initializeSizes = &sourceSizes;
    b.callbacks.initializeSampleTimes = &sourceSampleTimes;
    b.callbacks.outputs = &sourceOutputs;
    return b;
}

std::string formatNumber(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace detail
}  // namespace sim
