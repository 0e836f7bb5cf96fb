// Merges the min/max/overflow statistics of a tree of fixed-point values
// into one record per label (a fixed-point cache does this when destroyed).
#pragma once

#include <cstddef>
#include <string>

#include "velnumeric/Fixpt.h"

// Label -> the record of the first value merged with that label. A table
// of fixed size, so that merging allocates nothing: it runs in destructors,
// where memory that runs out could only end the process. A block's values
// carry one label per fixed-point setting of its dialog, far fewer than the
// table holds; a label past its end keeps its own record unmerged.
class MinMaxLogMap {
public:
    // The target of `label`: the record first found for it (taking `own`
    // as that record when the label is new); null where the table is full.
    VELDSPFixpt::FixptLogRecord* targetOf(const std::string& label, VELDSPFixpt::FixptLogRecord* own) noexcept;
    // The target of `label` (null: none yet), and how many labels have one.
    const VELDSPFixpt::FixptLogRecord* find(const std::string& label) const noexcept;
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    static constexpr std::size_t kLabels = 64;

private:
    struct Entry {
        const std::string* label;
        VELDSPFixpt::FixptLogRecord* record;
    };
    Entry entries_[kLabels];
    std::size_t size_ = 0;
};

// Walks the sub-values first (the first four merged, the fifth only
// descended into); then, when mergeThis, the value's own record: the first
// value of a label becomes its target, every later one adds its counters
// and, when the target's range flag is set, widens the target's min and max.
void mergeMinMaxOverflowLogs(VELDSPFixpt::Fixpt* value, MinMaxLogMap& map, bool mergeThis) noexcept;
