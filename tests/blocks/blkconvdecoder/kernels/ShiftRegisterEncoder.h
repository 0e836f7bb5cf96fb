// An independent single-input feed-forward convolutional encoder and the
// trellis tables derived from it by running it from every state on every input.
// A generator's most significant of K bits taps the current input; the state
// holds the K - 1 previous inputs, the most recent one in its top bit; the
// first generator gives the first (most significant) code bit of a step.
#pragma once

#include <cstdint>
#include <vector>

namespace vittest {

struct Trellis {
    int32_t k = 1;
    int32_t n = 0;
    int32_t numStates = 0;
    std::vector<uint32_t> nextStates; // entry for state s and input u at u * numStates + s
    std::vector<uint32_t> outputs;
};

class ShiftRegisterEncoder {
public:
    ShiftRegisterEncoder(int constraintLength, std::vector<uint32_t> generators)
        : length_(constraintLength), generators_(std::move(generators)), cells_(constraintLength - 1, 0)
    {
    }

    // Loads the register from a state number (top bit = most recent input).
    void setState(uint32_t state)
    {
        for (int i = 0; i < length_ - 1; ++i) {
            cells_[i] = (state >> (length_ - 2 - i)) & 1u;
        }
    }

    uint32_t state() const
    {
        uint32_t s = 0;
        for (int i = 0; i < length_ - 1; ++i) {
            s |= cells_[i] << (length_ - 2 - i);
        }
        return s;
    }

    // Shifts one input bit in and returns the code bits of the step, first generator first.
    std::vector<uint8_t> push(uint32_t bit)
    {
        std::vector<uint8_t> code;
        for (uint32_t g : generators_) {
            uint32_t parity = (g >> (length_ - 1)) & 1u & bit;
            for (int i = 0; i < length_ - 1; ++i) {
                parity ^= (g >> (length_ - 2 - i)) & 1u & cells_[i];
            }
            code.push_back(static_cast<uint8_t>(parity));
        }
        for (int i = length_ - 2; i > 0; --i) {
            cells_[i] = cells_[i - 1];
        }
        if (length_ > 1) {
            cells_[0] = bit;
        }
        return code;
    }

    // Encodes a message from state 0, one code bit per element.
    std::vector<uint8_t> encode(const std::vector<uint8_t>& message)
    {
        setState(0);
        std::vector<uint8_t> code;
        for (uint8_t b : message) {
            const std::vector<uint8_t> step = push(b);
            code.insert(code.end(), step.begin(), step.end());
        }
        return code;
    }

    int memory() const { return length_ - 1; }

    Trellis trellis()
    {
        Trellis t;
        t.n = static_cast<int32_t>(generators_.size());
        t.numStates = 1 << (length_ - 1);
        t.nextStates.resize(2 * static_cast<size_t>(t.numStates));
        t.outputs.resize(2 * static_cast<size_t>(t.numStates));
        for (uint32_t u = 0; u < 2; ++u) {
            for (uint32_t s = 0; s < static_cast<uint32_t>(t.numStates); ++s) {
                setState(s);
                uint32_t symbol = 0;
                for (uint8_t c : push(u)) {
                    symbol = (symbol << 1) | c;
                }
                t.outputs[u * t.numStates + s] = symbol;
                t.nextStates[u * t.numStates + s] = state();
            }
        }
        return t;
    }

private:
    int length_;
    std::vector<uint32_t> generators_;
    std::vector<uint32_t> cells_;
};

// The same trellis with its states renamed by a permutation (state s becomes perm[s]).
inline Trellis relabelStates(const Trellis& t, const std::vector<uint32_t>& perm)
{
    Trellis r = t;
    const uint32_t S = static_cast<uint32_t>(t.numStates);
    const uint32_t A = 1u << t.k;
    for (uint32_t u = 0; u < A; ++u) {
        for (uint32_t s = 0; s < S; ++s) {
            r.nextStates[u * S + perm[s]] = perm[t.nextStates[u * S + s]];
            r.outputs[u * S + perm[s]] = t.outputs[u * S + s];
        }
    }
    return r;
}

} // namespace vittest
