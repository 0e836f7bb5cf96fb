// The kernel table, indexed by the type of input 0 and that of the erasures.
#include "DecodeFrame.h"

const std::array<BerlekampKernelFn, 18> berlekampKernelTable = {
    &decodeFrame<double, double>,   &decodeFrame<float, double>,    &decodeFrame<uint8_t, double>,
    &decodeFrame<int8_t, double>,   &decodeFrame<uint8_t, double>,  &decodeFrame<int16_t, double>,
    &decodeFrame<uint16_t, double>, &decodeFrame<int32_t, double>,  &decodeFrame<uint32_t, double>,
    &decodeFrame<double, uint8_t>,  &decodeFrame<float, uint8_t>,   &decodeFrame<uint8_t, uint8_t>,
    &decodeFrame<int8_t, uint8_t>,  &decodeFrame<uint8_t, uint8_t>, &decodeFrame<int16_t, uint8_t>,
    &decodeFrame<uint16_t, uint8_t>, &decodeFrame<int32_t, uint8_t>, &decodeFrame<uint32_t, uint8_t>,
};

int32_t berlekampKernelIndex(int32_t inputTypeId, bool hasErasureInput, int32_t erasureTypeId) {
    // Position within a half for type ids 0 double, 1 single, 2 int8, 3 uint8,
    // 4 int16, 5 uint16, 6 int32, 7 uint32, 8 boolean.
    static constexpr int32_t kPosition[9] = {0, 1, 3, 4, 5, 6, 7, 8, 2};
    if (inputTypeId < 0 || inputTypeId > 8) return -1;
    const int32_t half = (hasErasureInput && erasureTypeId == 8) ? 9 : 0;
    return kPosition[inputTypeId] + half;
}
