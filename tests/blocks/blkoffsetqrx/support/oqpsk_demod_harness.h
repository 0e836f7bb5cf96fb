// Drives the OQPSK demodulator: OqpskDemodBlock calls its exported callbacks
// one by one; runOqpskModel puts it between a complex source and a sink in
// the simulator. oqpskBaseband builds the signal the block expects from the
// textbook definition, independently of the block.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "exact_literal.h"

// Dialog parameters as host-array literals, by index. The defaults: bit
// output, offset 0, single-rate, output type from the input, and the
// fixed-point settings at their first choices.
struct OqpskParams {
    std::array<std::string, 15> p = {"1", "0", "1", "1", "1", "1", "1", "1", "16", "1", "32", "30", "1", "16", "14"};
    OqpskParams& set(int index, std::string literal) {
        p[static_cast<std::size_t>(index)] = std::move(literal);
        return *this;
    }
    std::vector<std::string> list() const { return {p.begin(), p.end()}; }
};

class OqpskDemodBlock : public cbtest::CallbackHarness {
public:
    explicit OqpskDemodBlock(const OqpskParams& params = {}) : CallbackHarness("blkoffsetqrx", params.list()) {}
};

using cbtest::exactLiteral;

// One symbol: in-phase level a and quadrature level b, each +1 or -1.
struct OqpskSymbol {
    int a;
    int b;
};

// Two samples per symbol: the in-phase level of symbol k held over samples
// 2k and 2k + 1, the quadrature level over 2k + 1 and 2k + 2 (the quadrature
// of sample 0 is 0). Each symbol's point a + jb is rotated by phi before
// its two levels are offset: a carrier rotation of the offset sample stream
// itself mixes the quadrature of one symbol into the in-phase window of the
// next, and only multiples of pi survive that.
std::vector<std::complex<double>> oqpskBaseband(const std::vector<OqpskSymbol>& symbols, double phi);

// The bits a demodulator gives for a symbol: (a < 0, b < 0), first bit first.
std::vector<double> symbolBits(const std::vector<OqpskSymbol>& symbols);
std::vector<double> symbolIntegers(const std::vector<OqpskSymbol>& symbols);

struct OqpskRun {
    std::string error;        // first block error id, "" on success
    std::vector<double> out;  // what the sink collected, in order
    std::vector<std::string> warnings;
};

// Source (frameSize samples per hit, period 1, frame-based when frameBased,
// of dataType) -> "rx" -> sink, run for `steps` base steps, with the model's
// min/max/overflow logging mode.
OqpskRun runOqpskModel(const OqpskParams& params, const std::vector<std::complex<double>>& samples, int frameSize,
                       bool frameBased, int steps, int dataType = 0, int solverMode = 0, int logging = 0);
