/*
 * Builds a block record for tests and owns its parameter arrays, which setParam parses from
 * literals and the destructor frees.
 */
#include "block_fixture.h"

#include "libyx/literal.h"
#include "libyx/yx.h"

BlockFixture::BlockFixture() {
    record_.name = "blk";
    record_.settings = &settings_;
}

BlockFixture::~BlockFixture() {
    for (yxArray_tag* p : params_) {
        yxDestroyArray(p);
    }
}

void BlockFixture::setParam(int index, const std::string& literal) {
    const auto i = static_cast<std::size_t>(index);
    if (params_.size() <= i) {
        // Both lists grow together, and skipped slots hold null.
        params_.resize(i + 1, nullptr);
        record_.params.resize(i + 1, nullptr);
    }
    // Frees the array of an earlier setParam on this index before its pointer is replaced.
    yxDestroyArray(params_[i]);
    params_[i] = yx::parseLiteral(literal);
    record_.params[i] = params_[i];
}

std::vector<std::string> BlockFixture::messageIds() const {
    std::vector<std::string> ids;
    for (const auto& m : record_.messages) {
        ids.push_back(m.message.id);
    }
    return ids;
}
