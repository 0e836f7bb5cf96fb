// Dialog readers shared by the OSTBC encoder and combiner blocks and their
// generators. Both blocks keep the number of transmit antennas in dialog
// parameter 0 (popup: 2, 3, 4 antennas) and the code rate in parameter 1
// (popup: 3/4, 1/2; two antennas always use rate 1); the combiner keeps
// the number of receive antennas in parameter 2.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace ostbc {

inline constexpr int kParamNumTx = 0;
inline constexpr int kParamRate = 1;
inline constexpr int kParamNumRx = 2;

// Parameters 0 and 1 are popup entries (1 to 3 and 1 to 2); false with
// velshared::system::popupParamInvalid naming the parameter otherwise.
bool antennaAndRatePopupsValid(SysObjAdaptorSFun* block);

}  // namespace ostbc

// Popup entry 2 gives 3 antennas, 3 gives 4, anything else 2.
std::uint8_t getNumTransmitAntennas(SysObjAdaptorSFun* block);
// 1.0 for two antennas; else popup entry 2 gives 0.5 and anything else 0.75.
double getCodeRate(SysObjAdaptorSFun* block);
// The combiner's receive antennas: 2..8 give themselves, anything else 1.
std::uint8_t getNumReceiveAntennas(SysObjAdaptorSFun* block);
// K, the symbols of one code block: 2 for two antennas or rate 1/2, else 3.
int getSymbolsPerBlock(int numTx, double rate);
// T, the time slots of one code block: 2 for two antennas, else 4.
int getSlotsPerBlock(int numTx);
