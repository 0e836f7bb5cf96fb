// The layout of the frame decoder's per-block cache (vitdec/FrameCache.h).
#pragma once

#include <optional>

#include "ShiftRegisterPath.h"
#include "ShortMetricPath.h"
#include "SurvivorChain.h"
#include "vitdec/FrameCache.h"

struct VitDecFrameCache {
    bool shiftPath = false;                          // qualifiesForShiftPath of the trellis
    vitdec::ShiftBranches branches;                  // loaded when shiftPath
    std::optional<vitdec::ShortMetricPath> shortPath; // when shiftPath and the shape fits the 16-bit path
    vitdec::ChainMemory chain;                       // the last traced step's chain
};
