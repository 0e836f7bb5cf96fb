/*
 * Turns host arrays into plain integer vectors, so that the trellis is built from bit masks; sizes
 * and values are not tested here and must have been checked before.
 */
#include "generator_code.h"

#include "octal/octal_digits.h"

namespace fngentostates {

int GeneratorCode::totalMemory() const {
    int m = 0;
    // An input remembers one bit fewer than its constraint length: lengths 5 and 4 give 4 + 3 = 7.
    for (int l : constraintLengths) m += l - 1;
    return m;
}

GeneratorCode readGeneratorCode(const yxArray_tag* lengths, const yxArray_tag* generator,
                                const yxArray_tag* feedback) {
    GeneratorCode code;
    code.k = yxGetM(generator);
    code.n = yxGetN(generator);
    auto polynomial = [](double octalDigits) {
        return static_cast<std::uint32_t>(fn::octal::octalValue(octalDigits));
    };
    const double* l = yxGetPr(lengths);
    for (std::size_t i = 0; i < code.k; ++i) code.constraintLengths.push_back(static_cast<int>(l[i]));
    const double* g = yxGetPr(generator);
    // Keeping the host's column-major order gives the i + j*k indexing.
    for (std::size_t e = 0; e < code.k * code.n; ++e) code.generator.push_back(polynomial(g[e]));
    if (feedback) {
        const double* f = yxGetPr(feedback);
        for (std::size_t i = 0; i < code.k; ++i) code.feedback.push_back(polynomial(f[i]));
    }
    return code;
}

}  // namespace fngentostates
