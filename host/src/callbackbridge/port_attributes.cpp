// Frame data, dimensions modes, data types, complexity and the recorded port options.
#include "callbackbridge/bs.h"
#include "internal.h"
#include "libyx/shown_text.h"

namespace sysobj {

using host::PortRecord;
using host::Phase;
using host::detail::findInput;
using host::detail::findOutput;
using host::detail::hostError;
using host::detail::inputPort;
using host::detail::outputPort;

namespace {

// Sets an attribute that is -1 while open: accepted while registering, while
// open, or when equal; refused when it contradicts the decided value.
int setAttribute(SysObjAdaptorSFun* S, PortRecord* p, int& field, int value, const char* what, const char* call,
                 bool input, int port) {
    // The caller's port lookup has already recorded the error, so none is added here.
    if (!p) return 0;
    // Registration overwrites freely and may even reopen a field with -1. In later phases -1 means
    // "no opinion": it succeeds and leaves a decided value alone.
    if (value == -1 || S->phase == Phase::registration) {
        if (S->phase == Phase::registration) field = value;
        return 1;
    }
    // Repeating the decided value succeeds in every phase, so propagation may propose the same
    // attribute many times.
    if (field == value) return 1;
    // An open field can be decided during propagation only. With dataType at -1, proposing 0
    // stores 0; proposing 1 afterwards falls through to the error, which names 0 as the decided
    // value and 1 as the proposed one.
    if (field == -1 && S->phase == Phase::propagation) {
        field = value;
        return 1;
    }
    const std::string side = input ? "input" : "output";
    hostError(S, "propagationRefused", {call, side, std::to_string(port), std::to_string(field), std::to_string(value)},
              std::string(call) + ": the " + what + " of " + side + " port " + std::to_string(port) + " of block " +
                  yx::quoted(S->name) + " is already " + std::to_string(field) + "; " + std::to_string(value) + " was proposed.");
    return 0;
}

// Accepts -1 (open), 0 and 1, and records an error for anything else.
bool validTriState(SysObjAdaptorSFun* S, int v, const char* call) {
    if (v >= -1 && v <= 1) return true;
    hostError(S, "badAttribute", {call, std::to_string(v)}, std::string(call) + ": invalid value " + std::to_string(v) + ".");
    return false;
}

// Accepts -1 as open, and otherwise any id the type registry can give a size for, so a fixed-point
// type has to be registered first.
bool validType(SysObjAdaptorSFun* S, int id, const char* call) {
    if (id == -1 || host::dataTypeSize(id) > 0) return true;
    hostError(S, "unknownDataType", {call, std::to_string(id)},
              std::string(call) + ": data type " + std::to_string(id) + " is not known to the host.");
    return false;
}

}  // namespace

int bsSetInputPortFrameData(SysObjAdaptorSFun* S, int port, int frame) {
    const char* call = "bsSetInputPortFrameData";
    PortRecord* p = inputPort(S, port, call);
    // The value is checked before setAttribute, which stores during registration without looking
    // at it. The port comes first, so a missing port yields one error and not two.
    if (!p || !validTriState(S, frame, call)) return 0;
    return setAttribute(S, p, p->frame, frame, "frame setting", call, true, port);
}
int bsSetOutputPortFrameData(SysObjAdaptorSFun* S, int port, int frame) {
    const char* call = "bsSetOutputPortFrameData";
    PortRecord* p = outputPort(S, port, call);
    if (!p || !validTriState(S, frame, call)) return 0;
    return setAttribute(S, p, p->frame, frame, "frame setting", call, false, port);
}
int bsGetInputPortFrameData(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    // The result -1 stands for both an open setting and a missing port. Getters record no error,
    // so a caller that must tell the two apart has to check the port count.
    return p ? p->frame : -1;
}
int bsGetOutputPortFrameData(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->frame : -1;
}

void bsSetInputPortDimensionsMode(SysObjAdaptorSFun* S, int port, DimensionsMode_T mode) {
    PortRecord* p = inputPort(S, port, "bsSetInputPortDimensionsMode");
    // Unlike the attributes that go through setAttribute, a decided mode may be replaced by a
    // different one until propagation ends. After that a valid value is ignored without an error,
    // while an invalid one is still recorded, because the value is tested before the phase.
    if (p && validTriState(S, mode, "bsSetInputPortDimensionsMode") && S->phase <= Phase::propagation) p->dimsMode = mode;
}
void bsSetOutputPortDimensionsMode(SysObjAdaptorSFun* S, int port, DimensionsMode_T mode) {
    PortRecord* p = outputPort(S, port, "bsSetOutputPortDimensionsMode");
    // Same order of tests as for inputs: port, value, then phase.
    if (p && validTriState(S, mode, "bsSetOutputPortDimensionsMode") && S->phase <= Phase::propagation) p->dimsMode = mode;
}
DimensionsMode_T bsGetInputPortDimensionsMode(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    return p ? p->dimsMode : -1;
}
DimensionsMode_T bsGetOutputPortDimensionsMode(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->dimsMode : -1;
}
void bsRegMdlSetInputPortDimensionsModeFcn(SysObjAdaptorSFun* S, PortDimsModeFcn fn) {
    // Keeps one function per block, so a later registration replaces the earlier one, and null
    // removes it.
    if (S) S->dimsModeFcn = fn;
}

int bsSetInputPortDataType(SysObjAdaptorSFun* S, int port, int typeId) {
    const char* call = "bsSetInputPortDataType";
    PortRecord* p = inputPort(S, port, call);
    // An unknown id stops here and the port keeps its type. This matters during registration, when
    // setAttribute would store any number.
    if (!p || !validType(S, typeId, call)) return 0;
    return setAttribute(S, p, p->dataType, typeId, "data type", call, true, port);
}
int bsSetOutputPortDataType(SysObjAdaptorSFun* S, int port, int typeId) {
    const char* call = "bsSetOutputPortDataType";
    PortRecord* p = outputPort(S, port, call);
    if (!p || !validType(S, typeId, call)) return 0;
    // Passing p->dataType by reference lets setAttribute both compare with the decided type and
    // replace it while it is open.
    return setAttribute(S, p, p->dataType, typeId, "data type", call, false, port);
}
int bsGetInputPortDataType(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    // The type is returned as stored, so -1 can also mean that propagation has not decided it yet.
    return p ? p->dataType : -1;
}
int bsGetOutputPortDataType(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->dataType : -1;
}

int bsSetInputPortComplexSignal(SysObjAdaptorSFun* S, int port, int cplx) {
    const char* call = "bsSetInputPortComplexSignal";
    PortRecord* p = inputPort(S, port, call);
    if (!p || !validTriState(S, cplx, call)) return 0;
    // The true argument only selects the word "input" in the error text; the port itself was
    // already chosen by the lookup.
    return setAttribute(S, p, p->complexity, cplx, "complexity", call, true, port);
}
int bsSetOutputPortComplexSignal(SysObjAdaptorSFun* S, int port, int cplx) {
    const char* call = "bsSetOutputPortComplexSignal";
    PortRecord* p = outputPort(S, port, call);
    if (!p || !validTriState(S, cplx, call)) return 0;
    return setAttribute(S, p, p->complexity, cplx, "complexity", call, false, port);
}
int bsGetInputPortComplexSignal(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    // Returns 0 for real, 1 for complex and -1 while open or for a missing port.
    return p ? p->complexity : -1;
}
int bsGetOutputPortComplexSignal(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->complexity : -1;
}

void bsSetInputPortDirectFeedThrough(SysObjAdaptorSFun* S, int port, int value) {
    // This and the following port options are stored as given: no phase test, no range test and no
    // comparison with an earlier value, so the last call wins. A bad port number is recorded as an
    // error by the lookup.
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortDirectFeedThrough")) p->directFeedThrough = value;
}
void bsSetInputPortRequiredContiguous(SysObjAdaptorSFun* S, int port, int value) {
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortRequiredContiguous")) p->requiredContiguous = value;
}
void bsSetInputPortOptimOpts(SysObjAdaptorSFun* S, int port, int value) {
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortOptimOpts")) p->optimOpts = value;
}
void bsSetOutputPortOptimOpts(SysObjAdaptorSFun* S, int port, int value) {
    if (PortRecord* p = outputPort(S, port, "bsSetOutputPortOptimOpts")) p->optimOpts = value;
}
void bsSetInputPortOverWritable(SysObjAdaptorSFun* S, int port, bool value) {
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortOverWritable")) p->overWritable = value;
}
void bsSetInputPortUnread(SysObjAdaptorSFun* S, int port, bool value) {
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortUnread")) p->unread = value;
}

}  // namespace sysobj
