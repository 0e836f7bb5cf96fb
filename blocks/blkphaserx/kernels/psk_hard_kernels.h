// The floating-point hard-decision kernels of the M-PSK demodulator and the
// table they are chosen from at start.
#pragma once

#include <array>

#include "kernels/PskDemodRecord.h"

// Rows 0-9 BPSK, 10-19 QPSK, 20-29 general M (in each pair the even row
// double, the odd row single; derotated, then the axis-aligned offsets);
// rows 30-83 the output writers (hardOutputWriterIndex).
inline constexpr int kPskKernelRows = 84;
inline constexpr int kPskWriterRow0 = 30;
extern const std::array<PskKernel, kPskKernelRows> pskHardKernelTable;

// The three 8-PSK kernels: phase offset pi/8, 3pi/8 and any other.
void psk8KernelPiOver8(const void*, const void*, PskDemodRecord* r);
void psk8KernelPiOver8Single(const void*, const void*, PskDemodRecord* r);
void psk8Kernel3PiOver8(const void*, const void*, PskDemodRecord* r);
void psk8Kernel3PiOver8Single(const void*, const void*, PskDemodRecord* r);
void psk8KernelGeneral(const void*, const void*, PskDemodRecord* r);
void psk8KernelGeneralSingle(const void*, const void*, PskDemodRecord* r);

// One frame: the symbol kernel then the output writer for each position
// 0 .. width - 1.
void runHardDecisionSteps(PskDemodRecord* r);

// 1, 3, 5 or 7 when phi is an odd multiple of pi/4 (|cos| and |sin| within
// 2^-23 of each other; the quadrant of the point), else 0.
int phaseOctant(double phi);
// Whether phi is a whole multiple k of pi/8 within 10 * 2^-23 (after
// reduction to [0, 2 pi) and a bias of 2^-23); *k untouched when not.
bool piOver8Index(double phi, int* k);
