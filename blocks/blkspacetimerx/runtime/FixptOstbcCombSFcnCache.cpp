/*
 * Combines received blocks in Fixpt arithmetic. A kernel call enters combineFrame, which builds a
 * FixptCombiner over the cache's values and, for each place given by forEachCombBlock, hands it to
 * the ostbc_sums routine of the code. The combiner clears the scratch values, accumulates signed
 * products and channel energy, then divides each sum by that energy. The scratch values are shared
 * by all blocks, so one block must be finished before the next begins.
 */
#include "runtime/FixptOstbcCombSFcnCache.h"

#include "foundation/minmax_log_merge.h"
#include "runtime/combining_sums.h"

using VELDSPFixpt::Fixpt;

namespace {

// Each term is the channel-side operand times the received-side operand,
// formed in the channel value's product format and stored into `product`;
// the quotient is the output value's own division.
class FixptCombiner {
public:
    explicit FixptCombiner(FixptOstbcCombSFcnCache& c) : c_(c) {}

    // Must run before the first add or energy of a block; otherwise the sums of the previous block
    // would carry over. Only the first K accumulators are cleared, the same K that finish reads.
    void begin(const CombPlace&, int K) {
        (*c_.product)[0] = 0;
        for (int k = 0; k < K; ++k) (*c_.accumulators)[k] = 0;
        (*c_.energyProduct)[0] = 0;
        (*c_.energyAccumulator)[0] = 0;
    }

    // Adds one term to symbol k's sum, or subtracts it when negate is set. The two products are
    // conjugates of each other: for h = 1+2i and y = 3-i, conjH gives 1-7i and the other branch
    // 1+7i.
    void add(int k, std::ptrdiff_t hIdx, std::ptrdiff_t yIdx, bool conjH, bool negate) {
        Fixpt& h = (*c_.channel)[idx(hIdx)];
        if (conjH) {
            (*c_.product)[0] = h.conj() * (*c_.received)[idx(yIdx)];
        } else {
            (*c_.product)[0] = h * (*c_.received)[idx(yIdx)].conj();
        }
        Fixpt& sum = (*c_.accumulators)[k];
        if (negate) {
            sum -= (*c_.product)[0];
        } else {
            sum += (*c_.product)[0];
        }
    }

    // Adds the squared magnitude of one channel value, so 3+4i contributes 25. It reads the
    // separate energy view, whose arithmetic lengths differ from those used for the symbol sums.
    void energy(std::ptrdiff_t hIdx) {
        Fixpt& h = (*c_.channelForEnergy)[idx(hIdx)];
        (*c_.energyProduct)[0] = h.conj() * h;
        (*c_.energyAccumulator)[0] += (*c_.energyProduct)[0];
    }

    // All K sums share one denominator, so the block's whole energy must be accumulated before
    // this runs.
    void finish(const CombPlace& p, int K) {
        for (int k = 0; k < K; ++k) {
            (*c_.output)[idx(p.out(k))].divide((*c_.accumulators)[k], (*c_.energyAccumulator)[0]);
        }
    }

private:
    // Indices lie within the port widths, which fit 32 bits.
    static int idx(std::ptrdiff_t i) { return static_cast<int>(i); }

    // Borrowed; the combiner lives only for one combineFrame call, within the cache's lifetime.
    FixptOstbcCombSFcnCache& c_;
};

}  // namespace

FixptOstbcCombSFcnCache::FixptOstbcCombSFcnCache(
    SysObjAdaptorSFun* block_, Fixpt* received_, Fixpt* channel_, Fixpt* channelForEnergy_, Fixpt* product_,
    Fixpt* accumulators_, Fixpt* energyProduct_, Fixpt* energyAccumulator_, Fixpt* output_, std::uint8_t numTx_,
    std::uint8_t numRx_, std::uint8_t slotsPerBlock_, double rate_, bool inputVarSize_, std::int32_t inDim0_,
    std::int32_t inDim1_, std::int32_t inDim01Len_, std::int32_t inDim012Len_)
    : OstbcCombBaseClass(block_, numTx_, numRx_, slotsPerBlock_, rate_, inputVarSize_, inDim0_, inDim1_,
                         inDim01Len_, inDim012Len_),
      received(received_),
      channel(channel_),
      channelForEnergy(channelForEnergy_),
      product(product_),
      accumulators(accumulators_),
      energyProduct(energyProduct_),
      energyAccumulator(energyAccumulator_),
      output(output_) {}

FixptOstbcCombSFcnCache::~FixptOstbcCombSFcnCache() {
    // One label map serves all four values, so statistics under the same label meet across them.
    // The merge has to come before the deletes because it works on the values themselves.
    MinMaxLogMap labels;
    for (Fixpt* v : {product, accumulators, energyProduct, energyAccumulator}) {
        if (v != nullptr) mergeMinMaxOverflowLogs(v, labels, true);
    }
    delete received;
    delete channel;
    delete channelForEnergy;
    delete product;
    delete accumulators;
    delete energyProduct;
    delete energyAccumulator;
    delete output;
}

template <class Code>
void FixptOstbcCombSFcnCache::combineFrame(int K, Code code) {
    FixptCombiner w(*this);
    const int rx = numRx;
    // The sizes are read from the members at each call, so those refreshed by updateDimsAndCombine
    // take effect for the current frame.
    forEachCombBlock(inDim0, inDim1, inDim01Len, inDim012Len, K, slotsPerBlock,
                     [&](const CombPlace& place) { code(w, place, rx); });
}

void FixptOstbcCombSFcnCache::combine2Tx() {
    combineFrame(2, [](auto& w, const CombPlace& p, int r) { ostbc_sums::twoAntennas(w, p, r); });
}
void FixptOstbcCombSFcnCache::combine3TxRate3of4() {
    combineFrame(3, [](auto& w, const CombPlace& p, int r) { ostbc_sums::threeAntennasRate3of4(w, p, r); });
}
void FixptOstbcCombSFcnCache::combine3TxRate1of2() {
    // Half rate over four slots leaves two symbols per block, hence K is 2 here against 3 at rate
    // 3/4.
    combineFrame(2, [](auto& w, const CombPlace& p, int r) { ostbc_sums::threeAntennasRate1of2(w, p, r); });
}
void FixptOstbcCombSFcnCache::combine4TxRate3of4() {
    combineFrame(3, [](auto& w, const CombPlace& p, int r) { ostbc_sums::fourAntennasRate3of4(w, p, r); });
}
void FixptOstbcCombSFcnCache::combine4TxRate1of2() {
    combineFrame(2, [](auto& w, const CombPlace& p, int r) { ostbc_sums::fourAntennasRate1of2(w, p, r); });
}
