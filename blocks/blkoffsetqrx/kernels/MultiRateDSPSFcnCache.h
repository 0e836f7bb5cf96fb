// Cache base of the blocks that run single-rate or multirate: outputs() is
// one single-rate step; a multirate block calls inputRateStep() on every
// input hit and outputRateStep() on every output hit, the input step first.
#pragma once

#include "foundation/sfcn_cache.h"

class MultiRateDSPSFcnCache : public DSPSFcnCache {
public:
    virtual void inputRateStep() = 0;
    virtual void outputRateStep() = 0;
};
