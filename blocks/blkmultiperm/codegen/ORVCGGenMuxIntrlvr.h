// The general multiplexed interleaver's generator: the initial conditions
// and the commutator step as loops over the block's work vectors, the
// sizes known at generation time built in as constants.
#pragma once

#include <codegen/sigemit.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGGenMuxIntrlvr : public SIGEMIT::CoreCtx {
public:
    ORVCGGenMuxIntrlvr(SysObjAdaptorSFun* block, void* context, std::int32_t numBranches, std::int32_t numInitialValues,
                       std::int32_t delayElemsWidth);
    ~ORVCGGenMuxIntrlvr() override;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    IdxVal int32Const(std::int64_t v) const { return idxConst(v, sint32T()); }
    IdxRef indexWork(int index) { return IdxRef(toStaticSingletonMatrix(getDWorkIdxRef(index), 1)); }

    SysObjAdaptorSFun* block;
    std::int32_t numBranches;
    std::int32_t numInitialValues;
    std::int32_t delayElemsWidth;
};
