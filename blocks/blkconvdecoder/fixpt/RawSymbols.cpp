/*
 * Writes runs of decided symbols as rows of stored bits, looking up each bit's stored form instead
 * of quantising it again. The constructor fills the two lookups, writeRows() stores the rows and
 * then settles the statistics from the number of zeros and ones, and foldStatistics() passes these
 * on to the values. After a run the decoded-bits value holds the last symbol.
 */
#include "fixpt/RawSymbols.h"

#include <cstdint>

namespace vitdecfixpt {

using VELDSPFixpt::Fixpt;

bool RawSymbols::possible(const Fixpt* decodedBits, const Fixpt* output, std::int32_t numUncodedBits) {
    return numUncodedBits >= 1 && isRawCapable(decodedBits) && isRawCapable(output) &&
           decodedBits->getCount() >= numUncodedBits;
}

RawSymbols::RawSymbols(Fixpt* decodedBits, Fixpt* output, std::int32_t numUncodedBits)
    : decodedBits_(decodedBits),
      output_(output),
      bitsTarget_(*decodedBits),
      outTarget_(*output),
      bitsData_(static_cast<unsigned char*>(const_cast<void*>(decodedBits->data()))),
      k_(numUncodedBits) {
    for (int b = 0; b < 2; ++b) {
        storedBit_[b] = bitsTarget_.quantized(b);
        // The output is fed from the decoded-bits value, so it quantises the stored bit, not b:
        // where a signed one-bit wrapping format stores 1 as -1, the output receives -1.
        outputBit_[b] = outTarget_.quantized(storedBit_[b]);
    }
}

void RawSymbols::writeRows(const std::uint32_t* symbols, std::int32_t count, std::int32_t firstRow) {
    if (count <= 0) {
        return;
    }
    unsigned char* out = static_cast<unsigned char*>(const_cast<void*>(output_->data()));
    std::int64_t ones = 0;
    if (k_ == 1 && outTarget_.bytes() == 1) {
        const auto zero = static_cast<std::uint8_t>(outputBit_[0]);
        const auto one = static_cast<std::uint8_t>(outputBit_[1]);
        std::uint8_t* row = out + firstRow;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint32_t bit = symbols[i] & 1u;
            row[i] = bit != 0 ? one : zero;
            ones += bit;
        }
    } else {
        const int bytes = outTarget_.bytes();
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int64_t base = (static_cast<std::int64_t>(firstRow) + i) * k_;
            for (std::int32_t j = 0; j < k_; ++j) {
                // With k_ = 3 the symbol 6 (binary 110) gives 1, 1, 0 for j = 0, 1, 2.
                const std::uint32_t bit = (symbols[i] >> (k_ - 1 - j)) & 1u;
                outTarget_.store(out + (base + j) * bytes, outputBit_[bit]);
                ones += bit;
            }
        }
    }
    // Each bit written once into the decoded bits and once into the output.
    const std::int64_t counts[2] = {static_cast<std::int64_t>(count) * k_ - ones, ones};
    for (int b = 0; b < 2; ++b) {
        // putRepeated() takes a 32-bit count, so longer runs are split. A count of zero must not
        // reach it, as it would note a value that was not written.
        for (std::int64_t left = counts[b]; left > 0; left -= UINT32_MAX) {
            const auto times = static_cast<std::uint32_t>(left < UINT32_MAX ? left : UINT32_MAX);
            bitsTarget_.putRepeated(b, times);
            outTarget_.putRepeated(storedBit_[b], times);
        }
    }
    // Valid only because an empty run has already returned.
    const std::uint32_t last = symbols[count - 1];
    for (std::int32_t j = 0; j < k_; ++j) {
        bitsTarget_.store(bitsData_ + (k_ - 1 - j) * bitsTarget_.bytes(), storedBit_[(last >> j) & 1u]);
    }
}

void RawSymbols::foldStatistics() {
    bitsTarget_.foldInto(*decodedBits_);
    outTarget_.foldInto(*output_);
}

}  // namespace vitdecfixpt
