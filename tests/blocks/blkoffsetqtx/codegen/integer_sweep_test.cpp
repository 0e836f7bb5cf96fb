// The seeded random parity sweep of the modulator's integer inputs: bit
// pairs and integers in every built-in integer type (and ufix1, ufix2),
// valid symbols with the input type's extremes among them (each ends the
// step with the run-time error on both sides), output types double,
// single, int8 .. int32 and signed fixed point of drawn lengths, phase
// offsets, single-rate frames, a reset in mid-run.
#include <gtest/gtest.h>

#include <string>

#include "block_sweep.h"
#include "random_parity_sweep.h"

namespace {

sweep::BlockCase drawOqpskMod(sweep::Draw& d)
{
    sweep::BlockCase c;
    c.plugin = "blkoffsetqtx";
    const bool bits = d.coin();
    sweep::Format in;
    in.isSigned = d.coin();
    in.wordLength = d.pick({8, 16, 32});
    bool builtin = true;
    if (d.between(0, 4) == 0) {  // ufix1 for bits, ufix2 for integers
        in = {false, bits ? 1 : 2, 0};
        builtin = false;
    }
    const std::string code = d.pick<std::string>({"0", "1", "2", "4", "6", "-2"});
    const int wl = d.between(2, 32);
    const std::string phase = d.pick<std::string>({"0", "0.7853981633974483", "-1.3", "7.0"});
    c.dialog = {bits ? "1" : "2", phase, "1", code, std::to_string(wl), std::to_string(d.between(1, 2)),
                std::to_string(d.between(0, wl + 2))};
    const int symbols = d.between(1, 6);
    sim::SourceSpec s;
    s.dataType = sweep::dataTypeOf(in, builtin);
    s.frameSize = symbols * (bits ? 2 : 1);
    s.frameBased = true;
    c.steps = 4;
    for (int k = 0; k < s.frameSize * c.steps; ++k) s.re.push_back(d.between(0, bits ? 1 : 3));
    if (d.coin()) d.putExtremes(s.re, in);
    c.sources = {s};
    c.name = std::string(bits ? "bits" : "integers") + ", input " + (builtin ? "type " : "ufix") +
             std::to_string(builtin ? s.dataType : in.wordLength) + ", " + std::to_string(symbols) +
             " symbols a frame, phase " + phase + ", output code " + code + " " + std::to_string(wl) + "/" + c.dialog[5] +
             "/" + c.dialog[6];
    return c;
}

TEST(OqpskModRandomParitySweep, IntegerInputsEqualTheSimulation)
{
    sweep::run<sweep::BlockCase>(
        126, 4, drawOqpskMod, [](const sweep::BlockCase& c) { return c.name; }, sweep::blockParity);
}

}  // namespace
