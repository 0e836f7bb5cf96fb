// Data-type ids from attributes, lengths of any id, the model's override,
// production-hardware sizes and the supported-type masks.
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "internal.h"
#include "messages/velshared_system.h"
#include "numformat/HardwareTypes.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"

namespace VELSimCommon {

using sysobj::host::DataTypeInfo;
namespace bs = sysobj;

namespace {
// Resolves data-type ids for blocks: sign, word length and fraction length become an id, the same
// attributes are read back out of an id, and an id can be tested against a mask of accepted types.
// The port queries first fetch the port's id and then pass it to the matching id query, which
// reads it through detail::typeInfo. Setting a port's fixed-point type builds the id first and
// assigns it once that has succeeded. Refused attributes and types are recorded on the block
// through dspError and reach the caller as -1 or false.
DataTypeInfo idType(int id) {
    DataTypeInfo info;
    detail::typeInfo(id, info);
    return info;
}
}  // namespace

DSP_DT_OVERRIDE_FLAG getDTOverrideFlag(SysObjAdaptorSFun* block) {
    const int flag = sysobj::host::modelSettings(block).dataTypeOverride;
    // Settings outside 0..3 read as no override, so the cast sees just the values tested here.
    return flag >= 0 && flag <= 3 ? static_cast<DSP_DT_OVERRIDE_FLAG>(flag) : DSP_DT_OVERRIDE_OFF;
}

int dspGetFixPtDataTypeIDFromAttribs(SysObjAdaptorSFun* block, int isSigned, int wl, int fl, int overrideMode) {
    // The length is tested before the override, so wl 0 is an error even in a model that turns
    // everything into doubles.
    if (wl < 1 || wl > sysobj::host::kMaxFixptWordLength) {
        dspError(block, velshared::system::fixptWordLengthInvalid(wl));
        return -1;
    }
    // The model is consulted in this mode alone. True doubles gives id 0 and true singles id 1,
    // whatever the sign and lengths; other flags fall through to the requested type.
    if (overrideMode == DT_OVERRIDE_FOLLOW_MODEL) {
        const DSP_DT_OVERRIDE_FLAG flag = getDTOverrideFlag(block);
        if (flag == DSP_DT_OVERRIDE_TRUE_DOUBLES) return 0;
        if (flag == DSP_DT_OVERRIDE_TRUE_SINGLES) return 1;
    }
    // Whole-number formats of 8, 16 or 32 bits use the built-in ids: signed 16 gives 4, unsigned
    // 16 gives 5. The same 16 bits with fl 4 are registered as fixed point instead.
    if (fl == 0 && (wl == 8 || wl == 16 || wl == 32)) {
        const int base = wl == 8 ? 2 : wl == 16 ? 4 : 6;  // int8, int16, int32; the unsigned id follows
        return isSigned ? base : base + 1;
    }
    return sysobj::host::registerFixptType(isSigned != 0, wl, fl);
}

int dspGetFixPtDataTypeIDFromAttribsLocal(SysObjAdaptorSFun* block, int isSigned, unsigned wl, int fl,
                                          fxpBlockProperties&, int, int) {
    // The clamp keeps the conversion to int in range: 4294967295 becomes 1025, not a negative
    // length.
    const int w = wl > 1024u ? 1025 : static_cast<int>(wl);
    // DT_OVERRIDE_OFF keeps the model's setting out, so the id describes the requested attributes
    // even where the model asks for doubles.
    return dspGetFixPtDataTypeIDFromAttribs(block, isSigned, w, fl, DT_OVERRIDE_OFF);
}

bool dspSetOutputPortFixpt(SysObjAdaptorSFun* block, int port, int wl, int fl, int isSigned, int overrideMode,
                           int) {
    const int id = dspGetFixPtDataTypeIDFromAttribs(block, isSigned, wl, fl, overrideMode);
    // A negative id means the attributes were refused. The port is then left as it was, since -1
    // would otherwise be handed over as a type.
    return id >= 0 && bs::bsSetOutputPortDataType(block, port, id) != 0;
}

int dspGetDataTypeWordLength(SysObjAdaptorSFun*, int id) { return idType(id).wordLength; }
int dspGetDataTypeFracLength(SysObjAdaptorSFun*, int id) { return idType(id).fracLength; }
int dspGetDataTypeSignedStatus(SysObjAdaptorSFun*, int id) { return idType(id).isSigned ? 1 : 0; }

int dspGetInputPortWordLength(SysObjAdaptorSFun* b, int port) {
    return dspGetDataTypeWordLength(b, bs::bsGetInputPortDataType(b, port));
}
int dspGetInputPortFracLength(SysObjAdaptorSFun* b, int port) {
    return dspGetDataTypeFracLength(b, bs::bsGetInputPortDataType(b, port));
}
int dspGetInputPortSignedStatus(SysObjAdaptorSFun* b, int port) {
    return dspGetDataTypeSignedStatus(b, bs::bsGetInputPortDataType(b, port));
}
int dspGetOutputPortWordLength(SysObjAdaptorSFun* b, int port) {
    return dspGetDataTypeWordLength(b, bs::bsGetOutputPortDataType(b, port));
}
int dspGetOutputPortFracLength(SysObjAdaptorSFun* b, int port) {
    return dspGetDataTypeFracLength(b, bs::bsGetOutputPortDataType(b, port));
}

// Finds the smallest of the four lengths that holds wl bits. With 8, 16, 32 and 32 bits, wl 12
// gives 16; for wl 40 nothing fits, so the answer is false and result keeps its old value.
bool dspGetAvailableProdHWWordLength(SysObjAdaptorSFun* block, unsigned wl, unsigned& result) {
    const sysobj::host::ModelSettings& s = sysobj::host::modelSettings(block);
    bool found = false;
    for (int bits : {s.prodHWCharBits, s.prodHWShortBits, s.prodHWIntBits, s.prodHWLongBits}) {
        // Testing for bits <= 0 first keeps a negative length from turning into a huge unsigned
        // one that would fit any wl.
        if (bits <= 0 || static_cast<unsigned>(bits) < wl) continue;
        // The first fit is taken without looking at result, which the caller need not have
        // initialised.
        if (!found || static_cast<unsigned>(bits) < result) result = static_cast<unsigned>(bits);
        found = true;
    }
    return found;
}

void dspFxpBlockProp_SetSFunOrZab(fxpBlockProperties* properties, SysObjAdaptorSFun* block) {
    if (properties) properties->setBlock(block);
}

bool dspNeedToCheckHWImplementationSettings(SysObjAdaptorSFun* block) {
    return sysobj::host::modelSettings(block).needToCheckHWImplementation;
}

namespace {

// The types a mask of dspIsDataTypeSupported admits: "double, single, int8,
// int16, int32 or signed fixed point".
std::string supportedTypesText(unsigned mask) {
    static const char* const builtIn[] = {"double", "single", "int8",   "uint8",  "int16",
                                          "uint16", "int32",  "uint32", "boolean"};
    std::vector<std::string> names;
    // Bit number and type id are the same, so mask 0x5 names double and int8.
    for (int id = 0; id <= 8; ++id)
        if ((mask >> id) & 1u) names.push_back(builtIn[id]);
    if (mask & DSP_SUPPORT_SIGNED_FIXPT) names.push_back("signed fixed point");
    if (mask & DSP_SUPPORT_UNSIGNED_FIXPT) names.push_back("unsigned fixed point");
    std::string text;
    // The last separator is " or ": three names give "double, single or int8", two give "double or
    // single", and one stands alone.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text.empty() ? "no type" : text;
}

}  // namespace

bool dspIsDataTypeSupported(SysObjAdaptorSFun* block, int id, ProductPrefix, int direction, const char* portName,
                            unsigned mask, int reportMode) {
    // A port whose type is still open passes, whatever the mask.
    if (id == -1) return true;
    DataTypeInfo t;
    bool ok = false;
    if (detail::typeInfo(id, t)) {
        // Built-in ids answer to their own bit: uint8 needs bit 3, and the unsigned fixed-point
        // flag does not admit it. Higher ids are judged by sign, and an id typeInfo does not know
        // stays refused.
        if (id <= 8)
            ok = (mask >> id) & 1u;
        else if (t.isFixpt)
            ok = (mask & (t.isSigned ? DSP_SUPPORT_SIGNED_FIXPT : DSP_SUPPORT_UNSIGNED_FIXPT)) != 0;
    }
    // In other report modes the caller gets the result without an error on the block.
    if (!ok && reportMode == 0)
        dspError(block,
                 velshared::system::dataTypeNotSupported(direction == 0 ? "input" : "output", portName ? portName : ""),
                 "the port takes " + supportedTypesText(mask));
    return ok;
}

bool checkAndSetAllPortsToDblOrSngl(SysObjAdaptorSFun* block, int id) {
    if (id != 0 && id != 1) {
        dspError(block, velshared::system::onlyDoubleOrSingleSupported());
        return false;
    }
    bool ok = true;
    // Ports that already have a type keep it, even if it differs from id. A failed assignment is
    // remembered in ok, and the loop still visits the remaining ports.
    for (int p = 0; p < bs::bsGetNumInputPorts(block); ++p)
        if (bs::bsGetInputPortDataType(block, p) == -1 && !bs::bsSetInputPortDataType(block, p, id)) ok = false;
    for (int p = 0; p < bs::bsGetNumOutputPorts(block); ++p)
        if (bs::bsGetOutputPortDataType(block, p) == -1 && !bs::bsSetOutputPortDataType(block, p, id)) ok = false;
    return ok;
}

}  // namespace VELSimCommon
