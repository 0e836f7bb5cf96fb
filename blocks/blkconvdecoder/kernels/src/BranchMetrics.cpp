#include "vitdec/BranchMetrics.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "ReceivedValue.h"
#include "numformat/QuantizeKernel.h"

namespace {

// The square is formed as d * d (correctly rounded): the library's pow(d, 2)
// may differ from it in the last place, and optimised builds replace the call
// by the product, so pow would make the metric depend on the build.
inline double unquantizedTerm(double x, uint32_t bit)
{
    const double d = bit != 0 ? x + 1.0 : x - 1.0;
    return d * d;
}

inline float unquantizedTerm(float x, uint32_t bit)
{
    const float d = bit != 0 ? x + 1.0f : x - 1.0f;
    return static_cast<float>(static_cast<double>(d) * static_cast<double>(d));
}

// At most this many code bits per step: 2^n metrics must fit the metric vector.
constexpr int32_t kMaxCodedBits = 31;

template <typename T, SelectionKind K>
void unquantizedBranchMetrics(void* metricsOut, const void* receivedIn, int32_t n, const void* selection)
{
    T* metrics = static_cast<T*>(metricsOut);
    const T* received = static_cast<const T*>(receivedIn);
    if (n < 1 || n > kMaxCodedBits) {
        return; // no such code: the block's checks keep n in range
    }
    // The two possible terms of every position, each computed once.
    T terms[2][kMaxCodedBits];
    bool counts[kMaxCodedBits];
    for (int32_t i = 0; i < n; ++i) {
        counts[i] = vitdec::positionCounts<K>(selection, i);
        terms[0][i] = unquantizedTerm(received[i], 0u);
        terms[1][i] = unquantizedTerm(received[i], 1u);
    }
    // Metric c is 0 + the term of position n - 1 for bit 0 of c + ... + the term
    // of position 0 for bit n - 1, added in that order. The sums over the
    // first positions are shared: after level L, entry c (c < 2^L) holds the
    // sum over positions n - 1 down to n - L for the low L bits of c.
    metrics[0] = T(0);
    for (int32_t level = 1; level <= n; ++level) {
        const int32_t i = n - level;
        const uint32_t width = uint32_t{1} << (level - 1);
        if (counts[i]) {
            for (uint32_t c = 0; c < width; ++c) {
                metrics[c + width] = metrics[c] + terms[1][i];
                metrics[c] = metrics[c] + terms[0][i];
            }
        } else {
            for (uint32_t c = 0; c < width; ++c) {
                metrics[c + width] = metrics[c];
            }
        }
    }
}

template <typename T, SelectionKind K>
void quantizedBranchMetrics(int32_t* metrics, const void* receivedIn, int32_t n, int32_t b, const void* selection)
{
    const T* received = static_cast<const T*>(receivedIn);
    const uint32_t largest = vitdec::largestCodeValue(b);
    if (n < 1 || n > kMaxCodedBits) {
        return; // no such code: the block's checks keep n in range
    }
    // The two possible terms of every position (0 where it does not count);
    // sums modulo 2^32 do not depend on their order.
    uint32_t terms[2][kMaxCodedBits];
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = vitdec::quantizedValue(received[i]);
        const bool counts = vitdec::positionCounts<K>(selection, i);
        terms[0][i] = counts ? v : 0u;
        terms[1][i] = counts ? largest - v : 0u;
    }
    const uint32_t symbols = uint32_t{1} << n;
    for (uint32_t c = 0; c < symbols; ++c) {
        uint32_t sum = 0;
        uint32_t bits = c;
        for (int32_t i = n - 1; i >= 0; --i) {
            sum += terms[bits & 1u][i];
            bits >>= 1;
        }
        metrics[c] = static_cast<int32_t>(sum);
    }
}

template <SelectionKind K>
constexpr std::array<QuantizedBranchMetricFn, 9> quantizedRow()
{
    return {&quantizedBranchMetrics<double, K>, &quantizedBranchMetrics<float, K>,
            &quantizedBranchMetrics<int8_t, K>, &quantizedBranchMetrics<uint8_t, K>,
            &quantizedBranchMetrics<int16_t, K>, &quantizedBranchMetrics<uint16_t, K>,
            &quantizedBranchMetrics<int32_t, K>, &quantizedBranchMetrics<uint32_t, K>,
            &quantizedBranchMetrics<uint8_t, K>};
}

constexpr std::array<QuantizedBranchMetricFn, 36> makeQuantizedTable()
{
    std::array<QuantizedBranchMetricFn, 36> table{};
    const std::array<std::array<QuantizedBranchMetricFn, 9>, 4> rows{
        quantizedRow<SelectionKind::none>(), quantizedRow<SelectionKind::punctureMask>(),
        quantizedRow<SelectionKind::doubleErasures>(), quantizedRow<SelectionKind::booleanErasures>()};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < 9; ++c) {
            table[9 * r + c] = rows[r][c];
        }
    }
    return table;
}

} // namespace

int32_t saturatingToInt32(double x)
{
    return nfSaturatingToInt32(x);
}

const std::array<UnquantizedBranchMetricFn, 8> unquantizedBranchMetricTable{
    &unquantizedBranchMetrics<double, SelectionKind::none>,
    &unquantizedBranchMetrics<float, SelectionKind::none>,
    &unquantizedBranchMetrics<double, SelectionKind::punctureMask>,
    &unquantizedBranchMetrics<float, SelectionKind::punctureMask>,
    &unquantizedBranchMetrics<double, SelectionKind::doubleErasures>,
    &unquantizedBranchMetrics<float, SelectionKind::doubleErasures>,
    &unquantizedBranchMetrics<double, SelectionKind::booleanErasures>,
    &unquantizedBranchMetrics<float, SelectionKind::booleanErasures>,
};

const std::array<QuantizedBranchMetricFn, 36> quantizedBranchMetricTable = makeQuantizedTable();
