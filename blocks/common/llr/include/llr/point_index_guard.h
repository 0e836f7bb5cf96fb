// The point index an outlined log-likelihood-ratio function reads from a
// table the caller supplies (the run-time parameters "s0"/"s1" or
// "minIdx0"/"minIdx1"), kept within the constellation: an index outside
// 0 ... count - 1 measures point 0 instead, so a table written wrongly gives
// wrong ratios and never a read past the constellation.
#pragma once

#include <codegen/sigemit.h>

// Appends `index = table[at]` and the statements that bring an index
// outside 0 ... count - 1 to 0, tagged with `path` and `line`.
void appendPointIndexWithin(SIGEMIT::ConstructionFacade& g, const SIGEMIT::ConstructionFacade::IdxRef& index,
                            const SIGEMIT::ConstructionFacade::ExprH& tableElement,
                            const SIGEMIT::ConstructionFacade::ExprH& count, const char* path, int line);
