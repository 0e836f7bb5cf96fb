// Switches that make a host service fail on purpose, so that tests reach a
// block's failure paths (memory, fixed-point values, run-time parameters)
// without asking for absurd sizes. Every switch is off unless a test arms
// it; a failure looks exactly like the service's own (a null result and the
// message the service records, where it records one).
#pragma once

#include <cstdint>

namespace hostutil::faults {

enum class Service : int {
    blockMemory = 0,   // VELSimCommon::bnCalloc and bnMalloc (null, memoryAllocationFailed recorded)
    tableMemory = 1,   // utCalloc (null, nothing recorded)
    fixptValue = 2,    // VELDSPFixpt::FixptFactory::createFixpt, every form (null)
    runTimeParam = 3,  // registering or updating a run-time parameter (host:system:rtpRefused recorded)
    numericArray = 4,  // yxCreateNumericArray_700 (null)
    stringArray = 5,   // yxCreateString (null)
    workspaceWrite = 6,  // zabPutVariable (nonzero, nothing written)
    // A file's second name (a hard link) beside it, as a file system without
    // links refuses it (EPERM), and an exchange of two names, as a file
    // system that cannot exchange them refuses it (EINVAL): the ways a file
    // replaced by a run or an emit is kept until all files have their names.
    fileLink = 7,
    nameExchange = 8,
};
inline constexpr int kServiceCount = 9;

// The n-th call of the service from now on fails (n = 1: the next call);
// the calls before and after it succeed. n = 0 disarms the switch.
void failCall(Service service, std::uint64_t n);
// Every call of the service from now on fails.
void failEveryCall(Service service);
// The n-th call from now on fails, and every call after it (n = 1: every
// call); the calls before it succeed. n = 0 disarms the switch.
void failFromCall(Service service, std::uint64_t n);
// Turns the switch off and clears its counts.
void disarm(Service service);
void disarmAll();

// Calls of the service since its switch was last set or cleared, and how
// many of them were made to fail.
std::uint64_t callsSeen(Service service);
std::uint64_t failuresInjected(Service service);

// Called by the service at each call: counts the call and answers whether
// it must fail. Costs one relaxed load while the switch is off.
bool injectFailure(Service service);

// Clears every switch when made and again when gone, so that no switch a
// test sets outlives the test, even when it ends early.
class FaultScope {
public:
    FaultScope() { disarmAll(); }
    ~FaultScope() { disarmAll(); }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

}  // namespace hostutil::faults
