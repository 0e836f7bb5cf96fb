// Runs the decoder plug-in in the simulator: trellis tables from the
// host-callable fngentostates, an independent shift-register encoder, a
// model of sources, decoder and sink, and the AWGN channel of the tests.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/model.h"
#include "trellis_from_host.h"

namespace vrt {

using Bits = std::vector<std::uint8_t>;

// A rate 1/n feed-forward encoder. Generator g (K bits, octal as usual) taps the
// current input with its top bit; the register holds the K - 1 previous inputs.
// The first generator gives the first code bit of a step.
class ShiftRegisterEncoder {
public:
    ShiftRegisterEncoder(int constraintLength, std::vector<unsigned> generators)
        : length_(constraintLength), generators_(std::move(generators)) {}

    int memory() const { return length_ - 1; }
    int n() const { return static_cast<int>(generators_.size()); }

    // Codes the message starting from the zero register (continuing from the
    // register of the previous call when carryOn is set).
    Bits encode(const Bits& message, bool carryOn = false) {
        if (!carryOn) register_ = 0;
        Bits code;
        for (std::uint8_t bit : message) {
            const unsigned window = (static_cast<unsigned>(bit & 1u) << (length_ - 1)) | register_;
            for (unsigned g : generators_) code.push_back(static_cast<std::uint8_t>(__builtin_parity(window & g)));
            register_ = window >> 1;
        }
        return code;
    }

private:
    int length_;
    std::vector<unsigned> generators_;
    unsigned register_ = 0;
};

// fngentostates' trellis as the decoder's dialog literals (S rows, 2^k columns).
using hosttrellis::TrellisLiterals;
using hosttrellis::trellisFromHost;

// Decoder dialog parameters: hard decisions, continuous mode and no optional
// port unless changed.
struct DecoderSetup {
    std::array<std::string, 17> p;
    DecoderSetup(const TrellisLiterals& trellis, int traceback);
    DecoderSetup& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    DecoderSetup& set(int index, int value) { return set(index, std::to_string(value)); }
};

// One input signal of the decoder, a frame per step.
struct InputSignal {
    std::vector<double> samples;
    int frameSize = 1;
    int dataType = 0;
    std::vector<int> variableSizes;  // variable-size frames when not empty
};

// Source(s) -> decoder "dec" -> sink "out". inputs[0] is the coded input;
// the others feed inputs 1, 2 ... in order.
std::unique_ptr<sim::Model> decoderModel(const DecoderSetup& setup, const std::vector<InputSignal>& inputs);

// Runs the steps and gives everything the sink collected.
std::vector<double> runDecoder(const DecoderSetup& setup, const std::vector<InputSignal>& inputs, int steps);

// Antipodal signalling: a 0 bit as +1, a 1 bit as -1.
std::vector<double> antipodal(const Bits& code);
// Quantizers of the received values: hard decisions (1 for a negative value)
// and soft decisions of b bits (0 the surest 0, 2^b - 1 the surest 1).
std::vector<double> hardDecisions(const std::vector<double>& rx);
std::vector<double> softDecisions(const std::vector<double>& rx, int bits);

Bits randomBits(std::mt19937& rng, std::size_t count);
std::vector<double> asDoubles(const Bits& bits);

}  // namespace vrt
