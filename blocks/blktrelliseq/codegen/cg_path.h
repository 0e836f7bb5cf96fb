// The source path every statement of the equalizer's generated code carries.
#pragma once

inline constexpr const char* kMlsePath = "toolbox/comm/src/sfun/sblktrelliseq";
