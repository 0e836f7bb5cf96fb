// Helpers private to the simulator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "callbackbridge/block_record.h"
#include "callbackbridge/host_services.h"
#include "hostutil/memory_shortfall.h"
#include "libyx/shown_text.h"

namespace sim {
class Block;
}

namespace sim::detail {

// Rates as the block record holds them: a port-based block (rates set port
// by port), a triggered rate (period -1, offset -1 or less), and whether a
// rate of whole base steps has a hit at a base step.
inline bool portBased(const SysObjAdaptorSFun* S) { return S->numSampleTimes == -1; }
inline bool triggeredRate(double period, double offset) { return period == -1.0 && offset <= -1.0; }
inline bool triggeredRate(const sysobj::host::BlockRate& r) { return triggeredRate(r.period, r.offset); }
inline bool rateHits(const sysobj::host::BlockRate& r, std::int64_t step) {
    if (r.periodSteps == 1) return step >= r.offsetSteps;  // no division for the base rate
    return r.periodSteps > 0 && step >= r.offsetSteps && (step - r.offsetSteps) % r.periodSteps == 0;
}
// The hits of a periodic rate on the base steps up to and including step.
inline std::int64_t rateHitsUpTo(const sysobj::host::BlockRate& r, std::int64_t step) {
    return r.periodSteps > 0 && step >= r.offsetSteps ? (step - r.offsetSteps) / r.periodSteps + 1 : 0;
}

// Records a host error / warning ("host:system:<name>") on the block.
void hostError(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text);
void hostWarning(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text);

// Runs a callback with its name set on the record; an exception escaping
// it becomes the host error host:system:callbackThrew, except
// std::bad_alloc: memory that ran out, in the block or in a host service it
// called, leaves as such (the command says that memory ran out).
void callGuarded(SysObjAdaptorSFun* S, const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn);

// Watches a block's callback for memory that ran out in a host service it
// called (a service that gave it null or a failure, hostutil/memory_shortfall.h):
// check() then forgets what the block reported since the shortfall (its own
// account of the failure: "the workspace name could not be read") and throws
// std::bad_alloc, which the command reports as memory that ran out. Around
// every block call of every step: a load before and a load and compare
// after; the messages are looked at only once a shortfall was noted.
class MemoryWatch {
public:
    explicit MemoryWatch(SysObjAdaptorSFun* S) : S_(S), shortfalls_(hostutil::memoryShortfalls()) {}
    void check() const {
        if (hostutil::memoryShortfalls() != shortfalls_) ranOut(S_, shortfalls_);
    }

private:
    [[noreturn]] static void ranOut(SysObjAdaptorSFun* S, std::uint64_t shortfalls);
    SysObjAdaptorSFun* S_;
    std::uint64_t shortfalls_;
};

// Names in messages count from 0, as the block pages and the model file
// count: "input 2" is port index 2, "connection 0" the first connection
// made (the first entry of a model file's connections). Ports and
// connections then add the form a model file writes: "input 2 (\"awgn:2\")".
std::string portLabel(bool input, int port, const std::string& block);
std::string connectionLabel(std::size_t index, const std::string& from, int out, const std::string& to, int in);
// A port's dimensions as "[4x1x2]" ("open" while undecided).
std::string dimsText(const sysobj::host::PortRecord& p);
// A rate as messages name it: "sample time 2, offset 0", "constant", or
// "triggered by 'events'" (trigger: the name of the triggering source, or
// empty).
std::string rateText(double period, double offset, const std::string& trigger);
// The rates of a block's ports that are known, as a sample-time refusal
// names them: "input 0 (\"rx:0\") sample time 0, offset 0; output 0 ...".
std::string portRatesText(const SysObjAdaptorSFun* S);
// The data types of a block's ports that are known, and the type a
// propagation callback was offered (proposedPort -1: none), as a refusal
// about types names them: "input 0 (\"qam:0\") was proposed uint8; output 0
// (\"qam:0\") is double".
std::string portTypesText(const SysObjAdaptorSFun* S, bool proposedInput, int proposedPort, int proposedType);
// The complexities and data types of a block's ports that are known, and the
// complexity a propagation callback was offered (proposedPort -1: none), as a
// refusal about complexity names them: "input 0 (\"dump:0\") was proposed
// complex, type ufix16_En4; output 0 (\"dump:0\") has type sfix32_En4".
std::string portComplexitiesText(const SysObjAdaptorSFun* S, bool proposedInput, int proposedPort,
                                 int proposedComplexity);
// Shortest text that reads back as the same double (libyx/number_text.h).
std::string formatNumber(double v);

// The host's rules on what reaches a block: a signal of more than two
// dimensions for a block that has not called bsAllowSignalsWithMoreThan2D,
// and a variable-size signal for an input that its block made fixed-size or
// whose block has no dimensions-mode callback, are refused. Each records the
// host error (naming the block, the port and the shape or mode) and returns
// true.
bool refuseMoreThan2D(SysObjAdaptorSFun* S, bool input, int port, const sysobj::host::PortRecord& shape);
bool refuseVariableSize(SysObjAdaptorSFun* S, int port, DimensionsMode_T proposed);
// The same rules across a connection, as the attribute rules apply them:
// the N-D rule on the driver's signal into the input and, while the
// driver's output is open, on the input's signal (a typed sink's) back
// into the driver; the variable-size rule on the driver's mode. Each
// returns the refused block, or null.
Block* refuseMoreThan2DAcross(Block& src, int out, Block& dst, int in);
Block* refuseVariableSizeAcross(Block& src, int out, Block& dst, int in);

// The type the host's own sources and sinks carry for a type of the model
// file under the model's data-type override: true doubles (1) make single
// and fixed-point types double, true singles (2) make double and fixed-point
// types single; the built-in integers, boolean, an open type (-1) and every
// type under scaled doubles (3) stay as they are.
int overriddenSignalType(const SysObjAdaptorSFun* S, int dataType);
// The same for a model's override flag (0 to 3).
int overriddenSignalType(int dataType, int dataTypeOverride);

// Answers "bdroot" and "simget" for the model through zabCallCORVAN.
void registerModelFunctions(const std::string& modelName, const std::string& dstWorkspace);
// Installs the fixed-point library's hooks into the block record (idempotent).
void installFixedPointHooks();

// How one port attribute propagates across connections.
struct AttributeRules {
    const char* name;
    bool plural = false;  // the name takes a plural verb ("dimensions")
    std::function<bool(const sysobj::host::PortRecord&)> known;
    // Proposes the driver's value to an input / the input's value back to the
    // driving output (empty: the attribute does not propagate backwards).
    std::function<void(Block&, int port, const sysobj::host::PortRecord& from)> proposeIn;
    std::function<void(Block&, int port, const sysobj::host::PortRecord& from)> proposeOut;
    // The block's own default callback (empty: none).
    std::function<void(Block&)> blockDefaults;
    // The host's default value for a port still open, as a port record.
    sysobj::host::PortRecord hostDefault;
    // What remains open at the end is set directly (else it is an error).
    bool forceDefault = false;
    std::function<bool(const sysobj::host::PortRecord& in, const sysobj::host::PortRecord& out)> compatible;
    // The host's rule on what crosses a connection (a signal of more
    // dimensions, or a variable size, that the receiving block has not said
    // it takes), on what is known of both ends: records the error on the
    // refused block and returns it (null: nothing refused; empty: no rule).
    // It is applied before any callback of the attribute, again before each
    // block's default callback, and to a connection whose ends differ at the
    // end, so that a block's own callbacks never speak first.
    std::function<Block*(Block& src, int out, Block& dst, int in)> refuse;
    std::function<std::string(const sysobj::host::PortRecord&)> describe;
    std::function<void(sysobj::host::PortRecord&, const sysobj::host::PortRecord&)> force;
};

}  // namespace sim::detail
