// The host's signal source: samples from an array (or a file), frame by
// frame at its sample time; a constant repeats its first frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "builtin.h"
#include "callbackbridge/block_record.h"
#include "callbackbridge/bs.h"
#include "exact_time.h"
#include "internal.h"
#include "sim/errors.h"

namespace sim {

namespace {

// What one source works with, reached by the callbacks through hostContext. sourceStart fills
// typed, elementBytes and total; from then on sourceOutputs only moves position and hit forward
// and reads the rest.
struct SourceState {
    SourceSpec config;
    // The samples in the output's type (interleaved when complex), made at
    // start so that a hit copies bytes.
    std::vector<unsigned char> typed;
    std::size_t elementBytes = 0;  // one sample, both parts when complex
    std::size_t total = 0;         // samples
    // A cyclic source wraps this within total. A plain one lets it run past total, which means the
    // samples are used up, and a constant one leaves it alone.
    std::size_t position = 0;      // next sample
    // Selects the entry of variableFrameSizes or variableDims, so it advances even when a frame is
    // empty.
    std::size_t hit = 0;           // hits so far
    // Set by the first short frame, so that a source that has run out does not warn again at each
    // later hit.
    bool warnedShort = false;
};

SourceState& state(SysObjAdaptorSFun* S) { return *static_cast<SourceState*>(S->hostContext); }

bool variableSize(const SourceSpec& sp) { return !sp.variableFrameSizes.empty() || !sp.variableDims.empty(); }

// Given dims decide the shape; without them the output is a frameSize x 1 matrix when frame based,
// else a vector of frameSize. For a variable-size source this is the maximum, and frameLength sets
// the current size at each hit.
void sourceSizes(SysObjAdaptorSFun* S) {
    const SourceSpec& sp = state(S).config;
    using namespace sysobj;
    bsSetNumSFcnParams(S, 0);
    bsSetNumInputPorts(S, 0);
    bsSetNumOutputPorts(S, 1);
    if (!sp.dims.empty()) {
        std::vector<int> d = sp.dims;
        // rec points into d, so d has to live until the call that reads rec has returned.
        const DimsInfo_tag rec{sp.frameSize, static_cast<int>(d.size()), d.data(), nullptr};
        if (d.size() > 2) bsAllowSignalsWithMoreThan2D(S);
        bsSetOutputPortDimensionInfo(S, 0, &rec);
    } else if (sp.frameBased)
        bsSetOutputPortMatrixDimensions(S, 0, sp.frameSize, 1);
    else
        bsSetOutputPortVectorDimension(S, 0, sp.frameSize);
    bsSetOutputPortFrameData(S, 0, sp.frameBased ? 1 : 0);
    bsSetOutputPortDataType(S, 0, detail::overriddenSignalType(S, sp.dataType));
    bsSetOutputPortComplexSignal(S, 0, sp.complex ? 1 : 0);
    bsSetOutputPortDimensionsMode(S, 0, variableSize(sp) ? 1 : 0);
    bsSetNumSampleTimes(S, 1);
}

void sourceSampleTimes(SysObjAdaptorSFun* S) {
    const SourceSpec& sp = state(S).config;
    // A triggered source replaces both times by -1; its period and offset are not used, and
    // makeSource does not check them.
    sysobj::bsSetSampleTime(S, 0, sp.triggered ? -1.0 : sp.period);
    sysobj::bsSetOffsetTime(S, 0, sp.triggered ? -1.0 : sp.offset);
}

void sourceStart(SysObjAdaptorSFun* S) {
    SourceState& st = state(S);
    const SourceSpec& sp = st.config;
    const std::size_t parts = sp.complex ? 2 : 1;
    const int type = sysobj::bsGetOutputPortDataType(S, 0);  // the model's type, or the override's
    st.elementBytes = static_cast<std::size_t>(sysobj::host::dataTypeSize(type)) * parts;
    st.total = sp.re.size();
    // stored holds bytes of sp.dataType, so it is usable only while the port still has that type.
    // Under an override the samples are converted from re and im instead. Either way total comes
    // from re, which must be filled even when stored is.
    if (!sp.stored.empty() && type == sp.dataType) {  // read exactly in the type
        st.typed = sp.stored;
        return;
    }
    st.typed.assign(st.total * st.elementBytes, 0);
    // The index counts elements, not bytes: complex sample 3 goes to elements 6 and 7.
    for (std::size_t i = 0; i < st.total; ++i) {
        sysobj::host::setElementFromDouble(st.typed.data(), type, i * parts, sp.re[i]);
        if (sp.complex) sysobj::host::setElementFromDouble(st.typed.data(), type, i * parts + 1, sp.im[i]);
    }
}

// Samples of this hit, setting the current dimensions of a variable-size output.
std::size_t frameLength(SysObjAdaptorSFun* S, SourceState& st) {
    // hit counts from 0 and the lists repeat: frame sizes {4, 2} give frames of 4, 2, 4, 2
    // samples. This must run before the hit is counted, or the first entry would be skipped.
    const SourceSpec& sp = st.config;
    if (!sp.variableDims.empty()) {
        const std::vector<int>& d = sp.variableDims[st.hit % sp.variableDims.size()];
        std::size_t n = 1;
        for (std::size_t k = 0; k < d.size(); ++k) {
            sysobj::bsSetCurrentOutputPortDimensions(S, 0, static_cast<int>(k), d[k]);
            n *= static_cast<std::size_t>(d[k]);
        }
        return n;
    }
    if (!sp.variableFrameSizes.empty()) {
        const int n = sp.variableFrameSizes[st.hit % sp.variableFrameSizes.size()];
        // Only the first dimension changes, which is why makeSource refuses dims of more than one
        // dimension together with variable frame sizes.
        sysobj::bsSetCurrentOutputPortDimensions(S, 0, 0, n);
        return static_cast<std::size_t>(n);
    }
    return static_cast<std::size_t>(sp.frameSize);
}

// Tells a partly filled frame from one with nothing left. With frames of 4 and 10 samples, the
// third frame starts at 8 and finds 2, so it is reported as padded; with 8 samples it finds none
// and the source is reported as exhausted. Frames are numbered from 1 in the text.
void warnShort(SysObjAdaptorSFun* S, SourceState& st, std::size_t needed) {
    st.warnedShort = true;
    const std::size_t left = st.total - std::min(st.position, st.total);
    const std::string frame = std::to_string(st.hit + 1);
    if (left > 0)
        detail::hostWarning(S, "sourcePadded", {std::to_string(st.total), frame, std::to_string(needed), std::to_string(left)},
                            "Source " + yx::quoted(S->name) + ", " + detail::portLabel(false, 0, S->name) + ": frame " + frame +
                                " needs " + std::to_string(needed) + " values but only " + std::to_string(left) + " of its " +
                                std::to_string(st.total) + " remain; the frame is padded with zeros.");
    else
        detail::hostWarning(S, "sourceExhausted", {std::to_string(st.total), frame},
                            "Source " + yx::quoted(S->name) + ", " + detail::portLabel(false, 0, S->name) + ": its " +
                                std::to_string(st.total) + " values ran out before frame " + frame +
                                "; it sends zeros from there on (set cyclic to repeat them).");
}

// The host calls a single-rate block on its hits only.
void sourceOutputs(SysObjAdaptorSFun* S, int) {
    SourceState& st = state(S);
    const SourceSpec& sp = st.config;
    // makeSource keeps each variable size within the declared one, so n never exceeds frameSize.
    const std::size_t n = frameLength(S, st);
    auto* out = static_cast<unsigned char*>(S->outputs[0].buffer.data());
    const unsigned char* data = st.typed.data();
    const std::size_t eb = st.elementBytes;
    if (sp.constant || sp.cyclic) {
        // from the start of the data (constant) or where the last hit ended
        std::size_t idx = sp.constant ? 0 : st.position;
        // Copies in runs that stop at the end of the data and go on from its start. With 5 samples
        // and frames of 4, a cyclic source's second hit starts at 4, copies 1 sample, wraps to 0
        // and copies 3 more, which leaves position at 3.
        for (std::size_t i = 0; i < n;) {
            if (st.total == 0) {
                std::memset(out, 0, n * eb);
                break;
            }
            idx %= st.total;
            const std::size_t run = std::min(n - i, st.total - idx);
            std::memcpy(out + i * eb, data + idx * eb, run * eb);
            i += run;
            idx += run;
        }
        if (!sp.constant) st.position = st.total ? idx % st.total : 0;
    } else {
        // The comparison comes first because position may lie beyond total, where the unsigned
        // difference would wrap to a huge count.
        const std::size_t avail = st.position < st.total ? std::min(n, st.total - st.position) : 0;
        if (avail < n && !st.warnedShort) warnShort(S, st, n);
        if (avail) std::memcpy(out, data + st.position * eb, avail * eb);
        if (avail < n) std::memset(out + avail * eb, 0, (n - avail) * eb);
        // Advances by the full frame even when it was padded: 10 samples in frames of 4 leave
        // position at 12, and later frames are all zeros.
        st.position += n;
    }
    ++st.hit;
}

// Strictly ascending from 0 or later: {0, 3, 7} passes, {0, 3, 3} and {-1, 2} do not. An empty
// list passes.
bool isTriggerStepListValid(const std::vector<std::int64_t>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i] < 0 || (i && steps[i] <= steps[i - 1])) return false;
    return true;
}

}  // namespace

