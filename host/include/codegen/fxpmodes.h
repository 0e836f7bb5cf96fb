// Rounding and overflow codes of the arithmetic modes (shared with fixed point).
#pragma once

#include <numformat/FxpModes.h>
