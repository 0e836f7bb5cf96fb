// The host's signal sink: at every hit it keeps its input, writes it to a
// file as a line, or both; a sink that does neither counts its hits. The
// file is written under a temporary name from the start of the run and
// takes its name only when the whole run has ended well, together with the
// files of the other sinks (sim/replacing_file.h).
#include <algorithm>
#include <memory>
#include <ostream>

#include "builtin.h"
#include "callbackbridge/block_record.h"
#include "callbackbridge/bs.h"
#include "internal.h"
#include "libyx/number_text.h"
#include "sim/errors.h"
#include "sim/replacing_file.h"

namespace sim {

namespace {

struct SinkState {
    SinkSpec config;
    detail::FileIdentity file;  // of config.path
    SinkData data;
    // Decided at start, so that a hit looks nothing up.
    bool variableSize = false;
    // Bytes of one sample as the input holds it, where its type is wider
    // than a double (such samples are kept and written from these); else 0.
    std::size_t storedSampleSize = 0;
    int width = 0;
    std::int64_t periodSteps = 1;
    // A fixed-size sink on a periodic rate keeps its samples alone and
    // counts the hits whose sizes and steps settle() writes out later:
    // every such hit has the same size, one period after the last.
    bool regular = false;
    std::int64_t pending = 0;
    std::int64_t pendingFirstStep = 0;
    std::unique_ptr<ReplacingFile> out;    // from the start of the run to its end
    bool writeFailed = false;              // reported: the run stops
    std::vector<double> frameRe, frameIm;  // one frame, for the file only
};

SinkState& state(SysObjAdaptorSFun* S) { return *static_cast<SinkState*>(S->hostContext); }

void sinkSizes(SysObjAdaptorSFun* S) {
    using namespace sysobj;
    const SinkSpec& c = state(S).config;
    bsSetNumSFcnParams(S, 0);
    bsSetNumInputPorts(S, 1);
    bsSetNumOutputPorts(S, 0);
    // The host's sink takes every shape and both dimensions modes.
    bsAllowSignalsWithMoreThan2D(S);
    bsRegMdlSetInputPortDimensionsModeFcn(
        S, [](SysObjAdaptorSFun* R, int port, DimensionsMode_T mode) { sysobj::bsSetInputPortDimensionsMode(R, port, mode); });
    if (c.dims.empty()) {
        bsSetInputPortDimensionInfo(S, 0, getDefaultDimensionInfo());
    } else {
        std::vector<int> d = c.dims;
        int width = 1;
        for (int n : d) width *= n;
        const DimsInfo_tag rec{width, static_cast<int>(d.size()), d.data(), nullptr};
        bsSetInputPortDimensionInfo(S, 0, &rec);
    }
    bsSetInputPortFrameData(S, 0, c.frame);
    bsSetInputPortDataType(S, 0, detail::overriddenSignalType(S, c.dataType));
    bsSetInputPortComplexSignal(S, 0, c.complexity);
    bsSetInputPortDimensionsMode(S, 0, -1);
    bsSetInputPortDirectFeedThrough(S, 0, 1);
    bsSetNumSampleTimes(S, 1);
}

void sinkSampleTimes(SysObjAdaptorSFun* S) {
    sysobj::bsSetSampleTime(S, 0, state(S).config.period);
    sysobj::bsSetOffsetTime(S, 0, state(S).config.offset);
}

void sinkStart(SysObjAdaptorSFun* S) {
    SinkState& st = state(S);
    SinkData& d = st.data;
    d.dataType = sysobj::bsGetInputPortDataType(S, 0);
    d.complex = sysobj::bsGetInputPortComplexSignal(S, 0) == 1;
    d.frameDims = S->inputs[0].dims;
    st.variableSize = S->inputs[0].dimsMode == 1;
    st.width = S->inputs[0].width();
    st.periodSteps = S->rates.empty() || S->rates[0].periodSteps < 1 ? 1 : S->rates[0].periodSteps;
    const bool triggered = S->rates.empty() || detail::triggeredRate(S->rates[0]);
    st.regular = !st.variableSize && !triggered;
    if (sysobj::host::beyondDouble(d.dataType))
        st.storedSampleSize = static_cast<std::size_t>(sysobj::host::dataTypeSize(d.dataType)) * (d.complex ? 2 : 1);
}

void sinkWriteFailed(SysObjAdaptorSFun* S, const std::string& what, const FileWriteError& e) {
    const std::string& path = state(S).config.path;
    sysobj::host::recordError(
        S, {"host:system:sinkWriteFailed", {path}, "Sink " + yx::quoted(S->name) + " " + what + " " + yx::quoted(path) + ": " + e.reason() + "."});
}

// A frame of n samples: their values, or the elements as stored (real and
// imaginary parts interleaved) of a type wider than a double.
struct FrameSamples {
    std::size_t n = 0;
    bool complex = false;
    const double* re = nullptr;
    const double* im = nullptr;
    const unsigned char* stored = nullptr;
    int dataType = -1;
};

std::string sampleText(const FrameSamples& f, std::size_t i, bool imaginary) {
    if (f.stored) return sysobj::host::elementText(f.stored, f.dataType, f.complex ? 2 * i + (imaginary ? 1 : 0) : i);
    return yx::numberText(imaginary ? f.im[i] : f.re[i]);
}

// One line per frame: its samples separated by a blank.
void writeFrameLine(std::ostream& out, const FrameSamples& f) {
    for (std::size_t i = 0; i < f.n; ++i) {
        if (i) out << ' ';
        out << (f.complex ? yx::complexText(sampleText(f, i, false), sampleText(f, i, true)) : sampleText(f, i, false));
    }
    out << '\n';
}

// Appends n samples of the input as doubles.
void append(std::vector<double>& re, std::vector<double>* im, const void* in, int type, int n) {
    if (type == 0 && !im) {
        const auto* p = static_cast<const double*>(in);
        re.insert(re.end(), p, p + n);
        return;
    }
    const std::size_t stride = im ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i) * stride;
        re.push_back(sysobj::host::elementAsDouble(in, type, k));
        if (im) im->push_back(sysobj::host::elementAsDouble(in, type, k + 1));
    }
}

