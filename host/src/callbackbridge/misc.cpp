// User data, options, recorded flags, stop requests and model-wide settings.
#include <atomic>

#include "callbackbridge/bs.h"
#include "internal.h"

namespace sysobj::host {
namespace {
// Stores per-block settings on the block record and reads model-wide ones through modelSettings.
// Most setters just keep the value for other code and ignore a null block. The one piece of shared
// state here is the hardware filler, an atomic function pointer that has to be installed before
// bsGetProdHWDeviceInfo has any effect.
std::atomic<ProdHWFiller> prodHWFiller{nullptr};
}
void setProdHWFiller(ProdHWFiller filler) { prodHWFiller.store(filler); }
}  // namespace sysobj::host

namespace sysobj {

void bsSetUserData(SysObjAdaptorSFun* S, void* data) {
    if (S) S->userData = data;
}
void* bsGetUserData(SysObjAdaptorSFun* S) { return S ? S->userData : nullptr; }
void bsSetOptions(SysObjAdaptorSFun* S, unsigned options) {
    if (S) S->options = options;
}
unsigned bsGetOptions(SysObjAdaptorSFun* S) { return S ? S->options : 0u; }
void bsSetORVCG(SysObjAdaptorSFun* S, bool supported) {
    if (S) S->orvcg = supported;
}
void bsSetSimStateCompliance(SysObjAdaptorSFun* S, int value) {
    if (S) S->simStateCompliance = value;
}
void bsSupportsMultipleExecInstances(SysObjAdaptorSFun* S, bool value) {
    if (S) S->multipleExecInstances = value;
}
void bsSetModelReferenceNormalModeSupport(SysObjAdaptorSFun* S, int value) {
    if (S) S->normalModeSupport = value;
}
void bsSetWarnForFrameUpgrade(SysObjAdaptorSFun* S) {
    if (S) S->warnForFrameUpgrade = true;
}
void bsSetStopRequested(SysObjAdaptorSFun* S, int value) {
    // A request can only be raised here: a value of 0 does not withdraw an earlier one.
    if (S && value) S->stopRequested = true;
}
int bsGetSimMode(SysObjAdaptorSFun* S) { return host::modelSettings(S).simMode; }
void bsGetMinMaxOverflowLogging(SysObjAdaptorSFun* S, int* mode) {
    if (mode) *mode = host::modelSettings(S).minMaxOverflowLogging;
}
const char* bsGetPath(SysObjAdaptorSFun* S) { return S ? S->name.c_str() : ""; }

void bsGetProdHWDeviceInfo(SysObjAdaptorSFun* S, fxpProdHardware* hw) {
    // Loaded once into a local, so the null test and the call use the same function even if
    // another thread replaces it in between.
    const host::ProdHWFiller filler = host::prodHWFiller.load();
    if (hw && filler) filler(hw, host::modelSettings(S));
}

}  // namespace sysobj
