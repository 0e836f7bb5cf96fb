// Branch metrics of hard and soft decisions for a run of 16-bit steps: the
// metric of every output symbol of each step, formed as the quantized kernels
// of BranchMetrics.cpp form them (a value v costs v for a 0 bit and
// (2^b - 1) - v for a 1 bit, positions left out by the selection cost nothing,
// sums modulo 2^32). The run ends before the first step with a metric outside
// [0, 8191]. The decoder uses these only when the record's kernel is the one
// they stand for, so a step's metrics never depend on the route it takes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "ReceivedValue.h"
#include "ShortMetricPath.h"
#include "vitdec/BranchMetrics.h"

namespace vitdec {

// Steps first .. first + count - 1 of received values rx (n per step); returns
// how many of them, from the first, fit the 16-bit step.
template <typename T, SelectionKind K, int N>
int32_t shortBranchMetricsOf(const T* rx, const void* selection, int32_t softBits, int32_t first, int32_t count,
                             ShortStepMetrics* steps, int16_t* largest)
{
    const uint32_t top = largestCodeValue(softBits);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t at = static_cast<int64_t>(first + i) * N;
        uint32_t terms[2][N];
        for (int x = 0; x < N; ++x) {
            const uint32_t v = quantizedValue(rx[at + x]);
            const bool counts = positionCounts<K>(selection, at + x);
            terms[0][x] = counts ? v : 0u;
            terms[1][x] = counts ? top - v : 0u;
        }
        uint32_t worst = 0;
        ShortStepMetrics& out = steps[i];
        for (uint32_t c = 0; c < (1u << N); ++c) {
            uint32_t sum = 0;
            for (int x = 0; x < N; ++x) {
                sum += terms[(c >> (N - 1 - x)) & 1u][x];
            }
            worst = sum > worst ? sum : worst;
            out.metric[c] = static_cast<int16_t>(sum);
        }
        if (worst > static_cast<uint32_t>(kShortLimit)) {
            return i;
        }
        largest[i] = static_cast<int16_t>(worst);
    }
    return count;
}

template <typename T, SelectionKind K>
int32_t shortBranchMetrics(const T* rx, const void* selection, int32_t n, int32_t softBits, int32_t first,
                           int32_t count, ShortStepMetrics* steps, int16_t* largest)
{
    switch (n) {
    case 1: return shortBranchMetricsOf<T, K, 1>(rx, selection, softBits, first, count, steps, largest);
    case 2: return shortBranchMetricsOf<T, K, 2>(rx, selection, softBits, first, count, steps, largest);
    case 3: return shortBranchMetricsOf<T, K, 3>(rx, selection, softBits, first, count, steps, largest);
    default: return shortBranchMetricsOf<T, K, 4>(rx, selection, softBits, first, count, steps, largest);
    }
}

// The same through the record's kernel, one call per step, for kernels these do not stand for.
inline int32_t shortBranchMetricsByKernel(QuantizedBranchMetricFn kernel, const void* rx, size_t valueSize,
                                          const void* selection, size_t selectionSize, int32_t n, int32_t softBits,
                                          int32_t first, int32_t count, ShortStepMetrics* steps, int16_t* largest)
{
    int32_t bm[16];
    const int32_t symbols = int32_t{1} << n;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t at = static_cast<int64_t>(first + i) * n;
        kernel(bm, static_cast<const uint8_t*>(rx) + at * static_cast<int64_t>(valueSize), n, softBits,
               selection != nullptr ? static_cast<const uint8_t*>(selection) + at * static_cast<int64_t>(selectionSize)
                                    : nullptr);
        uint32_t worst = 0;
        for (int32_t c = 0; c < 16; ++c) {
            const uint32_t v = c < symbols ? static_cast<uint32_t>(bm[c]) : 0u;
            worst = v > worst ? v : worst;
            steps[i].metric[c] = static_cast<int16_t>(v);
        }
        if (worst > static_cast<uint32_t>(kShortLimit)) {
            return i;
        }
        largest[i] = static_cast<int16_t>(worst);
    }
    return count;
}

} // namespace vitdec
