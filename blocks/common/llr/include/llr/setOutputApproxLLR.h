// The outlined approximate log-likelihood-ratio function of generated code
// over any constellation, "Approx_LLR_" and the symbol of its element type:
// for every input sample and bit b, (the smallest |x - c|^2 over row b of S1
// minus the smallest over row b of S0) / var, rows of M/2 point indices.
// Every demodulator with the same element type shares one function. The
// run-time kernels approx_llr_d and approx_llr_r (lnkrt) compute the same
// values.
//
// Usage, inside a generator's output function:
//   setOutputApproxLLR llr(*this, elementType);
//   append(llr.callOutline(addressOf(in), numSymbols, addressOf(var), M, k,
//                          addressOf(constellation), addressOf(s0), addressOf(s1),
//                          addressOf(out)), path, line);
#pragma once

#include <codegen/sigemit.h>

#include <string>

class setOutputApproxLLR : public SIGEMIT::LibGenerator {
public:
    setOutputApproxLLR(SIGEMIT::ConstructionFacade& owner, const CG::Type* elementType);
    ~setOutputApproxLLR() override = default;

    void constructBody() override;
    std::string getFcnName() const override;
    int getNumInputs() const override { return 9; }
    const CG::Type* getInputType(int i) const override;
    std::string getInputName(int i) const override;
    int getNumOutputs() const override { return 0; }
    const CG::Type* getOutputType(int) const override { return nullptr; }
    std::string getOutputName(int) const override { return ""; }

private:
    const CG::Type* T;
};
