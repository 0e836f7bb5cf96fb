// The run-time parameters a block page defines, checked against the
// simulation: the page's own models, the dialog values a rule reads, the
// conversions to a slot's type, and a bitwise comparison.
//
//   rtptest::checkPageModels("blkbitcount", [](sim::Block& b) {
//       rtptest::expectRunTimeParam(b, 0, "NumErr", rtptest::realValues(b, 8));
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/model_file.h"

namespace rtptest {

// Runs `check` on the block in each complete model (```json fence) of
// docs/blocks/<deliverable>.md that holds it, the model built and
// initialized (nothing run); fails when the page has none.
void checkPageModels(const std::string& deliverable, const std::function<void(sim::Block&)>& check);

// Dialog parameter `index` of the block, element by element in column
// order: real parts, imaginary parts (0 for a real value), both interleaved.
std::vector<double> realValues(const sim::Block& block, int index);
std::vector<double> imagValues(const sim::Block& block, int index);
std::vector<double> interleaved(const std::vector<double>& re, const std::vector<double>& im);
bool isComplexParam(const sim::Block& block, int index);
double scalarParam(const sim::Block& block, int index);

// The conversions of docs/generated-code.md, given back as the value the
// slot then holds: single by C's (float); integers rounded to the nearest,
// halves away from zero, saturated, NaN to 0; signed fixed point of word w
// and fraction f the stored integer round(v * 2^f), saturated to w bits,
// read back as its real-world value.
double asSingle(double v);
double asUint32(double v);
double asSignedFixed(double v, int wordLength, int fracLength);
std::vector<double> converted(const std::vector<double>& values, double (*convert)(double));

// Run-time parameter `index` is named `name` and holds exactly `expected`
// (compared bit for bit; complex values interleaved).
void expectRunTimeParam(sim::Block& block, int index, const std::string& name, const std::vector<double>& expected);

// The block has exactly `count` run-time parameters.
void expectRunTimeParamCount(const sim::Block& block, int count);

}  // namespace rtptest
