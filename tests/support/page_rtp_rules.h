// A block's run-time parameters as its page's "Run-time parameters" table
// defines them, and the check that the simulation holds exactly those.
//
//   std::vector<cbtest::ExpectedRtp> page = {{"Polynomial", cbtest::kRtpUint8, cbtest::literalValues("[1 0 1 1]")}};
//   cbtest::expectRunTimeParams(model.block("pn"), page);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/model.h"

namespace cbtest {

// Host data type ids of the slots.
inline constexpr int kRtpDouble = 0;
inline constexpr int kRtpSingle = 1;
inline constexpr int kRtpUint8 = 3;
inline constexpr int kRtpInt32 = 6;
inline constexpr int kRtpUint32 = 7;

struct ExpectedRtp {
    std::string name;            // as the emitted header prints it
    int typeId;                  // the slot's element type
    std::vector<double> values;  // in double, before the conversion to the slot's type
};

// The elements of a host-array literal in column order (real parts).
std::vector<double> literalValues(const std::string& literal);

// A double as the slot holds it, converted as docs/generated-code.md says:
// integers to the nearest, halves away from zero, saturated to the type's
// range, NaN to 0; single by C's (float).
double slotValue(double value, int typeId);

// The block holds exactly the expected run-time parameters, in slot order:
// names, types, element counts, and every value bit for bit.
void expectRunTimeParams(sim::Block& block, const std::vector<ExpectedRtp>& expected);

// The same for every block of `deliverable` in the models of its page,
// initialised: `rule` gives the expected parameters from its dialog literals.
using PageRtpRule = std::function<std::vector<ExpectedRtp>(const std::vector<std::string>& literals)>;
void expectPageModelRtps(const std::string& deliverable, const PageRtpRule& rule);

}  // namespace cbtest
