// The outlined approximate log-likelihood-ratio function of M-PSK in
// generated code, "PSK_Opt_Approx_LLR_" and the symbol of its element type:
// the sector of the sample rotated back by the initial phase selects, from
// the MinIdx0/MinIdx1 tables, the nearest points whose bit is 0 and 1; the
// result is the difference of their squared distances over the variance.
// The run-time kernels psk_opt_approx_llr_d and psk_opt_approx_llr_r (lnkrt)
// compute the same values.
#pragma once

#include <codegen/sigemit.h>

#include <string>

class setOutputPSKOptApproxLLR : public SIGEMIT::LibGenerator {
public:
    setOutputPSKOptApproxLLR(SIGEMIT::ConstructionFacade& owner, const CG::Type* elementType);
    ~setOutputPSKOptApproxLLR() override = default;

    void constructBody() override;
    std::string getFcnName() const override;
    int getNumInputs() const override { return 12; }
    const CG::Type* getInputType(int i) const override;
    std::string getInputName(int i) const override;
    int getNumOutputs() const override { return 0; }
    const CG::Type* getOutputType(int) const override { return nullptr; }
    std::string getOutputName(int) const override { return ""; }

private:
    const CG::Type* T;
};
