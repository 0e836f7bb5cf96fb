/*
 * Instantiates encodeFrame for the table's element types; the order matters because the position
 * selects the kernel.
 */
#include "EncodeFrame.h"

const std::array<BchRsEncoderKernelFn, 9> encoderKernelTable = {
    &encodeFrame<double>,  &encodeFrame<float>,    &encodeFrame<int8_t>,
    &encodeFrame<uint8_t>, &encodeFrame<int16_t>,  &encodeFrame<uint16_t>,
    &encodeFrame<int32_t>, &encodeFrame<uint32_t>, &encodeFrame<uint8_t>,
};
