// The detector in the simulator: a source of frames, the detector "crc"
// and a sink on each output; helpers for frames of bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"

struct CrcRun {
    std::vector<double> messages;   // output 0, every step in order
    std::vector<double> flags;      // output 1
    std::vector<int> messageSizes;  // output 0's size at each step
    std::vector<double> table;      // "CRCTable" after the run
    std::string errorId;            // the first block error, "" when none
    std::int64_t errorStep = -1;
};

// Dialog literals of (P, r, initial state, C).
std::vector<std::string> crcParams(std::int64_t poly, int r, std::int64_t init, int C);

// A frame-based source of `frame` elements per step of type `dataType`.
sim::SourceSpec bitSource(const std::vector<double>& bits, int frame, int dataType = 0);

CrcRun runCrc(const std::vector<std::string>& params, const sim::SourceSpec& source, int steps);

// The bits of bytes, each MSB first; of the low r bits of a value, MSB first.
std::vector<double> bitsOf(const std::string& bytes);
std::vector<double> bitsOf(std::uint64_t value, int r);

// The flag of a segment by bit-serial division (I x^L + S(x)) mod (x^r + P).
bool remainderNonZero(const std::vector<double>& segment, std::uint64_t poly, std::uint64_t init, int r);
