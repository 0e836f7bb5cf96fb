// Copies a field's tables from the cache into the block's run-time parameters.
#include <algorithm>
#include <memory>
#include <new>

#include "foundation/block_buffer.h"
#include "galois/GFTableHandle.h"
#include "galois/publishGFTables.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

namespace {

constexpr int kInt32TypeId = 6;

void reportNoMemory(SysObjAdaptorSFun* block, const char* blockName) {
    VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed(blockName));
}

}  // namespace

// Takes the tables through a handle, copies them into block memory, drops the handle and then
// hands the copies over as parameters. A failure before that last stage sets an error on the block
// and returns with neither parameter created, so the caller can learn of it only from the block's
// error status.
void publishGFTables(SysObjAdaptorSFun* block, int32_t m, int32_t s, int32_t p, int32_t antilogParamIndex,
                     int32_t logParamIndex, const char* blockName) {
    if (m < kGaloisMinDegree || m > kGaloisMaxDegree) {
        VELSimCommon::dspError(block, comm::system::extFieldDegNot2To16());
        return;
    }
    // The degree check above must come first, because it bounds the shift. For m = 4 this gives n
    // = 15, the number of nonzero elements of a 16-element field.
    const int32_t n = (int32_t{1} << m) - 1;

    std::unique_ptr<GFTableHandle> handle;
    // Only running out of memory becomes a block error here; another exception from the
    // constructor would pass on to the caller.
    try {
        handle = std::make_unique<GFTableHandle>(s, m, p);
    } catch (const std::bad_alloc&) {
        reportNoMemory(block, blockName);
        return;
    }
    // Borrowed from the handle, so it must not be used after handle.reset().
    const GFTables* tables = handle->table;

    const BlockBuffer<int32_t> antilogCopy(static_cast<int32_t*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(n), 4)));
    const BlockBuffer<int32_t> logCopy(static_cast<int32_t*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(n), 4)));
    if (antilogCopy == nullptr || logCopy == nullptr || tables->antilog == nullptr) {
        handle.reset();
        reportNoMemory(block, blockName);
        return;
    }
    std::copy(tables->antilog, tables->antilog + n, antilogCopy.get());
    std::copy(tables->log, tables->log + n, logCopy.get());
    handle.reset();  // the last user frees the registry and its tables

    const int dims[2] = {n, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, antilogCopy.get(), 2, dims, kInt32TypeId, 0, antilogParamIndex, "table1",
                                           kInt32TypeId, 0, 0, 0, nullptr);
    VELSimCommon::ConvertDTypeAndCreateRTP(block, logCopy.get(), 2, dims, kInt32TypeId, 0, logParamIndex, "table2",
                                           kInt32TypeId, 0, 0, 0, nullptr);
}
