// The outlined traceback function of generated code, "traceBackDecode": one
// traceback step over the circular survivor tables, then the stage pointer
// moves on. Its body computes what the run-time kernel TBDecode (lnkrt)
// computes from the same six arguments.
//
// Blocks emit its call through appendTraceBackDecodeCall (TraceBackCall.h).
#pragma once

#include <codegen/sigemit.h>

#include <string>

class traceBackDecode : public SIGEMIT::LibGenerator {
public:
    explicit traceBackDecode(SIGEMIT::ConstructionFacade& owner);
    ~traceBackDecode() override = default;

    void constructBody() override;
    std::string getFcnName() const override;
    int getNumInputs() const override { return 6; }
    const CG::Type* getInputType(int i) const override;
    std::string getInputName(int i) const override;
    int getNumOutputs() const override { return 1; }
    const CG::Type* getOutputType(int i) const override;
    std::string getOutputName(int i) const override;
};
