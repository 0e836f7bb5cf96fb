// The CRC syndrome computation: the 256-entry table of the register and
// the segment kernels over double and boolean frames.
#pragma once

#include <cstdint>

// Entry v is the change of the r-bit register when the n = min(r, 8)
// register bits that index it are shifted out; entries from 2^n stay 0, and
// r = 0 leaves all 256 zero. r is 0 to 32.
void buildCrcTable(std::uint32_t polynomial, int r, std::uint32_t* table);

// What one step works on: C segments of inWidth / C elements, each divided
// MSB first (eight bits per table look-up, r bits when r < 8) from the
// initial state; the first outWidth / C bits of each segment go to the
// message output, one flag per segment (remainder not zero) to the flags.
struct CrcFrame {
    std::uint32_t polynomial = 0;
    std::uint32_t initialState = 0;
    int r = 0;
    std::int64_t segments = 1;  // C
    std::int64_t inWidth = 0;
    std::int64_t outWidth = 0;
    const std::uint32_t* table = nullptr;
};

// The bit of an element: a double truncated toward zero to a 64-bit
// integer (NaN 0, saturating), its lowest bit; a boolean byte AND 1.
void detectCrcFrame(const double* in, double* messages, double* flags, const CrcFrame& f);
void detectCrcFrame(const std::uint8_t* in, std::uint8_t* messages, std::uint8_t* flags, const CrcFrame& f);
