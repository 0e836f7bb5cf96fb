/*
 * Ties the port views to one code kernel and runs it at each output step. The constructor picks
 * the kernel from antenna count and rate, then sets the step to that kernel or, for a
 * variable-size input, to a wrapper that refreshes the geometry first. Kernels receive the cache
 * itself, so its geometry fields must be right before a kernel is entered.
 */
#include "runtime/OstbcEncSFcnCache.h"

#include <type_traits>

#include "callbackbridge/bs.h"
#include "foundation/minmax_log_merge.h"
#include "runtime/encoder_kernels.h"

using VELDSPFixpt::Fixpt;
using VELDSPFixpt::Fltpt;

template <class V>
OstbcEncSFcnCache<V>::OstbcEncSFcnCache(SysObjAdaptorSFun* block_, V* input_, V* temp1_, V* temp2_, V* output_,
                                        std::uint8_t numTx_, std::uint8_t slotsPerBlock_, double rate_,
                                        bool inputVarSize_, std::int32_t outDim0_, std::int32_t outDim1_,
                                        std::int32_t outDim01Len_)
    : block(block_),
      input(input_),
      temp1(temp1_),
      temp2(temp2_),
      output(output_),
      numTx(numTx_),
      slotsPerBlock(slotsPerBlock_),
      rate(rate_),
      inputVarSize(inputVarSize_),
      outDim0(outDim0_),
      outDim1(outDim1_),
      outDim01Len(outDim01Len_) {
    // With three or four antennas, a rate other than exactly 0.75 selects the half-rate kernel;
    // with two antennas the rate plays no part in the choice.
    if (numTx == 3) {
        kernel = rate == 0.75 ? &encode3TxRate3of4<V> : &encode3TxRate1of2<V>;
    } else if (numTx == 4) {
        kernel = rate == 0.75 ? &encode4TxRate3of4<V> : &encode4TxRate1of2<V>;
    } else {
        kernel = &encode2Tx<V>;
    }
    step = inputVarSize ? &updateDimsAndEncode<V> : kernel;
}

template <class V>
OstbcEncSFcnCache<V>::~OstbcEncSFcnCache() {
    // Logs are merged from the output value, so this must come before the deletes below.
    if constexpr (std::is_same_v<V, Fixpt>) {
        if (output != nullptr) {
            MinMaxLogMap labels;
            mergeMinMaxOverflowLogs(output, labels, true);
        }
    }
    delete input;
    delete temp1;
    delete temp2;
    delete output;
}

template <class V>
void updateDimsAndEncode(OstbcEncSFcnCache<V>& c) {
    SysObjAdaptorSFun* block = c.block;
    std::int32_t symbols = 0;
    // The compiled second dimension decides the layout, not the current one, so a matrix input
    // whose frame shrinks to one column is still encoded row by row.
    if (sysobj::bsGetInputPortDimensionSize(block, 0, 1) == 1) {
        c.outDim0 = sysobj::bsGetCurrentInputPortDimensions(block, 0, 1);
        symbols = sysobj::bsGetCurrentInputPortDimensions(block, 0, 0);
    } else {
        c.outDim0 = sysobj::bsGetCurrentInputPortDimensions(block, 0, 0);
        symbols = sysobj::bsGetCurrentInputPortDimensions(block, 0, 1);
    }
    // Six symbols at rate 0.75 give 8 slots; with 5 rows the antenna stride below becomes 40.
    c.outDim1 = static_cast<std::int32_t>(static_cast<double>(symbols) / c.rate);
    c.outDim01Len = c.outDim0 * c.outDim1;
    c.kernel(c);
}

template class OstbcEncSFcnCache<Fixpt>;
template class OstbcEncSFcnCache<Fltpt<std::complex<float>>>;
template class OstbcEncSFcnCache<Fltpt<std::complex<double>>>;
template void updateDimsAndEncode(OstbcEncSFcnCache<Fixpt>&);
template void updateDimsAndEncode(OstbcEncSFcnCache<Fltpt<std::complex<float>>>&);
template void updateDimsAndEncode(OstbcEncSFcnCache<Fltpt<std::complex<double>>>&);
