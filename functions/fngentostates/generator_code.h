// The encoder that fngentostates describes, once its arguments have passed
// the checks: k inputs with their constraint lengths, the k by n polynomials
// and, for a recursive encoder, the feedback polynomials, all as bit masks.
#pragma once

#include <cstdint>
#include <vector>

#include "libyx/yx.h"

namespace fngentostates {

struct GeneratorCode {
    std::size_t k = 0;                     // inputs: rows of the generator matrix
    std::size_t n = 0;                     // outputs: its columns
    std::vector<int> constraintLengths;    // L_i, 1..30
    std::vector<std::uint32_t> generator;  // G(i, j) at i + j*k, L_i-bit masks
    std::vector<std::uint32_t> feedback;   // F_i, empty without feedback
    bool recursive() const { return !feedback.empty(); }
    int totalMemory() const;               // sum of L_i - k
};

// Reads checked arguments (constraint lengths, generator, optional feedback).
GeneratorCode readGeneratorCode(const yxArray_tag* lengths, const yxArray_tag* generator,
                                const yxArray_tag* feedback);

}  // namespace fngentostates
