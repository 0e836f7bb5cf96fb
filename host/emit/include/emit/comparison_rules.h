// How the parity runner compares simulated and generated storage. Bit for bit
// unless a buffer is given a tolerance or has elements left out; a
// variable-size output is always compared over its current size only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace emit {

struct BlockStorage;

// How far a generated element may be from the simulated one. Floating
// elements: ulps count representable values between the two, absolute
// bounds |sim - gen|. Integer and fixed-point elements: ulps count stored
// integer steps, absolute bounds the difference of the real values. Under
// either, +0 equals -0, NaN equals NaN only, and an infinity equals only the
// same infinity.
struct Tolerance {
    enum class Kind { Ulps, Absolute };
    Kind kind = Kind::Ulps;
    double amount = 0;
    static Tolerance ulps(double n) { return {Kind::Ulps, n}; }
    static Tolerance absolute(double a) { return {Kind::Absolute, a}; }
};

class ComparisonRules {
public:
    // buffer: an output ("y0", "y1", ...) or a work vector by its name.
    ComparisonRules& tolerate(const std::string& buffer, Tolerance t);
    // Leaves elements [first, first + count) of the buffer out of the
    // comparison (count < 0: up to the end), for elements the generated code
    // does not keep.
    ComparisonRules& exclude(const std::string& buffer, int64_t first = 0, int64_t count = -1);

    const Tolerance* toleranceFor(const std::string& buffer) const;
    bool excluded(const std::string& buffer, int64_t element) const;
    // Throws std::invalid_argument naming a buffer the storage's outputs and
    // work vectors do not have.
    void checkNames(const BlockStorage& storage) const;

private:
    std::map<std::string, Tolerance> tolerance_;
    std::map<std::string, std::vector<std::pair<int64_t, int64_t>>> excluded_;  // [first, end)
};

}  // namespace emit
