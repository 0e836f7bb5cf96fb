#include "foundation/minmax_log_merge.h"

void mergeMinMaxOverflowLogs(VELDSPFixpt::Fixpt* value, MinMaxLogMap& map, bool mergeThis) {
    if (value == nullptr) {
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (VELDSPFixpt::Fixpt* sub = value->getSubValue(i)) {
            mergeMinMaxOverflowLogs(sub, map, i < 4);
        }
    }
    if (!mergeThis) {
        return;
    }
    VELDSPFixpt::FixptLogRecord& own = value->getLogRecord();
    const auto [entry, inserted] = map.emplace(value->getAttributes().getLabel(), &own);
    if (inserted || entry->second == &own) {
        return;
    }
    VELDSPFixpt::FixptLogRecord& target = *entry->second;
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
