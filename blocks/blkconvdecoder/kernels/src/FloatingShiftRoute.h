// The shift-register route of unquantized decisions: double metrics take the
// vector step where the processor allows (chosen once per frame), anything
// else the exact step.
#pragma once

#include <cstdint>
#include <type_traits>

#include "DoubleShiftStep.h"
#include "vitdec/VitDecRecord.h"

namespace vitdec {

template <typename M, typename ExactStep, typename RunRoute, typename Survivors>
void runFloatingRoute(int32_t S, int32_t n, const VitDecRecord& r, const M* bm, M* temp, M* sm, M ceiling,
                      ExactStep& exactStep, RunRoute& runRoute, const Survivors& ring)
{
    if constexpr (std::is_same_v<M, double>) {
        const DoubleShiftStep vectorStep(S, n, r.outputTable);
        if (vectorStep.wide()) {
            runRoute([&] { return vectorStep.step(bm, temp, sm, r.tbState, r.tbInput, *r.tbPtr, ceiling); }, ring);
            return;
        }
    }
    runRoute(exactStep, ring);
}

} // namespace vitdec
