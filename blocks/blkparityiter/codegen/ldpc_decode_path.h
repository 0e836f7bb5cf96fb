// The source path that tags every statement the decoder's generator emits.
#pragma once

inline constexpr const char* kLdpcDecodePath = "toolbox/comm/src/sfun/sblkparityiter";
