// The run-time parameter "propGain" of both timing-recovery pages: a copy of
// parameter 1 (the gain) in input 0's type. Checked for the block of `base`
// over gains from the smallest to the largest double, double and single
// input, and sample and frame forms.
#pragma once

#include <string>
#include <vector>

#include "clockrec_setup.h"
#include "page_rtp_rules.h"

namespace clockrec_test {

std::vector<cbtest::ExpectedRtp> propGainPageRtps(const std::vector<std::string>& dialog, int slotType);
void expectPropGainOverSettings(const ClockRecSetup& base);

}  // namespace clockrec_test
