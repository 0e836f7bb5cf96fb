// The data-type registry: built-in ids 0..8 and fixed-point types from 9 up.
#include <map>
#include <mutex>
#include <tuple>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "numformat/FixptFormat.h"

namespace sysobj::host {

namespace {

// Keeps descriptions of numeric types under integer ids. Ids below kFirstFixptId are answered from
// a constant table; fixed-point types are appended to one process-wide registry on first request,
// so an id is the position in the vector plus that offset. The map leads from the attributes back
// to the id, and both containers are read and changed under the one lock. Entries are not removed,
// so an id stays valid once handed out.
struct Registry {
    std::mutex lock;
    std::vector<DataTypeInfo> fixpt;  // index = id - 9
    std::map<std::tuple<bool, int, int>, int> byAttributes;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Indexes the table directly, so the id must already be in 0..8; findDataType checks this before
// it calls.
DataTypeInfo builtin(int id) {
    static const struct {
        const char* name;
        bool isFloat, isBoolean, isInteger, isSigned;
        int wl, size;
    } table[] = {
        {"double", true, false, false, true, 64, 8}, {"single", true, false, false, true, 32, 4},
        {"int8", false, false, true, true, 8, 1},    {"uint8", false, false, true, false, 8, 1},
        {"int16", false, false, true, true, 16, 2},  {"uint16", false, false, true, false, 16, 2},
        {"int32", false, false, true, true, 32, 4},  {"uint32", false, false, true, false, 32, 4},
        {"boolean", false, true, false, false, 1, 1},
    };
    const auto& t = table[id];
    DataTypeInfo info;
    info.id = id;
    info.isFloat = t.isFloat;
    info.isBoolean = t.isBoolean;
    info.isInteger = t.isInteger;
    info.isSigned = t.isSigned;
    info.wordLength = t.wl;
    info.fracLength = 0;
    info.size = t.size;
    info.name = t.name;
    return info;
}

// Signed, 16 bits, fraction length 15 gives "sfix16_En15"; unsigned, 8 bits, fraction length -3
// gives "ufix8_E3"; a fraction length of 0 adds no suffix.
std::string fixptName(bool isSigned, int wl, int fl) {
    std::string n = (isSigned ? "sfix" : "ufix") + std::to_string(wl);
    if (fl > 0) n += "_En" + std::to_string(fl);
    if (fl < 0) n += "_E" + std::to_string(-fl);
    return n;
}

}  // namespace

int fixptContainerSize(int wordLength) { return numformat::containerBytes(wordLength); }

int registerFixptType(bool isSigned, int wordLength, int fracLength) {
    if (wordLength < 1 || wordLength > kMaxFixptWordLength) return -1;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    const auto key = std::make_tuple(isSigned, wordLength, fracLength);
    // Equal attributes must share one id, because port data types are compared by id alone.
    if (auto it = r.byAttributes.find(key); it != r.byAttributes.end()) return it->second;
    DataTypeInfo info;
    info.id = kFirstFixptId + static_cast<int>(r.fixpt.size());
    info.isFixpt = true;
    info.isSigned = isSigned;
    info.wordLength = wordLength;
    info.fracLength = fracLength;
    info.size = fixptContainerSize(wordLength);
    info.name = fixptName(isSigned, wordLength, fracLength);
    r.fixpt.push_back(info);
    r.byAttributes.emplace(key, info.id);
    return info.id;
}

// On false, info is left as it was. Built-in ids need no lock, since their table is constant.
bool findDataType(int id, DataTypeInfo& info) {
    if (id >= 0 && id < kFirstFixptId) {
        info = builtin(id);
        return true;
    }
    if (id < kFirstFixptId) return false;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    const auto idx = static_cast<std::size_t>(id - kFirstFixptId);
    if (idx >= r.fixpt.size()) return false;
    // Copied while the lock is held, because a registration on another thread may reallocate the
    // vector.
    info = r.fixpt[idx];
    return true;
}

// The result 0 means an unknown id, and callers use it as the test for whether a type exists.
int dataTypeSize(int id) {
    DataTypeInfo info;
    return findDataType(id, info) ? info.size : 0;
}

}  // namespace sysobj::host

namespace sysobj {

int bsGetDataTypeSize(SysObjAdaptorSFun*, int typeId) { return host::dataTypeSize(typeId); }

const void* bsGetDataTypeZero(SysObjAdaptorSFun*, int typeId) {
    alignas(16) static const unsigned char zero[16] = {};
    return host::dataTypeSize(typeId) > 0 ? zero : nullptr;
}

}  // namespace sysobj