// Room for n more elements. A run made of many short runs grows the storage
// geometrically, never by exactly n each time (that copies it all each run).
template <class T>
void growFor(std::vector<T>& v, std::int64_t n) {
    const std::size_t need = v.size() + static_cast<std::size_t>(n);
    if (v.capacity() < need) v.reserve(std::max(need, 2 * v.capacity()));
}

void settle(SinkState& st) {
    SinkData& d = st.data;
    for (std::int64_t k = 0; k < st.pending; ++k) {
        d.frameSizes.push_back(st.width);
        d.hitSteps.push_back(st.pendingFirstStep + k * st.periodSteps);
    }
    st.pending = 0;
}

// The host calls a single-rate block on its hits only.
void sinkOutputs(SysObjAdaptorSFun* S, int) {
    SinkState& st = state(S);
    SinkData& d = st.data;
    ++d.hits;
    const bool write = st.out != nullptr;
    if (!st.config.keep && !write) return;
    const int w = st.variableSize ? std::min(sysobj::bsGetCurrentInputPortWidth(S, 0), st.width) : st.width;
    const void* in = sysobj::bsGetInputPortSignal(S, 0);
    if (st.config.keep) {
        append(d.re, d.complex ? &d.im : nullptr, in, d.dataType, w);
        if (st.storedSampleSize > 0) {
            const auto* bytes = static_cast<const unsigned char*>(in);
            d.stored.insert(d.stored.end(), bytes, bytes + static_cast<std::size_t>(w) * st.storedSampleSize);
        }
        if (st.regular) {
            if (st.pending++ == 0) st.pendingFirstStep = S->step;
        } else {
            d.frameSizes.push_back(w);
            d.hitSteps.push_back(S->step);
        }
    }
    if (write) {
        FrameSamples frame{static_cast<std::size_t>(w), d.complex};
        if (st.storedSampleSize > 0) {
            frame.stored = static_cast<const unsigned char*>(in);
            frame.dataType = d.dataType;
        } else {
            st.frameRe.clear();
            st.frameIm.clear();
            append(st.frameRe, d.complex ? &st.frameIm : nullptr, in, d.dataType, w);
            frame.re = st.frameRe.data();
            frame.im = st.frameIm.data();
        }
        writeFrameLine(st.out->stream(), frame);
        // A full disk or a file-size limit stops the run at the hit.
        if (st.out->writeFailed() && !st.writeFailed) {
            st.writeFailed = true;
            try {
                st.out->flush();
            } catch (const FileWriteError& e) {
                sinkWriteFailed(S, "could not write its samples to", e);
            }
        }
    }
}

// Writes out the lines; the file takes its name later (endSinkFiles).
void sinkTerminate(SysObjAdaptorSFun* S) {
    SinkState& st = state(S);
    if (!st.out || st.writeFailed) return;
    try {
        st.out->flush();
    } catch (const FileWriteError& e) {
        sinkWriteFailed(S, "could not write its samples to", e);
    }
}

}  // namespace

