// The source path every generated statement of the OQPSK demodulator carries.
#pragma once

inline constexpr const char* kOqpskDemodPath = "toolbox/comm/src/sfun/sblkoffsetqrx";
