// The host's bound on the changes a propagation makes before it settles.
// Each port and rate settles once, and a block's callbacks change a settled
// port again only as a side effect of settling another, so a propagation
// makes a few changes per port, rate and block. One that makes more than
// four each (and 64 more) has blocks that keep undoing one another's
// changes and would never settle: it stops with an error that names the
// limit, rather than leaving a rate or an attribute as it happens to be.
#pragma once

#include <cstddef>
#include <string>

#include "callbackbridge/block_record.h"

namespace sim::detail {

class ChangeLimit {
public:
    // items: the ports, rates and blocks of the model.
    explicit ChangeLimit(std::size_t items) : limit_(4 * items + 64) {}
    // Counts one change; false once past the limit.
    bool count() { return ++changes_ <= limit_; }
    // Records host:system:propagationUnsettled on the block whose change
    // passed the limit; what: "sample times", "dimensions", ...
    void refuse(SysObjAdaptorSFun* S, const std::string& what) const;

private:
    std::size_t limit_;
    std::size_t changes_ = 0;
};

}  // namespace sim::detail
