// The blocks of a deliverable in the complete models its reference page
// shows (its ```json fences), for tests that set a block up as the page does.
//
//   for (const cbtest::PageBlock& b : cbtest::pageBlocks("blkshiftreg")) {
//       sim::LoadedModel loaded = cbtest::loadPageModel(b);
//       loaded.model->initialize();
//       ... loaded.model->block(b.name) ... b.literals ...
//   }
#pragma once

#include <string>
#include <vector>

#include "sim/model_file.h"

namespace cbtest {

struct PageBlock {
    std::string modelText;              // the whole model, as the page shows it
    std::string name;                   // the block's name in that model
    std::vector<std::string> literals;  // its dialog parameters
};

// Every block of `deliverable` in the models of docs/blocks/<deliverable>.md
// (throws std::runtime_error when the page cannot be read).
std::vector<PageBlock> pageBlocks(const std::string& deliverable);

// The block's model, built (nothing run).
sim::LoadedModel loadPageModel(const PageBlock& block);

}  // namespace cbtest
