// The per-frame runner of the demodulators: a noise variance read from a
// port that is not greater than 0 stops the frame with a block error.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"

// Thrown by a kernel that reads a variance from a port not greater than 0.
struct commInvalidVarFromPortRuntimeError {};

// The input port that carries the noise variance of a soft-decision
// demodulator.
inline constexpr int kNoiseVariancePort = 1;

// comm::system::noiseVarNotRealPosScl for the variance read from that port:
// "The noise variance on input 1 must be real and greater than 0."
void refusePortNoiseVariance(SysObjAdaptorSFun* block);

// Element 0 of a port variance of type T: only a value greater than 0
// passes (0, negative values and NaN throw).
template <class T>
inline void requirePositivePortVariance(const void* variance) {
    if (!(*static_cast<const T*>(variance) > T(0))) {
        throw commInvalidVarFromPortRuntimeError{};
    }
}

// Calls cache->outputs(); a commInvalidVarFromPortRuntimeError it throws
// becomes refusePortNoiseVariance(block). Other exceptions
// pass through.
void runOutputsCatchingNoiseVarError(DSPSFcnCache* cache, SysObjAdaptorSFun* block);

// The same for a cache that keeps its block record in a member `block`.
template <class Cache>
void runOutputsCatchingNoiseVarError(Cache* cache) {
    runOutputsCatchingNoiseVarError(cache, cache->block);
}
