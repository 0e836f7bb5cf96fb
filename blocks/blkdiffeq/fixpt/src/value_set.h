// The fixed-point values a builder makes, owned by the builder until the
// filter object takes them: a failed builder frees every value it made.
#pragma once

#include <memory>
#include <vector>

#include "velnumeric/FixptFactory.h"

namespace diffeq {

class ValueSet {
public:
    using Fixpt = VELDSPFixpt::Fixpt;
    using Handle = VELDSPFixpt::DSPDataAttributesHandle;

    // A read-only view (input, coefficients).
    Fixpt* view(const Handle& h, const void* data, int count) {
        return keep(VELDSPFixpt::FixptFactory::createFixpt(h, data, count, true));
    }
    // A writable view (output, states).
    Fixpt* view(const Handle& h, void* data, int count) {
        return keep(VELDSPFixpt::FixptFactory::createFixpt(h, data, count));
    }
    // count elements of own storage, zero.
    Fixpt* own(const Handle& h, int count) { return keep(VELDSPFixpt::FixptFactory::createFixpt(h, count, 0)); }

    // Every value asked for was made.
    bool complete() const { return complete_; }
    // The object has taken the values.
    void release() {
        for (auto& v : made_) static_cast<void>(v.release());
        made_.clear();
    }

private:
    Fixpt* keep(Fixpt* v) {
        if (v == nullptr) {
            complete_ = false;
            return nullptr;
        }
        std::unique_ptr<Fixpt> owned(v);  // freed if the list cannot grow
        made_.push_back(std::move(owned));
        return v;
    }
    std::vector<std::unique_ptr<Fixpt>> made_;
    bool complete_ = true;
};

}  // namespace diffeq
