#include <gtest/gtest.h>

#include "codegen_run.h"

namespace {

TEST(IirParity, Smoke) {
    FilterDialog d = losslessDialog();
    FilterRunSpec spec = simpleSpec(d, sfixType(16, 8), 1, 4, 4);
    expectParity(spec, 4);
}

}  // namespace
