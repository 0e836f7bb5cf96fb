// The floating-point caches of the encoder and the geometry every cache
// starts from.
#include <complex>

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "ostbc/ostbc_params.h"
#include "runtime/OstbcEncSFcnCache.h"
#include "runtime/encoder_geometry.h"

using VELDSPFixpt::Fltpt;

// Derives the starting geometry from the compiled input dimensions and builds the floating-point
// caches around the port buffers. A column [6, 1] at rate 0.75 gives one row of 8 slots with
// antenna stride 8, while a matrix [5, 6] gives 5 rows of 8 slots with stride 40. Both create
// functions share one template and leave the finished cache in the block's user data.
EncoderGeometry compiledEncoderGeometry(SysObjAdaptorSFun* block, double rate) {
    const int* d = sysobj::bsGetInputPortDimensions(block, 0);
    EncoderGeometry g{};
    if (d[1] == 1) {
        g.outDim0 = 1;
        g.outDim1 = static_cast<std::int32_t>(static_cast<double>(d[0]) / rate);
    } else {
        g.outDim0 = d[0];
        g.outDim1 = static_cast<std::int32_t>(static_cast<double>(d[1]) / rate);
    }
    g.outDim01Len = g.outDim0 * g.outDim1;
    return g;
}

namespace {

template <class Element>
void createFloatCache(SysObjAdaptorSFun* block) {
    using V = Fltpt<Element>;
    // The cast drops const because input and output share one value type, which is built on a
    // writable pointer.
    auto* input = new V(static_cast<Element*>(const_cast<void*>(sysobj::bsGetInputPortSignal(block, 0))),
                        sysobj::bsGetInputPortWidth(block, 0));
    auto* temp1 = new V(1, Element{});
    auto* temp2 = new V(1, Element{});
    auto* output = new V(static_cast<Element*>(sysobj::bsGetOutputPortSignal(block, 0)),
                         sysobj::bsGetOutputPortWidth(block, 0));
    const std::uint8_t numTx = getNumTransmitAntennas(block);
    const double rate = getCodeRate(block);
    const EncoderGeometry g = compiledEncoderGeometry(block, rate);
    // The cache takes over the four values and its destructor deletes them, so they are not freed
    // here. For a variable-size input this geometry is only a start, since each step recomputes
    // it.
    auto* cache = new OstbcEncSFcnCache<V>(block, input, temp1, temp2, output, numTx,
                                           static_cast<std::uint8_t>(getSlotsPerBlock(numTx)), rate,
                                           isInputPortVarSize(block, 0), g.outDim0, g.outDim1, g.outDim01Len);
    sysobj::bsSetUserData(block, cache);
}

}  // namespace

void createOstbcEncCacheSingle(SysObjAdaptorSFun* block) {
    createFloatCache<std::complex<float>>(block);
}

void createOstbcEncCacheDouble(SysObjAdaptorSFun* block) {
    createFloatCache<std::complex<double>>(block);
}
