// The four floating-point caches (complex double, complex single, real
// double, real single): views over the ports and work vectors, and a
// one-element zero accumulator of the cache's own.
#include <complex>
#include <cstdint>
#include <memory>

#include "runtime/cache_setup.h"
#include "runtime/cache_factories.h"
#include "velnumeric/Fltpt.h"

using VELDSPFixpt::Fltpt;

namespace boxcar {

namespace {

template <class T>
Fltpt<T>* dworkView(SysObjAdaptorSFun* block, int index) {
    return new Fltpt<T>(static_cast<T*>(sysobj::bsGetDWork(block, index)), sysobj::bsGetDWorkWidth(block, index));
}

template <class T>
Fltpt<T>* zeroAccumulator() {
    return new Fltpt<T>(1, T(0));
}

// Complex single: one 8-byte element with all bits zero.
template <>
Fltpt<std::complex<float>>* zeroAccumulator<std::complex<float>>() {
    return new Fltpt<std::complex<float>>(1, Fltpt<std::complex<float>>::Bits{0});
}

template <class T>
void createFltptCache(SysObjAdaptorSFun* block) {
    auto cache = std::make_unique<IntegDumpSFcnCache<Fltpt<const T>, Fltpt<T>>>();
    cache->input = new Fltpt<const T>(static_cast<const T*>(sysobj::bsGetInputPortSignal(block, 0)),
                                      sysobj::bsGetInputPortWidth(block, 0));
    cache->output = new Fltpt<T>(static_cast<T*>(sysobj::bsGetOutputPortSignal(block, 0)),
                                 sysobj::bsGetOutputPortWidth(block, 0));
    cache->cumsum = dworkView<T>(block, kDWorkCumsum);
    cache->tmpAcc = zeroAccumulator<T>();
    cache->lastInteg = dworkView<T>(block, kDWorkLastInteg);
    fillCounterViewsAndSizes(*cache, block);
    storeCache(block, cache.release());
}

}  // namespace

const FltptCacheCreator createIntegDumpFltptCache[4] = {
    &createFltptCache<std::complex<double>>,
    &createFltptCache<std::complex<float>>,
    &createFltptCache<double>,
    &createFltptCache<float>,
};

}  // namespace boxcar
