#include "fixpt/RawSymbols.h"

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
      k_(numUncodedBits) {}

void RawSymbols::foldStatistics() {
    bitsTarget_.foldInto(*decodedBits_);
    outTarget_.foldInto(*output_);
}

}  // namespace vitdecfixpt
