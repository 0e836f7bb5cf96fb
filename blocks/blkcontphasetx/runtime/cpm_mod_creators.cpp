// The ten instantiations of the modulator object and their creator table.
#include <complex>
#include <cstdint>
#include <memory>

#include "callbackbridge/bs.h"
#include "runtime/CpmModSFcnCache.h"
#include "velshared/rtp.h"

namespace {

// The cast is unchecked, so T has to match the type the work vector was registered with.
template <typename T>
T* dwork(SysObjAdaptorSFun* block, int index) {
    return static_cast<T*>(sysobj::bsGetDWork(block, index));
}

template <typename T>
const T* rtp(SysObjAdaptorSFun* block, int index) {
    return static_cast<const T*>(VELSimCommon::GetRTPDataPtr(block, index));
}

}  // namespace

// Builds the object over the block's ports, work vectors and run-time
// parameters and stores it as the user data. Throws std::bad_alloc when
// memory runs out (mdlStart reports it).
template <typename In, typename Out>
CpmSFcnCache* createCpmModCache(void*, int, int, const CpmStartParams& start) {
    using View = VELDSPFixpt::Fltpt<std::complex<Out>>;
    using Cache = CpmModSFcnCache<In, View, Out>;
    SysObjAdaptorSFun* block = start.block;
    const In* input = static_cast<const In*>(sysobj::bsGetInputPortSignal(block, 0));
    Out* symbols = dwork<Out>(block, kBin2IntVector);
    // The unique_ptr owns the view until the cache exists, so it is freed if allocating the cache
    // throws.
    std::unique_ptr<View> view(new View(static_cast<std::complex<Out>*>(sysobj::bsGetOutputPortSignal(block, 0)),
                                        sysobj::bsGetOutputPortWidth(block, 0)));
    // Filled by position in the order of the Storage fields. The four work vectors share one
    // pointer type, as do the four parameters, so a swap within either group would still compile.
    const typename Cache::Storage storage{dwork<Out>(block, kPhaseState),         dwork<Out>(block, kPhaseVector),
                                          dwork<Out>(block, kTapDelayBuff),       dwork<Out>(block, kOutBuff),
                                          rtp<Out>(block, kRtpFilterArg),         rtp<Out>(block, kRtpModIdx),
                                          rtp<Out>(block, kRtpPhaseOffset),       rtp<Out>(block, kRtpInitialFilterData)};
    auto* cache = new Cache(start, storage, input, symbols, view.get());
    // The cache's destructor deletes the view, so ownership must be given up here or it would be
    // freed twice.
    view.release();
    // Stored only after construction has succeeded, so a throw leaves the user data as it was.
    sysobj::bsSetUserData(block, cache);
    return cache;
}

// Each row is one input slot, double output before single. An int16 input with single output is 2
// x 3 + 1 = 7, the int16_t and float entry. Boolean input is read as uint8_t.
const CpmModCreator cpmModCreatorTable[10] = {
    createCpmModCache<double, double>,       createCpmModCache<double, float>,
    createCpmModCache<std::uint8_t, double>, createCpmModCache<std::uint8_t, float>,
    createCpmModCache<std::int8_t, double>,  createCpmModCache<std::int8_t, float>,
    createCpmModCache<std::int16_t, double>, createCpmModCache<std::int16_t, float>,
    createCpmModCache<std::int32_t, double>, createCpmModCache<std::int32_t, float>,
};
