// Cache base of the PN sequence generator: one step is outputs(), and a
// variable-size output sets the number of samples of the next steps.
#pragma once

#include <cstdint>

#include "foundation/sfcn_cache.h"

namespace pnseq {

class COMMSFcnCache : public DSPSFcnCache {
public:
    ~COMMSFcnCache() override;

    virtual void setFrameLength(std::int32_t frameLength) = 0;
};

}  // namespace pnseq
