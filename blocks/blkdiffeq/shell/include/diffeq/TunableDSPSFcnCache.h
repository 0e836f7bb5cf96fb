// Base of every filter object of the filter block, floating and fixed
// point: a block cache that also re-reads its coefficients after a tunable
// dialog parameter changed.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/sfcn_cache.h"

class TunableDSPSFcnCache : public DSPSFcnCache {
public:
    TunableDSPSFcnCache() = default;
    ~TunableDSPSFcnCache() override = default;

    // Re-points the object's coefficient data at the refreshed run-time
    // parameters.
    virtual void refreshRunTimeParams(SysObjAdaptorSFun* block) = 0;
};
