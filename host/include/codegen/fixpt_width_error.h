// A fixed-point value whose exact form needs more bits than generated code
// holds (256). It comes from the block's settings, not from a fault of its
// generator, so a block catches it and reports it naming those settings.
#pragma once

#include <codegen/builder.h>

#include <string>

namespace CG {

constexpr int kWidestFixptIntermediate = 256;

class FixptWidthError : public GenError {
public:
    explicit FixptWidthError(int bits)
        : GenError("fixed-point intermediate of " + std::to_string(bits) + " bits exceeds " +
                   std::to_string(kWidestFixptIntermediate) + " bits"),
          bits_(bits) {}
    int bits() const { return bits_; }

private:
    int bits_;
};

}  // namespace CG
