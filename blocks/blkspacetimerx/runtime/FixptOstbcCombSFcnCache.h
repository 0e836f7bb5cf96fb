// The combiner's fixed-point cache (also floating point while min/max/
// overflow logging is on): views of the ports, a second view of the channel
// estimate with the energy's arithmetic lengths, and the scratch values of
// one code block.
#pragma once

#include "runtime/OstbcCombBaseClass.h"
#include "velnumeric/Fixpt.h"

class FixptOstbcCombSFcnCache : public OstbcCombBaseClass {
public:
    // Takes ownership of the eight values.
    FixptOstbcCombSFcnCache(SysObjAdaptorSFun* block, VELDSPFixpt::Fixpt* received, VELDSPFixpt::Fixpt* channel,
                            VELDSPFixpt::Fixpt* channelForEnergy, VELDSPFixpt::Fixpt* product,
                            VELDSPFixpt::Fixpt* accumulators, VELDSPFixpt::Fixpt* energyProduct,
                            VELDSPFixpt::Fixpt* energyAccumulator, VELDSPFixpt::Fixpt* output, std::uint8_t numTx,
                            std::uint8_t numRx, std::uint8_t slotsPerBlock, double rate, bool inputVarSize,
                            std::int32_t inDim0, std::int32_t inDim1, std::int32_t inDim01Len,
                            std::int32_t inDim012Len);
    // Merges the statistics of the products and sums by label, then deletes
    // the values.
    ~FixptOstbcCombSFcnCache() override;

    void combine2Tx() override;
    void combine3TxRate3of4() override;
    void combine3TxRate1of2() override;
    void combine4TxRate3of4() override;
    void combine4TxRate1of2() override;

    VELDSPFixpt::Fixpt* received;           // "Signal inport"
    VELDSPFixpt::Fixpt* channel;            // "Channel estimation inport", symbol-sum lengths
    VELDSPFixpt::Fixpt* channelForEnergy;   // "Channel estimation inport", energy lengths
    VELDSPFixpt::Fixpt* product;            // "Product output", one element
    VELDSPFixpt::Fixpt* accumulators;       // "Accumulator", K elements
    VELDSPFixpt::Fixpt* energyProduct;      // "Energy product output", one element
    VELDSPFixpt::Fixpt* energyAccumulator;  // "Energy accumulator", one element
    VELDSPFixpt::Fixpt* output;             // "Outport"

private:
    template <class Code>
    void combineFrame(int K, Code code);
};
