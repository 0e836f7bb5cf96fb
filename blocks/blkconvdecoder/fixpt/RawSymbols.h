// The decided symbols of the fixed-point decoder written on raw stored
// integers: the k bits, most significant first, into the decoded-bits value
// and from it into the output, with the writes, quantisation and statistics
// of the values. Used when both have a small integer format. A run of rows
// can go in one call (writeRows()).
#pragma once

#include <cstdint>

#include "fixpt/RawStateMetrics.h"

namespace vitdecfixpt {

class RawSymbols {
public:
    RawSymbols(VELDSPFixpt::Fixpt* decodedBits, VELDSPFixpt::Fixpt* output, std::int32_t numUncodedBits);

    static bool possible(const VELDSPFixpt::Fixpt* decodedBits, const VELDSPFixpt::Fixpt* output,
                         std::int32_t numUncodedBits);

    // Output row `row`; the caller keeps the row inside the output.
    void write(std::uint32_t symbol, std::int32_t row) {
        unsigned char* out = static_cast<unsigned char*>(const_cast<void*>(output_->data()));
        const std::int64_t base = static_cast<std::int64_t>(row) * k_;
        for (std::int32_t j = 0; j < k_; ++j) {
            const std::int64_t bit = bitsTarget_.put(static_cast<std::int64_t>((symbol >> j) & 1u));
            bitsTarget_.store(bitsData_ + (k_ - 1 - j) * bitsTarget_.bytes(), bit);
        }
        for (std::int32_t j = 0; j < k_; ++j) {
            const std::int64_t bit = outTarget_.put(bitsTarget_.load(bitsData_ + j * bitsTarget_.bytes()));
            outTarget_.store(out + (base + j) * outTarget_.bytes(), bit);
        }
    }
    // `count` rows from firstRow on, symbols[i] into row firstRow + i: the
    // values and statistics as `count` calls of write() in that order leave
    // them. The caller keeps the rows inside the output.
    void writeRows(const std::uint32_t* symbols, std::int32_t count, std::int32_t firstRow);
    // Rows the output holds.
    std::int64_t rows() const { return output_->getCount() / k_; }
    void foldStatistics();

private:
    VELDSPFixpt::Fixpt* decodedBits_;
    VELDSPFixpt::Fixpt* output_;
    RawTarget bitsTarget_, outTarget_;
    unsigned char* bitsData_;
    std::int32_t k_;
    // A decided bit b as the decoded-bits value and the output store it.
    std::int64_t storedBit_[2], outputBit_[2];
};

}  // namespace vitdecfixpt
