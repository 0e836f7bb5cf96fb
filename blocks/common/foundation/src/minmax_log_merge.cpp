/*
 * Walks a tree of fixed-point values and adds each value's log record to the first record met
 * under the same label. MinMaxLogMap remembers that first record, so its address and label must
 * stay valid while the map is in use. Passing one map to several calls gathers their logs
 * together.
 */
#include "foundation/minmax_log_merge.h"

#include <new>

#include "hostutil/memory_shortfall.h"

// Gives back the record already held for the label, or registers own and returns it; null means
// all kLabels entries are taken. Only the label's address is kept, not its text.
VELDSPFixpt::FixptLogRecord* MinMaxLogMap::targetOf(const std::string& label, VELDSPFixpt::FixptLogRecord* own) noexcept {
    if (const VELDSPFixpt::FixptLogRecord* found = find(label)) return const_cast<VELDSPFixpt::FixptLogRecord*>(found);
    if (size_ == kLabels) return nullptr;
    entries_[size_++] = {&label, own};
    return own;
}

const VELDSPFixpt::FixptLogRecord* MinMaxLogMap::find(const std::string& label) const noexcept {
    for (std::size_t k = 0; k < size_; ++k)
        if (*entries_[k].label == label) return entries_[k].record;
    return nullptr;
}

namespace {

void mergeTree(VELDSPFixpt::Fixpt* value, MinMaxLogMap& map, bool mergeThis) {
    if (value == nullptr) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (VELDSPFixpt::Fixpt* sub = value->getSubValue(i)) {
            // Subvalue 4 passes false: its own record stays out of the merge, though its subvalues
            // 0 to 3 still take part.
            mergeTree(sub, map, i < 4);
        }
    }
    if (!mergeThis) {
        return;
    }
    VELDSPFixpt::FixptLogRecord& own = value->getLogRecord();
    VELDSPFixpt::FixptLogRecord* const found = map.targetOf(value->getAttributes().getLabel(), &own);
    // On a label's first visit the target is own itself, and adding it would double its counters.
    if (found == nullptr || found == &own) {
        return;
    }
    VELDSPFixpt::FixptLogRecord& target = *found;
    for (int c = 0; c < 3; ++c) {
        target.counters[c] += own.counters[c];  // 32-bit unsigned: wraps, never undefined
    }
    if (target.rangeFlag != 0) {
        if (target.minimum > own.minimum) {
            target.minimum = own.minimum;
        }
        if (own.maximum > target.maximum) {
            target.maximum = own.maximum;
        }
    }
}

}  // namespace

void mergeMinMaxOverflowLogs(VELDSPFixpt::Fixpt* value, MinMaxLogMap& map, bool mergeThis) noexcept {
    try {
        // Merges made before an exception stay in their targets.
        mergeTree(value, map, mergeThis);
    } catch (const std::bad_alloc&) {
        // A value's record widens its range through wide integers, which
        // may need memory: noted, the block's end then ends the run as out
        // of memory (a destructor cannot throw)
        hostutil::noteMemoryShortfall();
    }
}
