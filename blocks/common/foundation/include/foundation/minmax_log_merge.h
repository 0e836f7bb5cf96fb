// Merges the min/max/overflow statistics of a tree of fixed-point values
// into one record per label (a fixed-point cache does this when destroyed).
#pragma once

#include <map>
#include <string>

#include "velnumeric/Fixpt.h"

// Label -> the record of the first value merged with that label.
using MinMaxLogMap = std::map<std::string, VELDSPFixpt::FixptLogRecord*>;

// Walks the sub-values first (the first four merged, the fifth only
// descended into); then, when mergeThis, the value's own record: the first
// value of a label becomes its target, every later one adds its counters
// and, when the target's range flag is set, widens the target's min and max.
void mergeMinMaxOverflowLogs(VELDSPFixpt::Fixpt* value, MinMaxLogMap& map, bool mergeThis);