namespace detail {

// Refuses an unusable description before any state is made, since the callbacks index the samples
// and size lists without checks of their own.
BuiltinBlock makeSource(const SourceSpec& config) {
    if (config.frameSize < 1 || config.frameSize > (1 << 24)) throw ModelError("source frame size must be 1..16777216");
    if (config.triggered) {
        if (!isTriggerStepListValid(config.triggerSteps))
            throw ModelError("source trigger steps must be ascending base steps from 0");
    } else {
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too.
        if (!(config.period >= 0.0) || (config.period > kMaxSourcePeriod && !std::isinf(config.period)))
            throw ModelError("source sample time must be 0 (continuous), positive up to 10^12, or Inf (constant), not " +
                             formatNumber(config.period));
        // The offset must stay below a positive period, and one that sameTime equates with the
        // period counts as reaching it. A continuous source takes no offset but 0.
        if (!(config.offset >= 0.0) ||
            (config.period > 0.0 && (config.offset >= config.period || sameTime(config.offset, config.period))) ||
            (config.period == 0.0 && config.offset != 0.0) || std::isinf(config.offset))
            throw ModelError("source offset must be in [0, period), not " + formatNumber(config.offset));
    }
    // Has to precede the test of stored below, which casts this size to an unsigned type.
    if (sysobj::host::dataTypeSize(config.dataType) <= 0)
        throw ModelError("source data type " + std::to_string(config.dataType) + " is not known");
    // Zeros in place of samples that were never given would pass unseen.
    if ((config.cyclic || config.constant) && config.re.empty())
        throw ModelError(std::string(config.cyclic ? "a cyclic source repeats its samples" : "a source that repeats its first frame") +
                         ", and it has none (an empty file or array); give it samples");
    // sourceStart reads im[i] for each re[i].
    if (config.complex && config.im.size() != config.re.size())
        throw ModelError("complex source needs as many imaginary parts as real parts (" + std::to_string(config.re.size()) +
                         " real, " + std::to_string(config.im.size()) + " imaginary)");
    // For example, 3 complex samples of an 8-byte type need 3 * 2 * 8 = 48 bytes. sourceOutputs
    // copies by the sample count, so a shorter array would be read past its end.
    if (!config.stored.empty() &&
        config.stored.size() != config.re.size() * (config.complex ? 2u : 1u) *
                                    static_cast<std::size_t>(sysobj::host::dataTypeSize(config.dataType)))
        throw ModelError("a source's samples stored in its type must be as many as its samples (" +
                         std::to_string(config.re.size()) + ")");
    if (!config.dims.empty()) {
        long long product = 1;
        for (int d : config.dims) product *= (d < 0 ? -1 : d);
        if (config.dims.size() > 32 || product != config.frameSize)
            throw ModelError("source dimensions must multiply to the frame size (" + std::to_string(config.frameSize) + ")");
        if (!config.variableFrameSizes.empty() && config.dims.size() != 1)
            throw ModelError("a source with variable frame sizes has 1-D dimensions; give variable dimensions instead");
    }
    // frameLength looks at variableDims first and would silently ignore the frame sizes.
    if (!config.variableFrameSizes.empty() && !config.variableDims.empty())
        throw ModelError("give variable frame sizes or variable dimensions, not both");
    for (int n : config.variableFrameSizes)
        if (n < 0 || n > config.frameSize)
            throw ModelError("variable frame sizes must lie in 0.." + std::to_string(config.frameSize) + ", not " +
                             std::to_string(n));
    if (!config.variableDims.empty()) {
        if (config.dims.empty()) throw ModelError("a source with variable dimensions needs its maximum dimensions (dims)");
        // With dims {4, 3}, an entry {2, 3} is a frame of 6 samples and {0, 3} an empty one. {5,
        // 1} is refused although it holds fewer than 12 samples, because each dimension is held to
        // its own maximum.
        for (std::size_t h = 0; h < config.variableDims.size(); ++h) {
            const std::vector<int>& d = config.variableDims[h];
            bool ok = d.size() == config.dims.size();
            for (std::size_t k = 0; ok && k < d.size(); ++k) ok = d[k] >= 0 && d[k] <= config.dims[k];
            if (!ok)
                throw ModelError("variableDims " + std::to_string(h) +
                                 " must have one size per dimension of dims, each from 0 to its maximum");
        }
    }
    BuiltinBlock b;
    // The state keeps its own copy of config. b.state shares ownership of it, while the callbacks
    // are plain functions that hold nothing, so the state must outlive their last call.
    auto st = std::make_shared<SourceState>();
    st->config = config;
    if (config.triggered) b.triggerSteps = config.triggerSteps;
    b.state = st;
    b.callbacks.initializeSizes = &sourceSizes;
    b.callbacks.initializeSampleTimes = &sourceSampleTimes;
    b.callbacks.start = &sourceStart;
    b.callbacks.outputs = &sourceOutputs;
    return b;
}

}  // namespace detail
}  // namespace sim
