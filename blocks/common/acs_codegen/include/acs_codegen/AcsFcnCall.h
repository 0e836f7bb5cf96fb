// The outlined add-compare-select function of generated code: one trellis
// step (extend, compare, select, record the survivor in row pTbPtr[0] of the
// traceback tables, renormalise), named after its metric types so every caller
// with the same types shares one function.
//
// Usage, inside a generator's output function:
//   acsFcnCall acs(*this, integerMetrics, stateMetricType, branchMetricType);
//   append(minstate = acs.callOutlineIdxVal(S, &tempMetric, A, &bMetric, &stateMetric,
//                                           &tbState, &tbInput, &tbPtr, &nextStates,
//                                           &outputs, maxValue), path, line);
#pragma once

#include <codegen/sigemit.h>

#include <string>

class acsFcnCall : public SIGEMIT::LibGenerator {
public:
    acsFcnCall(SIGEMIT::ConstructionFacade& owner, bool hasIntegerMetrics, const CG::Type* metricType,
               const CG::Type* branchMetricType);
    ~acsFcnCall() override = default;

    void constructBody() override;
    std::string getFcnName() const override;
    int getNumInputs() const override { return 11; }
    const CG::Type* getInputType(int i) const override;
    std::string getInputName(int i) const override;
    int getNumOutputs() const override { return 1; }
    const CG::Type* getOutputType(int i) const override;
    std::string getOutputName(int i) const override;

private:
    // A metric as the sums read it: the built-in decoder's int32 metrics add
    // and subtract as 32-bit two's-complement integers, as its simulation
    // does (C's rules); the fixed-point decoder's unsigned metrics are
    // values that saturate.
    ExprH metricOperand(const ExprH& v) const;

    const CG::Type* metricType;
    const CG::Type* branchMetricType;
    bool hasIntegerMetrics;
};
