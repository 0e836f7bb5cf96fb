// The seeded random parity sweep of the interleaver's integer and
// fixed-point data: branches and delays, frame lengths, every built-in
// integer and signed and unsigned fixed point (narrow and wide, fraction
// lengths beyond the word and negative), real and complex, samples and
// initial conditions (one for every branch or one each) with the format's
// extremes among them, a reset in mid-run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "block_sweep.h"
#include "exact_literal.h"
#include "random_parity_sweep.h"

namespace {

using cbtest::exactLiteral;

sweep::BlockCase drawInterleaver(sweep::Draw& d)
{
    sweep::BlockCase c;
    c.plugin = "blkmultiperm";
    const sweep::DrawnType type = d.inputType(d.between(0, 3) != 0, {2, 5, 8, 12, 16, 24, 32}, 4, 4, 2);
    const sweep::Format& in = type.format;
    const bool complex = in.isSigned && d.coin();
    const int branches = d.between(1, 4);
    std::string delays = "[", ic = "[";
    const bool oneIc = d.coin();
    std::vector<double> icRe(static_cast<size_t>(oneIc ? 1 : branches)), icIm(icRe.size());
    for (auto* v : {&icRe, &icIm}) {
        for (double& x : *v) x = d.valueOf(in, 2);
    }
    for (int b = 0; b < branches; ++b) delays += (b ? " " : "") + std::to_string(d.between(0, 3));
    for (size_t b = 0; b < icRe.size(); ++b) {
        ic += (b ? " " : "") + exactLiteral(icRe[b]);
        if (complex) ic += (icIm[b] < 0 ? "-" : "+") + exactLiteral(std::fabs(icIm[b])) + "i";
    }
    c.dialog = {delays + "]", ic + "]"};
    sim::SourceSpec s;
    s.dataType = type.dataType;
    s.complex = complex;
    s.frameSize = d.between(1, 8);
    s.frameBased = true;
    c.steps = 6;
    for (auto* v : {&s.re, &s.im}) {
        for (int k = 0; k < s.frameSize * c.steps; ++k) v->push_back(d.valueOf(in));
        d.putExtremes(*v, in);
    }
    c.sources = {s};
    c.name = "delays " + c.dialog[0] + ", initial conditions " + c.dialog[1] + ", frame of " +
             std::to_string(s.frameSize) + (complex ? ", complex " : ", real ") +
             type.text();
    return c;
}

TEST(InterleaverRandomParitySweep, IntegerAndFixedPointDataEqualTheSimulation)
{
    sweep::run<sweep::BlockCase>(
        126, 4, drawInterleaver, [](const sweep::BlockCase& c) { return c.name; }, sweep::blockParity);
}

}  // namespace
