// Minimum, maximum and overflow statistics of fixed-point values, and the
// two hooks through which the host takes part: the block's logging mode and
// the sink that receives each value's statistics when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

struct SysObjAdaptorSFun;

namespace VELDSPFixpt {

// The statistics record of a value's log. counters[0] counts wraps (overflow
// under overflow mode 0), counters[1] saturations (overflow under mode 1, and
// divisions by zero), counters[2] precision-loss events (rounding changed a
// value). rangeFlag is 1 when min/max logging is on for the block (mode 1)
// and at least one value was recorded; minimum and maximum are then the
// extremes of the real-world values written (both parts of complex values).
struct FixptLogRecord {
    std::uint32_t counters[3] = {0, 0, 0};
    std::int32_t rangeFlag = 0;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
};

// The block's min/max/overflow logging mode (0 off, 1 min/max and overflow,
// 2 overflow only, 3 force off), as sysobj::bsGetMinMaxOverflowLogging gives
// it. The simulator installs it; until then (or after installing null) every
// block counts as mode 1. It is asked once per value, when the value is made.
using MinMaxLoggingModeFcn = int (*)(SysObjAdaptorSFun* block);
void setMinMaxLoggingModeFcn(MinMaxLoggingModeFcn fcn);
int minMaxLoggingMode(SysObjAdaptorSFun* block);

// Receives, when a value is destroyed, its own record under its label, and
// the records of the products and accumulations it formed as left operand
// under the handle's product and accumulator labels when they recorded
// anything. No sink installed: the records are dropped.
using FixptLogSink =
    std::function<void(SysObjAdaptorSFun* block, const std::string& label, const FixptLogRecord& record)>;
void setFixptLogSink(FixptLogSink sink);
void publishLogRecord(SysObjAdaptorSFun* block, const std::string& label, const FixptLogRecord& record);

}  // namespace VELDSPFixpt
