// What the block tests need to hold a block's run-time parameters to the
// rules of its page ("Run-time parameters"): the dialog parameters as the
// model evaluated them, the conversion to a slot's type that
// docs/generated-code.md states, the models of the page, and the comparison
// (bit for bit, after the conversion).
//
//   for (rtptest::PageModel& p : rtptest::pageModels(DOCS_DIR, "blkperm")) {
//       sim::Block& b = p.loaded.model->block(p.blocks[0]);
//       rtptest::expectRunTimeParam(b, 0, "Elements", rtptest::copyOf(rtptest::dialogValues(b, 0), kInt32));
//   }
#pragma once

#include <string>
#include <vector>

#include "sim/model.h"
#include "page_rtps.h"
#include "sim/model_file.h"

namespace rtptest {

// The elements of dialog parameter `index`, column by column (re, im pairs
// when complex).
std::vector<double> dialogValues(const sim::Block& block, int index);
bool dialogIsComplex(const sim::Block& block, int index);

// A value as a slot of the type holds it, read back as a double: integers
// to the nearest (halves away from zero), saturated, NaN 0; fixed point
// round(v * 2^f) saturated to the word, times 2^-f; booleans 1 for any
// nonzero value (NaN too); single by (float).
double slotValue(double value, int typeId);
std::vector<double> copyOf(const std::vector<double>& values, int typeId);

// A complete model of the page that holds the block, set up through start.
struct PageModel {
    sim::LoadedModel loaded;
    std::vector<std::string> blocks;  // the names of the block's instances
    int line = 0;       // of the model's opening fence
};
std::vector<PageModel> pageModels(const std::string& docsDir, const std::string& deliverable);

}  // namespace rtptest
