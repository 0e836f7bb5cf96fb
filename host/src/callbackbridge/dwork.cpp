// Work vectors: registered in mdlSetWorkWidths, allocated zero-filled by the host.
#include "callbackbridge/bs.h"
#include "internal.h"

namespace sysobj {

using host::DWorkRecord;
using host::detail::hostError;

namespace {

// Gives the block's work vectors their declaration, their options and access to their memory.
// Setters reach a record through a checked lookup that records a host error for a bad index, while
// the attribute getters use a silent lookup and answer with -1 or an empty name. The count has to
// be set first, since it creates the records the other calls address. Count, name, width, type,
// complexity and usage can change up to the propagation phase, and the buffer is handed out only
// after it.
DWorkRecord* slot(SysObjAdaptorSFun* S, int i, const char* call) {
    if (S && i >= 0 && static_cast<std::size_t>(i) < S->dworks.size()) return &S->dworks[static_cast<std::size_t>(i)];
    if (S)
        hostError(S, "dworkIndexOutOfRange", {call, std::to_string(i)},
                  std::string(call) + ": work vector " + std::to_string(i) + " does not exist.");
    return nullptr;
}

const DWorkRecord* find(const SysObjAdaptorSFun* S, int i) {
    return S && i >= 0 && static_cast<std::size_t>(i) < S->dworks.size() ? &S->dworks[static_cast<std::size_t>(i)] : nullptr;
}

// Work vectors are declared before allocation only.
DWorkRecord* declarable(SysObjAdaptorSFun* S, int i, const char* call) {
    // The index is checked before the phase, so a bad index is reported as such even when it comes
    // too late.
    DWorkRecord* d = slot(S, i, call);
    if (d && S->phase > host::Phase::propagation) {
        hostError(S, "dworkFixed", {call, std::to_string(i)},
                  std::string(call) + ": work vector " + std::to_string(i) + " is already allocated.");
        return nullptr;
    }
    return d;
}

}  // namespace

int bsSetNumDWork(SysObjAdaptorSFun* S, int n) {
    // A count of -1 is accepted and stored, but creates no records. A refusal returns 0 without
    // recording an error.
    if (!S || n < -1 || n > 4096 || S->phase > host::Phase::propagation) return 0;
    S->numDWork = n;
    // Clearing first gives each record its defaults again, so a second call discards names, widths
    // and types set earlier, also when the count is unchanged.
    S->dworks.clear();
    if (n > 0) S->dworks.resize(static_cast<std::size_t>(n));
    return 1;
}
int bsGetNumDWork(SysObjAdaptorSFun* S) { return S ? S->numDWork : 0; }

void bsSetDWorkName(SysObjAdaptorSFun* S, int i, const char* name) {
    if (DWorkRecord* d = declarable(S, i, "bsSetDWorkName")) d->name = name ? name : "";
}
void bsSetDWorkWidth(SysObjAdaptorSFun* S, int i, int width) {
    DWorkRecord* d = declarable(S, i, "bsSetDWorkWidth");
    if (!d) return;
    // A width of 0 is accepted; a negative one is refused and the old width stays.
    if (width < 0) {
        hostError(S, "badDWorkWidth", {std::to_string(i), std::to_string(width)},
                  "Work vector " + std::to_string(i) + " cannot have width " + std::to_string(width) + ".");
        return;
    }
    d->width = width;
}
void bsSetDWorkComplexSignal(SysObjAdaptorSFun* S, int i, int cplx) {
    if (DWorkRecord* d = declarable(S, i, "bsSetDWorkComplexSignal")) d->complexity = cplx ? 1 : 0;
}
void bsSetDWorkDataType(SysObjAdaptorSFun* S, int i, int typeId) {
    DWorkRecord* d = declarable(S, i, "bsSetDWorkDataType");
    if (!d) return;
    // A fixed-point type must be registered before it is used here, as its size is 0 until then.
    if (host::dataTypeSize(typeId) <= 0) {
        hostError(S, "unknownDataType", {"bsSetDWorkDataType", std::to_string(typeId)},
                  "bsSetDWorkDataType: data type " + std::to_string(typeId) + " is not known to the host.");
        return;
    }
    d->dataType = typeId;
}
void bsSetDWorkUsageType(SysObjAdaptorSFun* S, int i, int usage) {
    if (DWorkRecord* d = declarable(S, i, "bsSetDWorkUsageType")) d->usage = usage;
}
void bsSetDWorkUsedAsDState(SysObjAdaptorSFun* S, int i, int value) {
    if (DWorkRecord* d = declarable(S, i, "bsSetDWorkUsedAsDState"))
        if (value) d->usage = 1;
}
void bsSetDWorkORVIdentifier(SysObjAdaptorSFun* S, int i, const char* identifier) {
    // Looked up with slot and not with declarable, so this and the other ORV setters are also
    // accepted after allocation.
    if (DWorkRecord* d = slot(S, i, "bsSetDWorkORVIdentifier")) d->orvIdentifier = identifier ? identifier : "";
}
void bsSetDWorkORVTypeQualifier(SysObjAdaptorSFun* S, int i, const char* qualifier) {
    if (DWorkRecord* d = slot(S, i, "bsSetDWorkORVTypeQualifier")) d->orvTypeQualifier = qualifier ? qualifier : "";
}
void bsSetDWorkORVStorageClass(SysObjAdaptorSFun* S, int i, int storageClass) {
    if (DWorkRecord* d = slot(S, i, "bsSetDWorkORVStorageClass")) d->orvStorageClass = storageClass;
}
void bsSetDWorkRequireResetForSignalSize(SysObjAdaptorSFun* S, int i, BS_VariableSizeStateResetType type) {
    if (DWorkRecord* d = slot(S, i, "bsSetDWorkRequireResetForSignalSize")) d->resetForSignalSize = type;
}

void* bsGetDWork(SysObjAdaptorSFun* S, int i) {
    // Asking too early returns null without an error. The phase is tested before the index, so
    // even a bad index goes unrecorded then.
    if (!S || S->phase == host::Phase::registration || S->phase == host::Phase::propagation) return nullptr;
    DWorkRecord* d = slot(S, i, "bsGetDWork");
    return d ? d->buffer.data() : nullptr;
}
int bsGetDWorkWidth(SysObjAdaptorSFun* S, int i) {
    const DWorkRecord* d = find(S, i);
    return d ? d->width : -1;
}
int bsGetDWorkDataType(SysObjAdaptorSFun* S, int i) {
    const DWorkRecord* d = find(S, i);
    return d ? d->dataType : -1;
}
int bsGetDWorkComplexSignal(SysObjAdaptorSFun* S, int i) {
    const DWorkRecord* d = find(S, i);
    return d ? d->complexity : -1;
}
// The pointer refers to the record's own string, so it does not outlive a new name or a new call
// of bsSetNumDWork.
const char* bsGetDWorkName(SysObjAdaptorSFun* S, int i) {
    const DWorkRecord* d = find(S, i);
    return d ? d->name.c_str() : "";
}

}  // namespace sysobj
