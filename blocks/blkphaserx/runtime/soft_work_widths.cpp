/*
 * Builds the lookup tables of the soft decisions from the dialog values and hands them to the host
 * as run-time parameters. The largest table size is checked first, then the symbol labels yield,
 * for each bit, the symbols where it is 0 and where it is 1. Exact LLR registers those two sets
 * directly; approximate LLR turns them into nearest-point tables per sector and adds the phase
 * rotation. The parameter indices are a contract with configureSoftDecisionRecord, which reads the
 * tables back by number. Each failing step returns early with the error left pending on the block.
 */
#include "runtime/soft_work_widths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "kernels/psk_soft_tables.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/bit_symbol_sets.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/init_phase_rtps.h"
#include "modulation/mary_memory.h"
#include "modulation/symbol_math.h"
#include "modulation/value_checks.h"
#include "params/psk_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kDoubleType = 0;
constexpr int kInt32Type = 6;

// The dialog parameter that sizes every table here.
const int kSizedByM[1] = {kParamM};

// An int32 column run-time parameter of rows elements.
void createIndexColumnRtp(SysObjAdaptorSFun* block, const int* data, std::int64_t rows, int index, const char* name) {
    // The narrowing to int relies on the size check that registerSoftDecisionRtps makes before it
    // builds a table.
    const int dims[2] = {static_cast<int>(rows), 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, data, 2, dims, kInt32Type, 0, index, name, kInt32Type, 0, 0, 1,
                                           kSizedByM);
}

// The largest buffer M sizes: the index tables of M/2 (exact) or 2M
// (approximate) entries per bit, the M points, the 2M sector centres.
std::int64_t largestTableBytes(std::int64_t M, int k, bool exact) {
    // The sizes are in bytes, worked out in 64 bits so that a large M does not overflow before the
    // check. With 16-byte points, M = 64 and k = 6, exact needs max(1024, 768) = 1024 and
    // approximate max(2048, 3072) = 3072.
    const std::int64_t points = M * static_cast<std::int64_t>(sizeof(creal_T));
    if (exact) return std::max(points, M * k / 2 * 4);
    return std::max(2 * points, 2 * M * k * 4);
}

}  // namespace

