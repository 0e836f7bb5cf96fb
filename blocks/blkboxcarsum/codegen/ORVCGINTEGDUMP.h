// The integrate-and-dump block's generator: the initial conditions and the
// step of the form chosen at generation time (one-sample or frame input,
// one output per period or running sums), on the block's work vectors, so
// that generated code and simulation agree step for step.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "cgctx/commCGCtx.h"

class ORVCGINTEGDUMP : public commCGCtx {
public:
    ORVCGINTEGDUMP(SysObjAdaptorSFun* block, void* context, std::int32_t N, std::int32_t offset, std::int32_t inRows,
                   std::int32_t channels, std::int32_t outRows, bool onePerPeriod, int accTypeId);
    ~ORVCGINTEGDUMP() override;

    void initialize() override;
    void output() override;
    void setImplementedFcns() override;

private:
    void emitScalarIntegDump();
    void emitScalarUpdate(CG::Var* smplsInteg, CG::Var* smplsDiscarded, CG::Var* tmpAcc, CG::Var* zero,
                          bool outputRunningSum);
    void emitFrameIntegDump();
    // The channel's integration; the locals are those of emitFrameIntegDump.
    struct ChannelLocals;
    void emitChannelIntegration(const ChannelLocals& l);

    // Helpers on the raw builders.
    CG_Obj* constant(int value) { return createConstNode(this, value); }
    CG_Obj* value(CG_Obj* operand);
    CG_Obj* binary(const char* op, CG_Obj* a, CG_Obj* b);
    // int32 work-vector element at a variable index.
    void assignElement(CG::Var* target, CG_Obj* index, CG_Obj* v);
    CG::Var* accumulatorLocal(const char* name);

    SysObjAdaptorSFun* block;
    CG::Var* inputVar = nullptr;
    CG::Var* outputVar = nullptr;
    CG::Var* cumsumVar = nullptr;
    CG::Var* lastIntegVar = nullptr;
    const CG::Type* accType;
    CG::Var* integCntrVar = nullptr;
    CG::Var* offsetCntrVar = nullptr;
    CG::Var* samplesOffsetVar = nullptr;
    CG::Var* frameOffsetVar = nullptr;
    CG::Var* chanOffsetVar = nullptr;
    std::int32_t N;
    std::int32_t offset;
    std::int32_t inRows;
    std::int32_t channels;
    std::int32_t outRows;
    bool onePerPeriod;
};
