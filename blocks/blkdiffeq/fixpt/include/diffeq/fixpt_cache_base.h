// What the fourteen fixed-point filter objects share: the ownership of
// their fixed-point values and the statistics merge their destructors run.
//
// Each class lists its value members once, in declaration order, with the
// way the merge walks each (the member list); releaseValues walks the list
// with mergeMinMaxOverflowLogs, so that the first value met under a label
// carries the totals of every value that bears it, and then deletes the
// values (in list order, or in the order a class gives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "diffeq/TunableDSPSFcnCache.h"
#include "foundation/minmax_log_merge.h"
#include "velnumeric/Fixpt.h"

namespace diffeq {

enum class LogWalk : std::uint8_t {
    childrenOnly,  // the value's child values, not its own statistics
    whole,         // the child values and the value itself
    none,          // not walked (a second value over another's data)
};

template <class Cache, class T>
struct ValueMember {
    T* Cache::*member;
    LogWalk walk;
};

// Merges the statistics of the listed members, then deletes every member
// that is not null, in `deleteOrder` when given, else in list order.
template <class Cache, class T, std::size_t N>
void releaseValues(Cache& cache, const ValueMember<Cache, T> (&members)[N],
                   std::initializer_list<T* Cache::*> deleteOrder = {}) {
    MinMaxLogMap map;
    for (const ValueMember<Cache, T>& m : members) {
        T* value = cache.*(m.member);
        if (value != nullptr && m.walk != LogWalk::none) {
            mergeMinMaxOverflowLogs(value, map, m.walk == LogWalk::whole);
        }
    }
    if (deleteOrder.size() == 0) {
        for (const ValueMember<Cache, T>& m : members) {
            delete (cache.*(m.member));
            cache.*(m.member) = nullptr;
        }
        return;
    }
    for (T* Cache::*member : deleteOrder) {
        delete (cache.*member);
        cache.*member = nullptr;
    }
}

// Brings run-time parameter `rtp` up to date with its dialog parameter and
// re-points `view` at its data.
void refreshCoefficientView(SysObjAdaptorSFun* block, int rtp, VELDSPFixpt::Fixpt* view);

// (c - 1) mod L and friends: the non-negative remainder.
inline int wrapIndex(int i, int length) {
    const int r = i % length;
    return r < 0 ? r + length : r;
}

}  // namespace diffeq
