// What the run-time steps read from the block afresh on every call: the
// dialog values the tables follow from, and typed work vectors by index.
#pragma once

#include <cstdint>

#include "callbackbridge/bs.h"

// Run-time parameters by index.
enum CpmRunTimeParam : int { kRtpPrehistory = 0, kRtpFilter = 1, kRtpPhaseOffset = 2, kRtpModIndex = 3 };

struct CpmSettings {
    std::int32_t m = 0, l = 0, sps = 0, d = 0, p = 0;
};

// M, sps, L, D and P in this order; false on a pending read error.
bool readCpmSettings(SysObjAdaptorSFun* block, CpmSettings& s);

template <class T>
T* cpmWork(SysObjAdaptorSFun* block, int index) {
    return static_cast<T*>(sysobj::bsGetDWork(block, index));
}
