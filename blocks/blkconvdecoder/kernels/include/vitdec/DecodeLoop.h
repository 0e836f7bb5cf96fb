// The table of frame decoders and the start-up choice of a frame decoder and a
// branch-metric kernel from the port data types.
//
// decodeLoopTable: 198 entries, position 99 x half + 9 x group + outputPosition.
//   half 0: double erasure input; half 1: boolean erasure input or none.
//   group = t + 2 x quantized for input type id t (0 double ... 7 uint32),
//   quantized = hard or soft decisions; group 10 (boolean input) repeats group 5.
//   Groups 0 and 1 are the unquantized decoders on double and single input.
//   outputPosition: boolean 0, int8 1, uint8 2, int16 3, uint16 4, int32 5,
//   uint32 6, single 7, double 8.
#pragma once

#include <array>
#include <cstdint>

#include "vitdec/VitDecRecord.h"

extern const std::array<VitDecodeLoopFn, 198> decodeLoopTable;

// Data-type ids of the host.
enum VitDecTypeId : int32_t {
    kTypeDouble = 0,
    kTypeSingle = 1,
    kTypeInt8 = 2,
    kTypeUint8 = 3,
    kTypeInt16 = 4,
    kTypeUint16 = 5,
    kTypeInt32 = 6,
    kTypeUint32 = 7,
    kTypeBoolean = 8,
};

// Decision types (dialog popup values).
inline constexpr int32_t kVitDecUnquantized = 1;
inline constexpr int32_t kVitDecHard = 2;
inline constexpr int32_t kVitDecSoft = 3;

// What the start-up knows when it picks the kernels.
struct VitDecPortTypes {
    int32_t decisionType;   // 1 unquantized, 2 hard, 3 soft
    int32_t inputTypeId;    // input port 0
    bool erasurePortOn;
    int32_t erasureTypeId;  // input port 1, read only when erasurePortOn
    int32_t outputTypeId;   // output port 0
    bool puncturingOn;
};

// The error a selection reports; the start-up turns it into the message of the same name.
enum class VitDecSelectError { none, invalidDataTp, dataTypeUnsupported };

struct VitDecSelection {
    int32_t index;
    VitDecSelectError error; // the first error found; index is then not to be used
};

// Position in decodeLoopTable.
VitDecSelection selectDecodeLoopIndex(const VitDecPortTypes& types);
// Position in unquantizedBranchMetricTable (unquantized decisions) or quantizedBranchMetricTable.
VitDecSelection selectBranchMetricIndex(const VitDecPortTypes& types);
