// Code generator of the LDPC decoder: one output function holding the
// spreading of the channel LLRs over the edges, the decoding iterations, the
// decisions and the output.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

class LDPCDECODE : public SIGEMIT::CoreCtx {
public:
    LDPCDECODE(void* context, int32_t maxIterations, int32_t numParityChecks, int32_t numEdges,
               int32_t numDegreeGroups, int32_t blockLength, int32_t outputWidth, int8_t decisionType,
               int8_t earlyStop, int8_t parityOutput, int8_t iterationOutput);
    ~LDPCDECODE() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;

private:
    void emitDecodingIterations();
    void emitCheckNodeMessages();
    void emitVariableNodeUpdate();
    // Decisions of LQ into Lr, the check results; yields "result" (1: at
    // least one check fails).
    NumRef emitParityTest();
    void emitDecisions(const IdxRef& iIdx);
    // Opens the loop over the "DegList" groups and reads the group's column
    // count and degree; the caller closes it.
    void beginDegreeGroups(const IdxRef& subMtxIdx, const IdxRef& numNode, const IdxRef& degNode);

    NumRef ref(const NumRef& r) { return toStaticSingletonMatrix(r, 1); }
    IdxRef idxRef(const IdxRef& r) { return IdxRef(toStaticSingletonMatrix(r, 1)); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }
    NumRef iterationCount();
    NumRef parityResults();

    int32_t maxIterations;
    int32_t numParityChecks;
    int32_t numEdges;
    int32_t numDegreeGroups;
    int32_t blockLength;
    int32_t outputWidth;
    int8_t decisionType;
    int8_t earlyStop;
    int8_t parityOutput;
    int8_t iterationOutput;
};
