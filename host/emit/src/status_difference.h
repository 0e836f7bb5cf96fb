// A difference in run-time errors or stop requests, as both runners report it.
#pragma once

#include <emit/parity.h>

namespace emit {

Difference statusDifference(long step, bool simError, bool simStop, bool genError, bool genStop);

}  // namespace emit
