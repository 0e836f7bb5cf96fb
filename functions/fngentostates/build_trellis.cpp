/*
 * Tabulates a convolutional code by running its shift registers once for each pair of state and
 * input symbol. buildTrellis allocates both tables and fills them from step, then
 * makeTrellisStruct places them in the result structure. Allocations pass through require, so the
 * code after them never handles a null array.
 */
#include "build_trellis.h"

#include <bit>
#include <cstdint>

#include "hostargs/host_args.h"
#include "messages.h"
#include "octal/octal_digits.h"

namespace fngentostates {

namespace {
yxArray_tag* require(yxArray_tag* a) { return fn::requireArray(a, outOfMemory.id, outOfMemory.text); }

std::uint32_t parity(std::uint32_t v) { return static_cast<std::uint32_t>(std::popcount(v)) & 1u; }

// One transition: from state s on input symbol u, the next state and the
// output symbol. x holds the extended register of each input.
struct Transition {
    std::uint32_t nextState;
    std::uint32_t output;
};

// Splits s into one register per input, forms the output bits from them, then packs the shifted
// registers into the next state. For one input of length 7 with generators 171 and 133 octal, s =
// 2 and u = 1 give register 66, output bits 1 and 0, so output 2, and next state 33. x needs k
// elements and is overwritten on each call.
Transition step(const GeneratorCode& code, std::uint32_t s, std::uint32_t u, std::vector<std::uint32_t>& x) {
    const std::size_t k = code.k;
    for (std::size_t i = 0; i < k; ++i) {
        const int memory = code.constraintLengths[i] - 1;
        // Input 0 owns the lowest bits of the state. A constraint length of 1 has no memory: the
        // mask is 0 and s is not shifted.
        const std::uint32_t r = s & ((std::uint32_t{1} << memory) - 1);
        s >>= memory;
        // Input i takes bit k - 1 - i of u: input 0 the most significant.
        std::uint32_t b = (u >> (k - 1 - i)) & 1u;
        // r lacks the current bit, so the top tap of the feedback polynomial has no effect here.
        if (code.recursive()) b ^= parity(code.feedback[i] & r);
        x[i] = r | (b << memory);
    }
    std::uint32_t y = 0;
    for (std::size_t j = 0; j < code.n; ++j) {
        std::uint32_t bit = 0;
        // The generator is stored column by column: row i is the input, column j the output bit.
        for (std::size_t i = 0; i < k; ++i) bit ^= parity(x[i] & code.generator[i + j * k]);
        y = 2 * y + bit;
    }
    std::uint32_t next = 0;
    int shift = 0;
    for (std::size_t i = 0; i < k; ++i) {
        // Must pack in the order the first loop unpacks. With lengths 3 and 4, input 0 fills bits
        // 0 and 1, input 1 bits 2 to 4.
        next |= (x[i] >> 1) << shift;
        shift += code.constraintLengths[i] - 1;
    }
    return {next, y};
}

yxArray_tag* makeTrellisStruct(const GeneratorCode& code, std::uint32_t numStates, yxArray_tag* nextStates,
                               yxArray_tag* outputs) {
    static const char* fieldNames[] = {"numInputSymbols", "numOutputSymbols", "numStates", "nextStates", "outputs"};
    yxArray_tag* trellis = require(yxCreateStructMatrix_700(1, 1, 5, fieldNames));
    // The field numbers are positions in fieldNames, so a reordering must change both.
    yxSetFieldByNumber_700(trellis, 0, 0, require(yxCreateDoubleScalar(static_cast<double>(1u << code.k))));
    yxSetFieldByNumber_700(trellis, 0, 1, require(yxCreateDoubleScalar(static_cast<double>(1u << code.n))));
    yxSetFieldByNumber_700(trellis, 0, 2, require(yxCreateDoubleScalar(static_cast<double>(numStates))));
    yxSetFieldByNumber_700(trellis, 0, 3, nextStates);
    yxSetFieldByNumber_700(trellis, 0, 4, outputs);
    return trellis;
}
}  // namespace

yxArray_tag* buildTrellis(const GeneratorCode& code) {
    // The checks keep the sum of the constraint lengths at 28 or less, so
    // numStates * numInputSymbols = 2^(M + k) doubles fit one host buffer.
    const std::uint32_t numStates = std::uint32_t{1} << code.totalMemory();
    const std::uint32_t numInputs = std::uint32_t{1} << code.k;
    const int dims[2] = {static_cast<int>(numStates), static_cast<int>(numInputs)};
    yxArray_tag* nextStates = require(yxCreateNumericArray_700(2, dims, yxDOUBLE_CLASS, yxREAL));
    yxArray_tag* outputs = require(yxCreateNumericArray_700(2, dims, yxDOUBLE_CLASS, yxREAL));
    double* next = yxGetPr(nextStates);
    double* out = yxGetPr(outputs);

    std::vector<std::uint32_t> registers(code.k);
    for (std::uint32_t s = 0; s < numStates; ++s) {
        for (std::uint32_t u = 0; u < numInputs; ++u) {
            const Transition t = step(code, s, u, registers);
            // Rows are states and columns input symbols, in the host's column order.
            const std::size_t at = s + static_cast<std::size_t>(u) * numStates;
            next[at] = static_cast<double>(t.nextState);
            // Outputs are stored in octal-digit form, so symbol 12 is written as 14, while next
            // states stay plain values.
            out[at] = static_cast<double>(fn::octal::decimalToOctal(static_cast<std::int32_t>(t.output)));
        }
    }
    return makeTrellisStruct(code, numStates, nextStates, outputs);
}

}  // namespace fngentostates
