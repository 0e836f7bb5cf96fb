// What the integer section kernel reads once, when it is made (the formats
// and the overflow mode, checked), and what it moves per frame (the stored
// integers of the values, in plain int64 arrays).
#pragma once

#include <cstdint>
#include <vector>

#include "diffeq/int_quantizer.h"
#include "diffeq/sos_int_kernel.h"

namespace diffeq::sosint {

// The formats of the values; the product formats are those of the
// coefficient and scale values as left operands.
struct SosFormats {
    intq::IntFormat in, out, b, prodB, a, prodA, g, prodG, z, p, m, t, si, so, na, da;
};

// False unless every value is real fixed point of 1..63 bits and every
// value that rounds (the receivers and the left operands of products) rounds
// to floor with one overflow mode (*saturate), and the values hold the
// elements the kernels reach.
bool readSosFormats(const SosIntValues& v, SosFormats* f, bool* saturate);

// The stored integers of the first n elements of a value, and back.
void loadStored(const VELDSPFixpt::Fixpt& value, int n, std::int64_t* out);
void storeStored(VELDSPFixpt::Fixpt& value, int n, const std::int64_t* in);

// One frame of a filter as integers; sized once.
struct SosFrame {
    explicit SosFrame(const SosIntValues& v);
    // Reads the input, the coefficients and the states.
    void load(const SosIntValues& v);
    // Writes the output and the states.
    void store(const SosIntValues& v);

    std::int32_t numSections, frameLength, numChannels;
    std::vector<std::int64_t> x, y, s0, s1, b, a, g;
};

}  // namespace diffeq::sosint
