// The host's signal sink: collects its input at every hit, and writes it to
// a file at the end when asked.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>

#include "builtin.h"
#include "callbackbridge/block_record.h"
#include "callbackbridge/bs.h"
#include "sim/errors.h"

namespace sim {

namespace {

struct SinkState {
    SinkSpec config;
    SinkData data;
};

SinkState& state(SysObjAdaptorSFun* S) { return *static_cast<SinkState*>(S->hostContext); }

void sinkSizes(SysObjAdaptorSFun* S) {
    using namespace sysobj;
    bsSetNumSFcnParams(S, 0);
    bsSetNumInputPorts(S, 1);
    bsSetNumOutputPorts(S, 0);
    bsSetInputPortDimensionInfo(S, 0, getDefaultDimensionInfo());
    bsSetInputPortFrameData(S, 0, -1);
    bsSetInputPortDataType(S, 0, -1);
    bsSetInputPortComplexSignal(S, 0, -1);
    bsSetInputPortDimensionsMode(S, 0, -1);
    bsSetInputPortDirectFeedThrough(S, 0, 1);
    bsSetNumSampleTimes(S, 1);
}

void sinkSampleTimes(SysObjAdaptorSFun* S) {
    sysobj::bsSetSampleTime(S, 0, state(S).config.period);
    sysobj::bsSetOffsetTime(S, 0, state(S).config.offset);
}

void sinkStart(SysObjAdaptorSFun* S) {
    SinkData& d = state(S).data;
    d.dataType = sysobj::bsGetInputPortDataType(S, 0);
    d.complex = sysobj::bsGetInputPortComplexSignal(S, 0) == 1;
    d.frameDims = S->inputs[0].dims;
}

void sinkOutputs(SysObjAdaptorSFun* S, int tid) {
    if (!sysobj::bsIsSampleHit(S, 0, tid)) return;
    SinkData& d = state(S).data;
    const int w = std::min(sysobj::bsGetCurrentInputPortWidth(S, 0), S->inputs[0].width());
    const void* in = sysobj::bsGetInputPortSignal(S, 0);
    const std::size_t stride = d.complex ? 2 : 1;
    for (int i = 0; i < w; ++i) {
        const auto k = static_cast<std::size_t>(i) * stride;
        d.re.push_back(sysobj::host::elementAsDouble(in, d.dataType, k));
        if (d.complex) d.im.push_back(sysobj::host::elementAsDouble(in, d.dataType, k + 1));
    }
    d.frameSizes.push_back(w);
    d.hitSteps.push_back(S->step);
}

void sinkTerminate(SysObjAdaptorSFun* S) {
    const SinkState& st = state(S);
    if (st.config.path.empty()) return;
    std::ofstream out(st.config.path);
    if (out) st.data.writeText(out);
    if (!out)
        sysobj::host::recordError(S, {"host:system:sinkWriteFailed", {st.config.path},
                                      "Cannot write the sink's samples to '" + st.config.path + "'."});
}

}  // namespace

void SinkData::writeText(std::ostream& out) const {
    std::size_t k = 0;
    for (int n : frameSizes) {
        for (int i = 0; i < n; ++i, ++k) {
            if (i) out << ' ';
            out << detail::formatNumber(re[k]);
            if (complex) {
                const double v = im[k];
                out << (v < 0 || (v == 0 && std::signbit(v)) ? "" : "+") << detail::formatNumber(v) << 'i';
            }
        }
        out << '\n';
    }
}

namespace detail {

BuiltinBlock makeSink(const SinkSpec& config) {
    if (config.period != -1.0 && !(config.period > 0.0)) throw ModelError("sink sample time must be positive or -1");
    BuiltinBlock b;
    auto st = std::make_shared<SinkState>();
    st->config = config;
    b.sink = &st->data;
    b.state = st;
    b.callbacks.initializeSizes = &sinkSizes;
    b.callbacks.initializeSampleTimes = &sinkSampleTimes;
    b.callbacks.start = &sinkStart;
    b.callbacks.outputs = &sinkOutputs;
    b.callbacks.terminate = &sinkTerminate;
    return b;
}

}  // namespace detail
}  // namespace sim
