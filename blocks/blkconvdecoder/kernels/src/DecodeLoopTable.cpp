/*
 * Builds the flat table of decodeFrame instances from which a caller picks one by index, so the
 * types are resolved once and not inside the decoder. The order of the entries is the contract:
 * erasure type first, then input group, then output type.
 */
#include <cstddef>

#include "DecodeFrame.h"
#include "vitdec/DecodeLoop.h"

namespace {

using vitdec::decodeFrame;

// The nine output positions of one group: boolean and uint8 share the one-byte member.
template <typename In, typename Era, bool Quantized>
constexpr std::array<VitDecodeLoopFn, 9> outputGroup()
{
    return {&decodeFrame<In, Era, uint8_t, Quantized>,  &decodeFrame<In, Era, int8_t, Quantized>,
            &decodeFrame<In, Era, uint8_t, Quantized>,  &decodeFrame<In, Era, int16_t, Quantized>,
            &decodeFrame<In, Era, uint16_t, Quantized>, &decodeFrame<In, Era, int32_t, Quantized>,
            &decodeFrame<In, Era, uint32_t, Quantized>, &decodeFrame<In, Era, float, Quantized>,
            &decodeFrame<In, Era, double, Quantized>};
}

template <typename Era>
constexpr std::array<std::array<VitDecodeLoopFn, 9>, 11> tableHalf()
{
    // Groups 0 and 1 are the unquantized decisions; groups 2 to 10 are quantized, the last
    // repeating the uint8_t instances of group 5.
    return {outputGroup<double, Era, false>(),  outputGroup<float, Era, false>(),
            outputGroup<double, Era, true>(),   outputGroup<float, Era, true>(),
            outputGroup<int8_t, Era, true>(),   outputGroup<uint8_t, Era, true>(),
            outputGroup<int16_t, Era, true>(),  outputGroup<uint16_t, Era, true>(),
            outputGroup<int32_t, Era, true>(),  outputGroup<uint32_t, Era, true>(),
            outputGroup<uint8_t, Era, true>()};
}

constexpr std::array<VitDecodeLoopFn, 198> makeTable()
{
    std::array<VitDecodeLoopFn, 198> table{};
    const std::array<std::array<std::array<VitDecodeLoopFn, 9>, 11>, 2> halves{tableHalf<double>(),
                                                                               tableHalf<uint8_t>()};
    for (std::size_t h = 0; h < 2; ++h) {
        for (std::size_t g = 0; g < 11; ++g) {
            for (std::size_t p = 0; p < 9; ++p) {
                // Index 120 = 99 * 1 + 9 * 2 + 3 is uint8_t erasures, quantized double input and
                // int16_t output.
                table[99 * h + 9 * g + p] = halves[h][g][p];
            }
        }
    }
    return table;
}

} // namespace

const std::array<VitDecodeLoopFn, 198> decodeLoopTable = makeTable();
