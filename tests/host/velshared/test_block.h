// A block record for tests: dialog parameters from host-array literals,
// model settings, and the messages recorded on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "libyx/literal.h"

namespace velshared_test {

struct ArrayDeleter {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using Array = std::unique_ptr<yxArray_tag, ArrayDeleter>;

inline Array literal(const std::string& text) { return Array(yx::parseLiteral(text)); }

class TestBlock {
public:
    TestBlock() {
        block.name = "test";
        block.settings = &settings;
    }
    explicit TestBlock(const std::vector<std::string>& params) : TestBlock() {
        for (const auto& p : params) addParam(literal(p));
    }
    void addParam(Array a) {
        block.params.push_back(a.get());
        owned.push_back(std::move(a));
    }
    // Replaces parameter i (a tuned value).
    void setParam(std::size_t i, const std::string& text) {
        owned[i] = literal(text);
        block.params[i] = owned[i].get();
    }
    SysObjAdaptorSFun* get() { return &block; }
    operator SysObjAdaptorSFun*() { return &block; }
    const std::vector<sysobj::host::RecordedMessage>& log() const { return block.messages; }
    std::string lastId() const { return block.messages.empty() ? "" : block.messages.back().message.id; }
    // The block's refusal taken (as the host takes a refused tunable
    // value): its records stay, and the next refusal is recorded too.
    void refusalTaken() {
        block.hasError = false;
        block.errorText.clear();
    }

    sysobj::host::ModelSettings settings;
    SysObjAdaptorSFun block;
    std::vector<Array> owned;
};

}  // namespace velshared_test
