/*
 * Prepares a table of M phases for a block's run-time parameters. beginPhaseTableRtps sets the
 * number of run-time parameters, allocates the table and reads the rotation, and returns null at
 * the first step that fails. fillPhaseTable spaces the phases evenly over one turn.
 */
#include "modulation/phase_table.h"

#include <cstddef>
#include <limits>

#include "callbackbridge/bs.h"
#include "messages/dspshared_system.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/mary_memory.h"

// A negative mIndex means there is no M parameter to blame, so a failure is then reported as a
// plain allocation error.
BlockBuffer<double> allocatePhaseTable(SysObjAdaptorSFun* block, int mIndex, std::int64_t M) {
    if (mIndex >= 0) return allocateMarySized<double>(block, mIndex, M);
    BlockBuffer<double> table;
    // Keeps M * sizeof(double) within size_t. An M that fails this leaves the table null and is
    // reported below.
    if (M >= 0 && static_cast<std::uint64_t>(M) <= std::numeric_limits<std::size_t>::max() / sizeof(double)) {
        table.reset(static_cast<double*>(
            VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M), sizeof(double))));
    }
    if (table == nullptr || errorPending(block)) {
        table.reset();
        // The allocator may have set an error already; the general message is added only when none
        // is pending.
        if (!errorPending(block)) {
            VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        }
    }
    return table;
}

BlockBuffer<double> beginPhaseTableRtps(SysObjAdaptorSFun* block, int rtpCount, int mIndex, std::int64_t M,
                                        int rotationIndex, double* rotation) {
    if (!sysobj::bsSetNumRunTimeParams(block, rtpCount)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return nullptr;
    }
    BlockBuffer<double> table = allocatePhaseTable(block, mIndex, M);
    if (table == nullptr) {
        return nullptr;
    }
    *rotation = readPhaseOffsetParam(block, rotationIndex);
    if (errorPending(block)) {
        return nullptr;
    }
    return table;
}

// M = 4 with offset 0 gives 0, pi/2, pi and 3pi/2.
void fillPhaseTable(double* table, std::int32_t M, double offset) {
    for (std::int32_t i = 0; i < M; ++i) {
        table[i] = static_cast<double>(i) * kTwoPiDouble / static_cast<double>(M) + offset;
    }
}
