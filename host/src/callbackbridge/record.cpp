/*
 * Holds the helpers behind the block record: zeroed byte storage, port lookup by index, and shared
 * fallbacks for settings and dimensions. Ports are looked up in two ways: one reports a bad index
 * as a host error, for callers that set something, and the other quietly gives null, for queries.
 */
#include <cstring>

#include "internal.h"

namespace sysobj::host {

void Buffer::resize(std::size_t bytes) {
    // Rounds up to whole chunks: if a chunk is 8 bytes, 9 bytes need (9 + 7) / 8 = 2. Earlier
    // contents are not carried over.
    const std::size_t chunks = (bytes + sizeof(Chunk) - 1) / sizeof(Chunk);
    data_ = chunks ? std::make_unique<Chunk[]>(chunks) : nullptr;  // value-initialised: zero
    size_ = bytes;
}

int PortRecord::width() const {
    // Without dimensions the width is -1, not the empty product 1, so such a port differs from a
    // scalar; {3, 4} gives 12.
    if (dims.empty()) return -1;
    long long w = 1;
    for (int d : dims) w *= d;
    return static_cast<int>(w);
}

namespace detail {

PortRecord* inputPort(SysObjAdaptorSFun* S, int port, const char* call) {
    if (S && port >= 0 && static_cast<std::size_t>(port) < S->inputs.size()) return &S->inputs[static_cast<std::size_t>(port)];
    if (S)
        hostError(S, "portIndexOutOfRange", {call, "input", std::to_string(port)},
                  std::string(call) + ": there is no input port " + std::to_string(port) + ".");
    return nullptr;
}

PortRecord* outputPort(SysObjAdaptorSFun* S, int port, const char* call) {
    if (S && port >= 0 && static_cast<std::size_t>(port) < S->outputs.size()) return &S->outputs[static_cast<std::size_t>(port)];
    if (S)
        hostError(S, "portIndexOutOfRange", {call, "output", std::to_string(port)},
                  std::string(call) + ": there is no output port " + std::to_string(port) + ".");
    return nullptr;
}

const PortRecord* findInput(const SysObjAdaptorSFun* S, int port) {
    if (S && port >= 0 && static_cast<std::size_t>(port) < S->inputs.size()) return &S->inputs[static_cast<std::size_t>(port)];
    return nullptr;
}

const PortRecord* findOutput(const SysObjAdaptorSFun* S, int port) {
    if (S && port >= 0 && static_cast<std::size_t>(port) < S->outputs.size()) return &S->outputs[static_cast<std::size_t>(port)];
    return nullptr;
}

}  // namespace detail

const ModelSettings& modelSettings(const SysObjAdaptorSFun* S) {
    static const ModelSettings defaults;
    return S && S->settings ? *S->settings : defaults;
}

}  // namespace sysobj::host

void SysObjAdaptorSFun::clearMessages() {
    messages.clear();
    errorText.clear();
    hasError = false;
    classRefusal = {};
}

namespace sysobj {

const DimsInfo_tag* getDefaultDimensionInfo() {
    // Static, so the returned address stays valid and is the same on every call.
    static const DimsInfo_tag open{-1, -1, nullptr, nullptr};
    return &open;
}

}  // namespace sysobj
