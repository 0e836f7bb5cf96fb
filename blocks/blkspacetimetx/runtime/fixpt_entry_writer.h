// Codeword entries in fixed point, by VELDSPFixpt::Fixpt operations: the
// input element is first stored into a scratch value of the output's type
// (temp1), then conjugated or negated (through temp2 for a negated
// conjugate), and every result is stored into the output under the
// output's rounding and overflow modes.
#pragma once

#include <cstddef>

#include "velnumeric/Fixpt.h"

class FixptEntryWriter {
public:
    FixptEntryWriter(VELDSPFixpt::Fixpt& in, VELDSPFixpt::Fixpt& temp1, VELDSPFixpt::Fixpt& temp2,
                     VELDSPFixpt::Fixpt& out)
        : in_(in), t1_(temp1), t2_(temp2), out_(out) {}

    void copy(std::ptrdiff_t o, std::ptrdiff_t i) { out_[idx(o)] = in_[idx(i)]; }
    void conj(std::ptrdiff_t o, std::ptrdiff_t i) {
        t1_[0] = in_[idx(i)];
        out_[idx(o)] = t1_[0].conj();
    }
    void negConj(std::ptrdiff_t o, std::ptrdiff_t i) {
        t1_[0] = in_[idx(i)];
        t2_[0] = t1_[0].conj();
        out_[idx(o)] = -t2_[0];
    }
    void neg(std::ptrdiff_t o, std::ptrdiff_t i) {
        t1_[0] = in_[idx(i)];
        out_[idx(o)] = -t1_[0];
    }
    void zero(std::ptrdiff_t o) { out_[idx(o)] = 0; }

private:
    // Indices lie within the port widths, which fit 32 bits.
    static int idx(std::ptrdiff_t k) { return static_cast<int>(k); }

    VELDSPFixpt::Fixpt& in_;
    VELDSPFixpt::Fixpt& t1_;
    VELDSPFixpt::Fixpt& t2_;
    VELDSPFixpt::Fixpt& out_;
};
