// Sample times, port rates, sample hits and task ids.
#include "callbackbridge/bs.h"
#include "internal.h"

namespace sysobj {

using host::BlockRate;
using host::PortRecord;
using host::detail::findInput;
using host::detail::findOutput;
using host::detail::hostError;
using host::detail::inputPort;
using host::detail::outputPort;

namespace {

// Lookup for the setters: a bad index is reported under the caller's name given in call. A null S
// gives null without a report, as there is no block to record it on.
BlockRate* rate(SysObjAdaptorSFun* S, int sti, const char* call) {
    if (S && sti >= 0 && static_cast<std::size_t>(sti) < S->rates.size()) return &S->rates[static_cast<std::size_t>(sti)];
    if (S)
        hostError(S, "sampleTimeIndexOutOfRange", {call, std::to_string(sti)},
                  std::string(call) + ": sample time " + std::to_string(sti) + " does not exist.");
    return nullptr;
}

// Lookup for the queries: a bad index is an ordinary answer here and leaves no error on the block.
const BlockRate* findRate(const SysObjAdaptorSFun* S, int sti) {
    return S && sti >= 0 && static_cast<std::size_t>(sti) < S->rates.size() ? &S->rates[static_cast<std::size_t>(sti)] : nullptr;
}

// Rates can be set up to and including the propagation phase; the test relies on the order of the
// Phase enumerators. Later calls of the setters below return without effect and without an error.
bool settable(SysObjAdaptorSFun* S) { return S && S->phase <= host::Phase::propagation; }

}  // namespace

void bsSetNumSampleTimes(SysObjAdaptorSFun* S, int n) {
    // Accepts -1 or 1 to 64; other counts leave the rates as they were.
    if (!settable(S) || n < -1 || n == 0 || n > 64) return;
    S->numSampleTimes = n;
    // Resets periods and offsets set earlier, so the count must be set before bsSetSampleTime and
    // bsSetOffsetTime. After -1 the list is empty and those two report an index error.
    S->rates.assign(n > 0 ? static_cast<std::size_t>(n) : 0, BlockRate{});
}
int bsGetNumSampleTimes(SysObjAdaptorSFun* S) {
    if (!S) return 0;
    // -1 is returned only while the list is empty; once it has entries their number counts, even
    // if numSampleTimes is still -1.
    return S->numSampleTimes == -1 && S->rates.empty() ? -1 : static_cast<int>(S->rates.size());
}
void bsSetSampleTime(SysObjAdaptorSFun* S, int sti, double period) {
    if (!settable(S)) return;
    if (BlockRate* r = rate(S, sti, "bsSetSampleTime")) r->period = period;
}
void bsSetOffsetTime(SysObjAdaptorSFun* S, int sti, double offset) {
    if (!settable(S)) return;
    if (BlockRate* r = rate(S, sti, "bsSetOffsetTime")) r->offset = offset;
}
double bsGetSampleTime(SysObjAdaptorSFun* S, int sti) {
    const BlockRate* r = findRate(S, sti);
    return r ? r->period : -1.0;
}
double bsGetOffsetTime(SysObjAdaptorSFun* S, int sti) {
    const BlockRate* r = findRate(S, sti);
    return r ? r->offset : 0.0;
}

// Port rates live in the port records, apart from S->rates, so setting one here does not change a
// block rate.
void bsSetInputPortSampleTime(SysObjAdaptorSFun* S, int port, double period) {
    if (!settable(S)) return;
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortSampleTime")) p->period = period;
}
void bsSetInputPortOffsetTime(SysObjAdaptorSFun* S, int port, double offset) {
    if (!settable(S)) return;
    if (PortRecord* p = inputPort(S, port, "bsSetInputPortOffsetTime")) p->offset = offset;
}
void bsSetOutputPortSampleTime(SysObjAdaptorSFun* S, int port, double period) {
    if (!settable(S)) return;
    if (PortRecord* p = outputPort(S, port, "bsSetOutputPortSampleTime")) p->period = period;
}
void bsSetOutputPortOffsetTime(SysObjAdaptorSFun* S, int port, double offset) {
    if (!settable(S)) return;
    if (PortRecord* p = outputPort(S, port, "bsSetOutputPortOffsetTime")) p->offset = offset;
}
double bsGetInputPortSampleTime(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    return p ? p->period : -1.0;
}
double bsGetInputPortOffsetTime(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    return p ? p->offset : 0.0;
}
double bsGetOutputPortSampleTime(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->period : -1.0;
}
double bsGetOutputPortOffsetTime(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->offset : 0.0;
}

// Both comparisons are exact: (-1.0, -1.0) and (-1.0, -2.0) give true, while (-1.0, 0.0) and (0.1,
// -1.0) give false.
bool bsSampleAndOffsetAreTriggeredOrAsync(double period, double offset) { return period == -1.0 && offset <= -1.0; }

bool bsGetPortBasedSampleTimeBlockIsTriggered(SysObjAdaptorSFun* S) { return S && S->portBasedTriggered; }

int bsGetInputPortSampleTimeIndex(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findInput(S, port);
    return p ? p->sampleTimeIndex : -1;
}
int bsGetOutputPortSampleTimeIndex(SysObjAdaptorSFun* S, int port) {
    const PortRecord* p = findOutput(S, port);
    return p ? p->sampleTimeIndex : -1;
}

bool bsIsSampleHit(SysObjAdaptorSFun* S, int sti, int tid) {
    const BlockRate* r = findRate(S, sti);
    if (!r) return false;
    // When multitasking, the task id alone decides and the step counter is not consulted.
    if (S->multitasking) return r->taskId == tid;
    // Leaving early on a period of 0 steps also keeps the remainder below from dividing by zero.
    // Steps before the offset are no hits.
    if (r->periodSteps <= 0 || S->step < r->offsetSteps) return false;
    // With periodSteps 4 and offsetSteps 1 the hits fall on steps 1, 5, 9 and so on.
    return (S->step - r->offsetSteps) % r->periodSteps == 0;
}

int bsGetSampleTimeTaskID(SysObjAdaptorSFun* S, int sti) {
    const BlockRate* r = findRate(S, sti);
    return r ? r->taskId : -1;
}

// A null block gets the solver mode of the default settings.
int bsGetSolverMode(SysObjAdaptorSFun* S) { return host::modelSettings(S).solverMode; }

void bsSetModelReferenceSampleTimeInheritanceRule(SysObjAdaptorSFun* S, int rule) {
    if (S) S->inheritanceRule = rule;
}
void bsSetModelReferenceSampleTimeDefaultInheritance(SysObjAdaptorSFun* S) {
    if (S) S->inheritanceRule = -1;
}

}  // namespace sysobj
