// Cache base of the integrate-and-dump block: one step for a task id. It
// derives from the foundation's DSPSFcnCache so that the shared terminate
// callback deletes it through that base.
#pragma once

#include "foundation/sfcn_cache.h"

class MultiRateDSPSFcnCache : public DSPSFcnCache {
public:
    ~MultiRateDSPSFcnCache() override = default;

    // One step of the tasks that hit in taskId.
    virtual void outputs(int taskId) = 0;
    // The step without a task id is task 0's.
    void outputs() override { outputs(0); }
};
