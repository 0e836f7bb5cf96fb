/*
 * Gives access to one block's record: its ports, work vectors, run-time parameters and sink data.
 * Port and work-vector indexes are checked first and a bad one throws a ModelError naming the
 * block. The value readers then work out pointer, type id and element count and pass them to one
 * copy loop, so callers get their own doubles. A complex signal yields two doubles per sample.
 */
#include "sim/model.h"

#include <algorithm>

#include "builtin.h"
#include "callbackbridge/bs.h"
#include "libyx/shown_text.h"

namespace sim {

using sysobj::host::elementAsDouble;

namespace {

// count is in elements, not samples: 3 complex samples make it 6. Null data or a count below 1
// gives an empty vector.
std::vector<double> values(const void* data, int typeId, long long count) {
    std::vector<double> v;
    if (!data || count <= 0) return v;
    v.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) v.push_back(elementAsDouble(data, typeId, static_cast<std::size_t>(i)));
    return v;
}

}  // namespace

Block::~Block() = default;

const sysobj::host::PortRecord& Block::input(int port) const {
    if (port < 0 || port >= numInputs()) throw ModelError("block " + yx::quoted(name()) + " has no input " + std::to_string(port));
    return record_->inputs[static_cast<std::size_t>(port)];
}

const sysobj::host::PortRecord& Block::output(int port) const {
    if (port < 0 || port >= numOutputs()) throw ModelError("block " + yx::quoted(name()) + " has no output " + std::to_string(port));
    return record_->outputs[static_cast<std::size_t>(port)];
}

std::vector<int> Block::currentOutputDims(int port) const {
    const auto& p = output(port);
    return p.currentDims.empty() ? p.dims : p.currentDims;
}

// A variable-size port may hold less than its full width at the moment; the lesser of the two
// widths is read.
std::vector<double> Block::outputValues(int port) const {
    const auto& p = output(port);
    auto* S = const_cast<SysObjAdaptorSFun*>(record_.get());
    const int w = std::min(sysobj::bsGetCurrentOutputPortWidth(S, port), p.width());
    return values(sysobj::bsGetOutputPortSignal(S, port), p.dataType, static_cast<long long>(w) * (p.complexity == 1 ? 2 : 1));
}

std::vector<double> Block::inputValues(int port) const {
    const auto& p = input(port);
    auto* S = const_cast<SysObjAdaptorSFun*>(record_.get());
    const int w = std::min(sysobj::bsGetCurrentInputPortWidth(S, port), p.width());
    return values(sysobj::bsGetInputPortSignal(S, port), p.dataType, static_cast<long long>(w) * (p.complexity == 1 ? 2 : 1));
}

const sysobj::host::DWorkRecord& Block::dwork(int i) const {
    if (i < 0 || i >= numDWorks()) throw ModelError("block " + yx::quoted(name()) + " has no work vector " + std::to_string(i));
    return record_->dworks[static_cast<std::size_t>(i)];
}

void* Block::dworkData(int i) { return const_cast<void*>(dwork(i).buffer.data()); }

std::vector<double> Block::dworkValues(int i) const {
    const auto& d = dwork(i);
    return values(d.buffer.data(), d.dataType, static_cast<long long>(d.width) * (d.complexity ? 2 : 1));
}

const bsParamRec_tag* Block::runTimeParam(int i) { return sysobj::bsGetRunTimeParamInfo(record_.get(), i); }

std::vector<double> Block::runTimeParamValues(int i) {
    const bsParamRec_tag* r = runTimeParam(i);
    if (!r) return {};
    return values(r->data, r->dataTypeId, static_cast<long long>(r->numElements) * (r->complexSignal ? 2 : 1));
}

// The sink_ test must come first: settledSink casts the untyped state to a sink's without
// checking. The call also writes out frame sizes and hit steps that were only counted so far.
const SinkData& Block::sinkData() const {
    if (!sink_) throw ModelError("block " + yx::quoted(name()) + " is not a sink");
    return detail::settledSink(builtinState_.get());
}

}  // namespace sim
