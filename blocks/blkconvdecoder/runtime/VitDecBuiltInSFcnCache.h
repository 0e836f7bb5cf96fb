// The run-time cache of the decoder on the host's built-in data types: it owns
// the decoder record that the start-up filled, and one step is one call of
// the frame decoder chosen at start.
#pragma once

#include <cstdint>

#include "foundation/sfcn_cache.h"
#include "vitdec/VitDecRecord.h"

class VitDecBuiltInSFcnCache : public foundation::COMMSFcnCache {
public:
    // Takes ownership of a record allocated with VELSimCommon::bnCalloc, and
    // of its frame cache. `metricCeiling`: that of the integer metrics
    // (params/metric_ceiling.h), found once at start.
    VitDecBuiltInSFcnCache(VitDecRecord* record, std::int32_t metricCeiling);
    ~VitDecBuiltInSFcnCache() override;

    // Decodes the current frame; VitRuntimeError passes through to the caller.
    void outputs() override;
    // The built-in decoder keeps its initial state in work vectors; the
    // traceback chain kept from the last frame no longer holds.
    void initializeConditions() override;
    // The current width of a variable-size input: trellis steps (and the
    // depunctured length) of the frame.
    void setFrameLength(int frameLength) override;

    const VitDecRecord& record() const { return *record_; }
    std::int32_t metricCeiling() const { return metricCeiling_; }

private:
    VitDecRecord* record_;
    std::int32_t metricCeiling_;
};
