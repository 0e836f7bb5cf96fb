// The outlined exact log-likelihood-ratio function of generated code,
// "LLR_" and the symbol of its element type: for every input sample and bit,
// ln(sum over row b of S0 of exp(-|x - c|^2 / var) / the same over S1),
// evaluated as a max-subtracted log-sum-exp so that it stays finite for a
// small variance or a distant sample. Every demodulator with the same element
// type shares one function. The run-time kernels llr_d and llr_r (lnkrt)
// compute the same values.
//
// Usage, inside a generator's output function:
//   setOutputLLR llr(*this, elementType);
//   append(llr.callOutline(addressOf(in), numSymbols, addressOf(var), M, k,
//                          addressOf(constellation), addressOf(s0), addressOf(s1),
//                          addressOf(out)), path, line);
#pragma once

#include <codegen/sigemit.h>

#include <string>

class setOutputLLR : public SIGEMIT::LibGenerator {
public:
    setOutputLLR(SIGEMIT::ConstructionFacade& owner, const CG::Type* elementType);
    ~setOutputLLR() override = default;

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
