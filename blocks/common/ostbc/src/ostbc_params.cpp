/*
 * Turns the OSTBC dialog entries into antenna counts, code rate and block sizes. The readers raise
 * no error: an entry outside its list falls to a default, so antennaAndRatePopupsValid is the one
 * that reports it.
 */
#include "ostbc/ostbc_params.h"

#include "foundation/param_helpers.h"
#include "velshared/params.h"

namespace {

// The low byte of a popup entry, as the readers compare it.
std::uint8_t lowByte(SysObjAdaptorSFun* block, int index) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(readIntDialogParam(block, index)) & 0xFFu);
}

}  // namespace

bool ostbc::antennaAndRatePopupsValid(SysObjAdaptorSFun* block) {
    return VELSimCommon::dspIsPopupParamValid(block, kParamNumTx, 1, 3, "Number of transmit antennas") &&
           VELSimCommon::dspIsPopupParamValid(block, kParamRate, 1, 2, "Code rate");
}

std::uint8_t getNumTransmitAntennas(SysObjAdaptorSFun* block) {
    switch (lowByte(block, ostbc::kParamNumTx)) {
        case 2: return 3;
        case 3: return 4;
        default: return 2;
    }
}

double getCodeRate(SysObjAdaptorSFun* block) {
    if (getNumTransmitAntennas(block) == 2) {
        return 1.0;
    }
    return readIntDialogParam(block, ostbc::kParamRate) == 2 ? 0.5 : 0.75;
}

std::uint8_t getNumReceiveAntennas(SysObjAdaptorSFun* block) {
    const std::uint8_t n = lowByte(block, ostbc::kParamNumRx);
    // The test is on the low byte: 4 gives 4, while 0, 1 and 9 give 1.
    return n >= 2 && n <= 8 ? n : 1;
}

int getSymbolsPerBlock(int numTx, double rate) {
    // K over T equals the rate: four antennas at 3/4 give 3 symbols in 4 slots, at 1/2 they give 2
    // in 4. The exact comparison works because 0.5 has an exact binary form.
    return numTx == 2 || rate == 0.5 ? 2 : 3;
}

int getSlotsPerBlock(int numTx) {
    return numTx == 2 ? 2 : 4;
}
