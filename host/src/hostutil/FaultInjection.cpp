/*
 * Makes chosen calls to a service report failure on demand. Arming a service resets its counters
 * and sets a mode; injectFailure then numbers each call it sees while armed and tells the caller
 * whether that one must fail. The switches are atomics shared by all threads.
 */
#include "hostutil/FaultInjection.h"

#include <array>
#include <atomic>

namespace hostutil::faults {
namespace {

enum Mode : int { off = 0, nthCall = 1, everyCall = 2, fromCall = 3 };

struct Switch {
    std::atomic<int> mode{off};
    std::atomic<std::uint64_t> target{0};
    std::atomic<std::uint64_t> calls{0};
    std::atomic<std::uint64_t> failures{0};
};

std::array<Switch, kServiceCount>& switches() {
    static std::array<Switch, kServiceCount> all;
    return all;
}

Switch* find(Service service) {
    const int i = static_cast<int>(service);
    return i >= 0 && i < kServiceCount ? &switches()[static_cast<std::size_t>(i)] : nullptr;
}

void set(Service service, Mode mode, std::uint64_t target) {
    Switch* s = find(service);
    if (!s) return;
    // Switched off first and armed last, so a call that reads the mode in between returns without
    // counting against half-set values.
    s->mode.store(off);
    s->calls.store(0);
    s->failures.store(0);
    s->target.store(target);
    s->mode.store(mode);
}

}  // namespace

// Calls are numbered from 1, so an n of 0 matches none and disarms instead.
void failCall(Service service, std::uint64_t n) { set(service, n == 0 ? off : nthCall, n); }

void failEveryCall(Service service) { set(service, everyCall, 0); }

void failFromCall(Service service, std::uint64_t n) { set(service, n == 0 ? off : fromCall, n); }

void disarm(Service service) { set(service, off, 0); }

void disarmAll() {
    for (int i = 0; i < kServiceCount; ++i) disarm(static_cast<Service>(i));
}

std::uint64_t callsSeen(Service service) {
    const Switch* s = find(service);
    return s ? s->calls.load() : 0;
}

std::uint64_t failuresInjected(Service service) {
    const Switch* s = find(service);
    return s ? s->failures.load() : 0;
}

bool injectFailure(Service service) {
    Switch* s = find(service);
    if (!s) return false;
    const int mode = s->mode.load(std::memory_order_relaxed);
    if (mode == off) return false;
    // The atomic increment gives each call its own number, even across threads.
    const std::uint64_t call = s->calls.fetch_add(1) + 1;
    const std::uint64_t target = s->target.load();
    // With target 3, nthCall fails call 3 alone and fromCall fails 3, 4, 5 and onward.
    const bool fail = mode == everyCall || call == target || (mode == fromCall && call > target);
    if (fail) s->failures.fetch_add(1);
    return fail;
}

}  // namespace hostutil::faults
