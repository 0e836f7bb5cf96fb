// Sample times as exact fractions. The host reads a time to 12 significant
// digits: two times that agree to 12 digits are one time. Read so, a time is
// the decimal of those digits (1e-8, 1.0001, 70e-6), unless a much simpler
// fraction agrees with it to 12 digits, as a rate a block derives by a
// division does (1/3 of a step of 1, 1/7000 of one of 1e-3). Base steps and
// step counts are then computed on the fractions, exactly.
#pragma once

#include <optional>
#include <string>

namespace sim::detail {

__extension__ typedef __int128 Int128;

// The most base steps a sample time or an offset may span: more could no
// longer be told from one step more when times are read to 12 digits.
inline constexpr Int128 kMaxStepsPerTime = 1000000000000;

struct ExactTime {
    Int128 num = 0;  // in lowest terms, den > 0
    Int128 den = 1;
    bool operator==(const ExactTime&) const = default;
};

// The times the host reads, as messages name them: below 1e-24 and from
// 1e24 on the fractions would no longer fit.
inline constexpr const char* kTimeRange = "from 1e-24 up to 1e+24";

// A positive finite time read to 12 significant digits; empty outside
// kTimeRange.
std::optional<ExactTime> readTime(double t);

// A stop time: 0, or a time read so; empty otherwise (the rule below).
std::optional<ExactTime> readStopTime(double t);
inline const std::string kStopTimeRule =
    std::string("must be 0 or a time ") + kTimeRange + ", as the host reads sample times";

// Whether two sample times (or offsets) are one: positive finite times that
// agree to 12 significant digits, any other two when equal.
bool sameTime(double a, double b);

// The greatest common step of two times; empty when it does not fit.
std::optional<ExactTime> commonStep(const ExactTime& a, const ExactTime& b);

// t as a number of steps (step divides t); empty when it does not fit.
std::optional<Int128> stepsOf(const ExactTime& t, const ExactTime& step);

// The double nearest to a fraction.
double toDouble(const ExactTime& t);

// The number of steps at times 0, step, 2 step, ... up to and including
// stop (0, or a time as readTime reads it), counted exactly: a step at
// the stop time, or one that agrees with it to 12 significant digits,
// counts. Empty from 2^62 steps on.
std::optional<Int128> stepsThrough(const ExactTime& stop, const ExactTime& step);

}  // namespace sim::detail
