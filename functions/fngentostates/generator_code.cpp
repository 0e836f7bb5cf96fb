#include "generator_code.h"

#include "octal/octal_digits.h"

namespace fngentostates {

int GeneratorCode::totalMemory() const {
    int m = 0;
    for (int l : constraintLengths) m += l - 1;
    return m;
}

GeneratorCode readGeneratorCode(const yxArray_tag* lengths, const yxArray_tag* generator,
                                const yxArray_tag* feedback) {
    GeneratorCode code;
    code.k = static_cast<int>(yxGetM(generator));
    code.n = static_cast<int>(yxGetN(generator));
    const double* l = yxGetPr(lengths);
    for (int i = 0; i < code.k; ++i) code.constraintLengths.push_back(static_cast<int>(l[i]));
    const double* g = yxGetPr(generator);
    const std::size_t entries = static_cast<std::size_t>(code.k) * static_cast<std::size_t>(code.n);
    for (std::size_t e = 0; e < entries; ++e)
        code.generator.push_back(fn::octal::octalToDecimal(static_cast<std::int32_t>(g[e])));
    if (feedback) {
        const double* f = yxGetPr(feedback);
        for (int i = 0; i < code.k; ++i)
            code.feedback.push_back(fn::octal::octalToDecimal(static_cast<std::int32_t>(f[i])));
    }
    return code;
}

}  // namespace fngentostates
