// Source tag of every statement the APP decoder's generator appends.
#pragma once

inline constexpr const char* kAppDecPath = "toolbox/comm/src/sfun/sblksoftdecoder";
