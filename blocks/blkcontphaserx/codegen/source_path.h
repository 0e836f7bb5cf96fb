// The source path every statement of the demodulator's generated code carries.
#pragma once

inline constexpr const char* kCpmDemodPath = "toolbox/comm/src/sfun/sblkcontphaserx";