void registerSoftDecisionRtps(SysObjAdaptorSFun* block, int M) {
    const int k = bitsPerSymbol(static_cast<unsigned>(M));
    const bool exact = isExactLlrOutput(block);
    const bool fromDialog = isVarianceFromDialog(block);
    const int inputType = bsGetInputPortDataType(block, 0);
    // Each bit is 0 in half of the symbols and 1 in the other half, so a set has M/2 entries per
    // bit: 12 for M = 8. The sector tables have one entry per bit for each of 2M sectors: 48 for M
    // = 8.
    const std::int64_t half = static_cast<std::int64_t>(M) * k / 2;
    const std::int64_t sectorEntries = 2 * static_cast<std::int64_t>(M) * k;
    if (!maryBufferFits(block, kParamM, largestTableBytes(M, k, exact))) {
        return;
    }
    // The variance is registered in the input's type, so it must stay above 0 there too: 1e-50 is
    // positive as a double but rounds to 0 in single.
    if (fromDialog && !noiseVarianceStaysPositiveIn(block, kParamNoiseVariance, inputType)) {
        return;
    }

    auto labels = allocateMarySized<std::int32_t>(block, kParamM, M);
    if (!labels) return;
    {
        // The inner scope ends the parameter view as soon as the labels are built.
        const VELSimCommon::dspParam userLabels(block, VELSimCommon::ProductPrefix::comm, kParamUserMapping,
                                                dspshared::systemmessagefragment::mapBlkMappingValues());
        buildSymbolMapping(getMappingParam(block), labels.get(), userLabels, M);
    }
    if (errorPending(block)) return;
    auto s0 = allocateMarySized<int>(block, kParamM, half);
    if (!s0) return;
    auto s1 = allocateMarySized<int>(block, kParamM, half);
    if (!s1) return;
    {
        auto counters = allocateMarySized<int>(block, kParamM, k);
        if (!counters) return;
        buildBitSymbolSet(counters.get(), s0.get(), labels.get(), M, k, 0);
        // Both passes share the per-bit counters, so they return to 0 before the set of ones is
        // built.
        std::fill(counters.get(), counters.get() + k, 0);
        buildBitSymbolSet(counters.get(), s1.get(), labels.get(), M, k, 1);
    }
    auto points = allocateMarySized<creal_T>(block, kParamM, M);
    if (!points) return;

    // Must equal the number of parameters created below. Approximate LLR with a dialog variance
    // gives 6, which puts "noiseVariance" at index 5.
    const int count = (exact ? 3 : 5) + (fromDialog ? 1 : 0);
    if (!bsSetNumRunTimeParams(block, count)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    const double phi = getPhaseOffsetParam(block);
    if (exact) {
        createIndexColumnRtp(block, s0.get(), half, 1, "s0");
        if (errorPending(block)) return;
        createIndexColumnRtp(block, s1.get(), half, 2, "s1");
        if (errorPending(block)) return;
    } else {
        // The tables are built for an unrotated constellation; the phase offset enters only
        // through cosInitPhase and sinInitPhase. The tables therefore do not depend on phi.
        fillPskConstellation(points.get(), M, 0.0);
        auto minIdx0 = allocateMarySized<int>(block, kParamM, sectorEntries);
        if (!minIdx0) return;
        auto minIdx1 = allocateMarySized<int>(block, kParamM, sectorEntries);
        if (!minIdx1) return;
        {
            // Sector centres and scratch space live only in this scope, so they are freed before
            // the host takes its copies of the large tables.
            auto centres = allocateMarySized<creal_T>(block, kParamM, 2 * static_cast<std::int64_t>(M));
            if (!centres) return;
            auto scratch = allocateMarySized<int>(block, kParamM, 2 * static_cast<std::int64_t>(M));
            if (!scratch) return;
            fillSectorCentres(centres.get(), M);
            buildMinIdxTables(M, k, centres.get(), points.get(), labels.get(), s0.get(), s1.get(), scratch.get(),
                              minIdx0.get(), minIdx1.get());
        }
        // S0 and S1 are done with, and each index table goes once the host
        // holds its copy (at M = 2^23 they take 1.5 GB each)
        s0.reset();
        s1.reset();
        createIndexColumnRtp(block, minIdx0.get(), sectorEntries, 1, "minIdx0");
        if (errorPending(block)) return;
        minIdx0.reset();
        createIndexColumnRtp(block, minIdx1.get(), sectorEntries, 2, "minIdx1");
        if (errorPending(block)) return;
        minIdx1.reset();
        createInitPhaseRtps(block, phi, 3, 4, getSinCosDataTypeId(block, 0));
        if (errorPending(block)) return;
    }
    // Refills the buffer with the real phase, so it has to follow buildMinIdxTables, which needs
    // the unrotated points. fmod drops whole turns and keeps the sign: 5pi/2 becomes pi/2.
    fillPskConstellation(points.get(), M, std::fmod(phi, 2 * kPi));
    const int dims[2] = {M, 1};
    // Created last among the tables but at index 0, where configureSoftDecisionRecord expects it.
    // The double points are converted to the input's type.
    VELSimCommon::ConvertDTypeAndCreateRTP(block, points.get(), 2, dims, kDoubleType, 1, 0, "constellation", inputType,
                                           1, 0, 1, kSizedByM);
    if (errorPending(block)) return;
    if (fromDialog) {
        // Registered from the dialog parameter itself and not from a computed buffer, so
        // mdlProcessParameters can update it at the last index when the user tunes it.
        bsRegDlgParamAsRunTimeParam(block, kParamNoiseVariance, count - 1, "noiseVariance", inputType);
    }
}
