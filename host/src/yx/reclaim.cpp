/*
 * Keeps a stack of call scopes for each thread, holding the arrays and scratch blocks recorded
 * while a scope was innermost. CallScope's constructor pushes a scope; its destructor pops it and
 * frees whatever is still listed, so an array that must outlive the call has to be taken out
 * first. With no scope open, nothing is recorded.
 */
#include "reclaim.h"

#include <cstdlib>
#include <unordered_set>

namespace {
struct ScopeState {
    std::unordered_set<yxArray_tag*> arrays;
    std::unordered_set<void*> scratch;
    ScopeState* outer = nullptr;
};

thread_local ScopeState* current = nullptr;
}  // namespace

namespace yx::detail {
yxArray_tag* track(yxArray_tag* a) {
    try {
        if (current && a) current->arrays.insert(a);
    } catch (...) {
        delete a;  // not returned, so not to be lost: memory ran out as it was recorded
        throw;
    }
    return a;
}

void adopt(yxArray_tag* a) {
    if (current && a) current->arrays.erase(a);
}

void untrackAndDelete(yxArray_tag* a) {
    // Erasing first keeps the scope's destructor from deleting the array again.
    if (current) current->arrays.erase(a);
    delete a;
}

void trackScratch(void* p) {
    if (current && p) current->scratch.insert(p);
}

void untrackScratch(void* p) {
    if (current) current->scratch.erase(p);
}
}  // namespace yx::detail

namespace yx {
CallScope::CallScope() {
    auto* s = new ScopeState;
    s->outer = current;
    current = s;
}

CallScope::~CallScope() {
    ScopeState* s = current;
    current = s->outer;
    for (yxArray_tag* a : s->arrays) delete a;
    for (void* p : s->scratch) std::free(p);
    delete s;
}

void CallScope::keep(yxArray_tag* a) {
    if (current && a) current->arrays.erase(a);
}
}  // namespace yx