void SinkData::writeText(std::ostream& out) const {
    const std::size_t storedSampleSize = stored.empty() ? 0 : stored.size() / re.size();
    std::size_t k = 0;
    for (int n : frameSizes) {
        FrameSamples frame{static_cast<std::size_t>(n), complex};
        if (storedSampleSize > 0) {
            frame.stored = stored.data() + k * storedSampleSize;
            frame.dataType = dataType;
        } else {
            frame.re = re.data() + k;
            frame.im = complex ? im.data() + k : nullptr;
        }
        writeFrameLine(out, frame);
        k += static_cast<std::size_t>(n);
    }
}

namespace detail {

BuiltinBlock makeSink(const SinkSpec& config) {
    if (config.period != -1.0 && !(config.period > 0.0))
        throw ModelError("sink sample time must be positive or -1, not " + formatNumber(config.period));
    if (config.dataType != -1 && sysobj::host::dataTypeSize(config.dataType) <= 0)
        throw ModelError("sink data type " + std::to_string(config.dataType) + " is not known");
    if (config.complexity < -1 || config.complexity > 1)
        throw ModelError("sink complexity must be -1, 0 or 1, not " + std::to_string(config.complexity));
    if (config.frame < -1 || config.frame > 1)
        throw ModelError("sink frame setting must be -1, 0 or 1, not " + std::to_string(config.frame));
    long long width = 1;
    for (int n : config.dims) {
        if (n < 1 || n > (1 << 24)) throw ModelError("sink dimensions must lie in 1..16777216, not " + std::to_string(n));
        width *= n;
        if (width > (1 << 24)) throw ModelError("sink dimensions hold more than 16777216 samples");
    }
    if (config.dims.size() > 32) throw ModelError("sink dimensions have more than 32 entries");
    BuiltinBlock b;
    auto st = std::make_shared<SinkState>();
    st->config = config;
    st->file = identifyFile(config.path);
    b.sink = &st->data;
    b.state = st;
    b.callbacks.initializeSizes = &sinkSizes;
    b.callbacks.initializeSampleTimes = &sinkSampleTimes;
    b.callbacks.start = &sinkStart;
    b.callbacks.outputs = &sinkOutputs;
    b.callbacks.terminate = &sinkTerminate;
    return b;
}

const FileIdentity& sinkFile(const void* state) { return static_cast<const SinkState*>(state)->file; }

const std::string& sinkPath(const void* state) { return static_cast<const SinkState*>(state)->config.path; }

std::shared_ptr<const TargetNames> sinkFileNames(const std::vector<SysObjAdaptorSFun*>& sinks) {
    auto names = std::make_shared<TargetNames>();
    for (SysObjAdaptorSFun* S : sinks)
        if (!state(S).config.path.empty()) names->add(state(S).config.path, ReplacingFile::Target::followed);
    return names;
}

void openSinkFile(SysObjAdaptorSFun* S, const std::shared_ptr<const TargetNames>& names) {
    SinkState& st = state(S);
    if (st.config.path.empty() || st.out) return;
    try {
        st.out = std::make_unique<ReplacingFile>(st.config.path, ReplacingFile::Target::followed, names);
    } catch (const FileWriteError& e) {
        sinkWriteFailed(S, "cannot write its file", e);
    }
}

void endSinkFiles(const std::vector<SysObjAdaptorSFun*>& sinks, bool keep) {
    std::vector<SysObjAdaptorSFun*> writing;
    std::vector<std::unique_ptr<ReplacingFile>> files;  // their temporaries go with them
    for (SysObjAdaptorSFun* S : sinks) {
        if (!state(S).out) continue;
        writing.push_back(S);
        files.push_back(std::move(state(S).out));
    }
    if (!keep || files.empty()) return;
    std::vector<ReplacingFile*> together;
    for (const auto& f : files) together.push_back(f.get());
    try {
        commitTogether(together);
    } catch (const CommitFailure& e) {
        sinkWriteFailed(writing[e.index()], e.renaming() ? "could not move its samples into" : "could not write its samples to", e);
    }
}

const SinkData& settledSink(void* state) {
    SinkState& st = *static_cast<SinkState*>(state);
    settle(st);
    return st.data;
}

void reserveSink(void* state, std::int64_t steps) {
    SinkState& st = *static_cast<SinkState*>(state);
    if (!st.config.keep || steps <= 0) return;
    // Room for the hits the steps bring, up to a bound a long run grows past.
    constexpr std::int64_t kMaxSamples = std::int64_t{1} << 20;
    const std::int64_t hits = std::min(steps / st.periodSteps + 1, kMaxSamples);
    const std::int64_t samples = std::min(hits * std::max(st.width, 1), kMaxSamples);
    SinkData& d = st.data;
    growFor(d.re, samples);
    if (d.complex) growFor(d.im, samples);
    if (st.regular) return;  // sizes and steps are settled when read
    growFor(d.frameSizes, hits);
    growFor(d.hitSteps, hits);
}

}  // namespace detail
}  // namespace sim
