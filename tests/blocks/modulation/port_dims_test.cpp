// The six port-dimension rules of modulators and demodulators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "modulation/port_dims.h"

namespace {

using Dims = std::vector<int>;

// A block with one input and one output, and M in parameter 0. The port dims are read back from
// the fixture's record after a rule has run.
struct Ports {
    BlockFixture f;
    explicit Ports(const char* M) {
        f.setParam(0, M);
        sysobj::bsSetNumInputPorts(f.block(), 1);
        sysobj::bsSetNumOutputPorts(f.block(), 1);
    }
    // Returns the first message id, or an empty string when the rule accepted the proposal.
    std::string error() const {
        const auto ids = f.messageIds();
        return ids.empty() ? "" : ids.front();
    }
    const Dims& in() { return f.record().inputs[0].dims; }
    const Dims& out() { return f.record().outputs[0].dims; }
};

// Describes dims in the host's form, with the width as the product: {5, 2} gives width 10 and 2
// dimensions. The record borrows the vector's storage, so the vector must outlive it and must not
// be resized meanwhile.
DimsInfo_tag proposal(Dims& dims) {
    int width = 1;
    for (int d : dims) width *= d;
    return DimsInfo_tag{width, static_cast<int>(dims.size()), dims.data(), nullptr};
}

enum class Rule { modIn, modOut, demodIn, demodOut };

struct Case {
    const char* what;
    Rule rule;
    const char* M;
    bool bitFlag;
    Dims proposed;
    std::string error;
    Dims other;  // the other port's dims when accepted
};

// Maps a row's rule to its setter. The last 0 of the demodulator calls means no override, so M
// comes from the block's parameter.
void apply(Ports& p, Rule rule, DimsInfo_tag* dims, bool bitFlag) {
    switch (rule) {
        case Rule::modIn: setModInputPortDims(p.f.block(), 0, 0, dims, 0, bitFlag); break;
        case Rule::modOut: setModOutputPortDims(p.f.block(), 0, 0, dims, 0, bitFlag); break;
        case Rule::demodIn: setDemodInputPortDims(p.f.block(), 0, 0, dims, 0, bitFlag, 0); break;
        case Rule::demodOut: setDemodOutputPortDims(p.f.block(), 0, 0, dims, 0, bitFlag, 0); break;
    }
}

// With M = 8 a symbol has 3 bits, so 12 output bits derive 4 input symbols, 5 input symbols derive
// 15 bits, and 10 bits are refused as no multiple of 3. Integer mode copies the length. A 1-D
// proposal derives a 1-D partner. The last row needs 100000000 * 30 = 3000000000 elements, beyond
// the signed 32-bit maximum of 2147483647.
TEST(PortDimsRules, ProposalsAndDerivedPorts) {
    const Case cases[] = {
        {"demod out 12x1, M 8 bits", Rule::demodOut, "8", true, {12, 1}, "", {4, 1}},
        {"demod out 10x1", Rule::demodOut, "8", true, {10, 1}, "comm:system:bitOutVecOutWrongLen", {}},
        {"demod out 1x12", Rule::demodOut, "8", true, {1, 12}, "comm:system:outputNot1D2DColVec", {}},
        {"demod out 1-D 12", Rule::demodOut, "8", true, {12}, "", {4}},
        {"demod out 10x1 integers", Rule::demodOut, "8", false, {10, 1}, "", {10, 1}},
        {"demod in 5x1 bits", Rule::demodIn, "8", true, {5, 1}, "", {15, 1}},
        {"demod in 1-D 5 integers", Rule::demodIn, "8", false, {5}, "", {5}},
        {"demod in 5x2", Rule::demodIn, "8", true, {5, 2}, "comm:system:inputNot1D2DColVec", {}},
        {"mod in 1-D 8, M 4 bits", Rule::modIn, "4", true, {8}, "", {4}},
        {"mod in 7", Rule::modIn, "4", true, {7}, "comm:system:bitInVecInWrongLen", {}},
        {"mod in 7 integers", Rule::modIn, "4", false, {7, 1}, "", {7, 1}},
        {"mod in 2x3", Rule::modIn, "4", true, {2, 3}, "comm:system:inputNot1D2DColVec", {}},
        {"mod out 3x1 bits", Rule::modOut, "16", true, {3, 1}, "", {12, 1}},
        {"mod out 1x2", Rule::modOut, "16", true, {1, 2}, "comm:system:outputNot1D2DColVec", {}},
        {"demod in beyond 32 bits", Rule::demodIn, "1073741824", true, {100000000, 1},
         "comm:system:portWidthTooLarge", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ports p(c.M);
        // Copied because the record needs a mutable pointer and the row is const.
        Dims dims = c.proposed;
        DimsInfo_tag rec = proposal(dims);
        apply(p, c.rule, &rec, c.bitFlag);
        EXPECT_EQ(p.error(), c.error);
        const bool proposedInput = c.rule == Rule::modIn || c.rule == Rule::demodIn;
        // The proposed port holds the proposal even when the rule refuses it; the error alone
        // marks the refusal.
        EXPECT_EQ(proposedInput ? p.in() : p.out(), c.proposed);
        // The partner port is checked for accepted rows only.
        if (c.error.empty()) {
            EXPECT_EQ(proposedInput ? p.out() : p.in(), c.other);
        }
    }
}

// M = 2 alone would give 3 * 1 bits; the override 16 has 4 bits per symbol, so 3 symbols give 12.
TEST(PortDimsRules, OverrideReplacesM) {
    Ports p("2");
    Dims dims = {3, 1};
    DimsInfo_tag rec = proposal(dims);
    setDemodInputPortDims(p.f.block(), 0, 0, &rec, 0, true, 16);
    EXPECT_EQ(p.out(), (Dims{12, 1}));
}

// By default the symbol side is one element and the bit side one symbol's worth, 3 for M = 8: the
// output of a demodulator, the input of a modulator. With integers both sides are one element.
TEST(PortDimsRules, Defaults) {
    Ports demod("8");
    setDemodDefaultPortDims(demod.f.block(), 0, 0, 0, true, 0);
    EXPECT_EQ(demod.in(), (Dims{1, 1}));
    EXPECT_EQ(demod.out(), (Dims{3, 1}));
    Ports mod("8");
    setModDefaultPortDims(mod.f.block(), 0, 0, 0, true);
    EXPECT_EQ(mod.in(), (Dims{3, 1}));
    EXPECT_EQ(mod.out(), (Dims{1, 1}));
    Ports integers("8");
    setDemodDefaultPortDims(integers.f.block(), 0, 0, 0, false, 0);
    EXPECT_EQ(integers.out(), (Dims{1, 1}));
}

}  // namespace
