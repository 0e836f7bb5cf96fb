// A model: blocks (plug-ins and the host's own), their connections, and the
// host's callback sequence from registration to termination.
//
//   sim::Model m;                                   // settings(): solver mode, sim mode, override ...
//   m.addSource("src", config);                     // sim::SourceSpec: values, type, rate, frame
//   m.addBlock("dec", "blkconvdecoder", sim::literalParams({"1", "2", ...}));
//   m.addSink("out");
//   m.connect("src", 0, "dec", 0);
//   m.connect("dec", 0, "out", 0);
//   m.initialize();                                 // up to mdlInitializeConditions
//   m.initializeThrough(sim::Stage::allocation);    // or stop after a named stage
//   m.step();  m.run(10);  m.runUntil(2.0);         // base steps; false/stop on a stop request
//   m.block("dec").outputValues(0);  .dworkValues(i);  .runTimeParamValues(i);
//   m.resetBlock("dec");  m.tuneParameter("dec", 1, value);  // a refusal throws
//                                                   // sim::ParameterRefused; the run goes on
//   m.block("out").sinkData().re;                   // what the sink collected
//   m.terminate();                                  // also done by the destructor
//   m.warnings();  m.errors();                      // every message of the run
//
// A block error anywhere surfaces as sim::BlockError (block, callback, id,
// text); started blocks are then terminated and the model cannot continue.
// An error recorded in mdlTerminate (a sink that cannot write its file)
// surfaces from terminate() as a BlockError; the destructor only records it.
//
// The host warns (host:system:* warnings, naming block and port) about an
// output nothing reads, an input nothing drives (it reads zeros), a source
// that runs out of values or pads a frame, and a sample-based signal
// reaching a block that asked for frame-upgrade warnings, and an input of a
// port-based block whose rate misses frames its driver sends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "callbackbridge/block_record.h"
#include "hostcall/call_driver.h"
#include "sim/builtin_blocks.h"
#include "sim/errors.h"
#include "sim/plugin.h"

namespace sim {

namespace detail {
struct AttributeRules;
struct ExactTime;
class FileIndex;
}

using ArrayPtr = hostcall::ArrayPtr;

// Order of proposals during propagation (several block rules differ by it).
enum class ProposalOrder {
    inputsFirst,    // forward proposals (driver -> input) before back propagation
    outputsFirst,   // back propagation (input -> driving output) first
    defaultsFirst,  // as inputsFirst, after the defaults of blocks whose open ports no connection reaches
};

// The host's sequence before the first step, in order. A model can stop
// after any of them (initializeThrough) and go on later.
enum class Stage {
    registration,       // mdlInitializeSizes, mdlCheckParameters, connections
    propagation,        // port attributes and sample times, to a fixed point
    workWidths,         // mdlSetWorkWidths
    allocation,         // port buffers and work vectors (zero-filled)
    start,              // mdlPreSim, mdlStart, first output sizes
    initialConditions,  // mdlInitializeConditions: the model is ready to step
};

class Model;

class Block {
public:
    const std::string& name() const { return record_->name; }
    SysObjAdaptorSFun* record() { return record_.get(); }
    const SysObjAdaptorSFun* record() const { return record_.get(); }
    const Callbacks& callbacks() const { return callbacks_; }
    bool isBuiltin() const { return plugin_ == nullptr; }

    // Every message recorded for the block, in order.
    const std::vector<sysobj::host::RecordedMessage>& messages() const { return record_->messages; }

    // Port attributes and signals after propagation.
    int numInputs() const { return static_cast<int>(record_->inputs.size()); }
    int numOutputs() const { return static_cast<int>(record_->outputs.size()); }
    const sysobj::host::PortRecord& input(int port) const;
    const sysobj::host::PortRecord& output(int port) const;
    // Current output samples as real values (interleaved re, im when complex).
    std::vector<double> outputValues(int port) const;
    std::vector<double> inputValues(int port) const;
    std::vector<int> currentOutputDims(int port) const;

    // Work vectors and run-time parameters.
    int numDWorks() const { return static_cast<int>(record_->dworks.size()); }
    const sysobj::host::DWorkRecord& dwork(int i) const;
    void* dworkData(int i);
    std::vector<double> dworkValues(int i) const;  // interleaved when complex
    const bsParamRec_tag* runTimeParam(int i);
    std::vector<double> runTimeParamValues(int i);

    // Callback counts (tests check "exactly once").
    int terminateCount() const { return terminateCount_; }
    bool started() const { return startRan_; }

    // The sink's collected data (only for sinks), complete up to the last
    // step: read it again after further steps rather than keeping the
    // reference (the sizes and steps of regular hits are written out here).
    const SinkData& sinkData() const;

    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block();

private:
    friend class Model;
    Block() = default;

    std::unique_ptr<SysObjAdaptorSFun> record_;
    std::shared_ptr<Plugin> plugin_;
    Callbacks callbacks_;
    std::vector<ArrayPtr> params_;
    std::shared_ptr<void> builtinState_;  // the host's own blocks
    SinkData* sink_ = nullptr;
    // Triggered rates: a triggered source's steps, and the source whose
    // trigger fires the block (itself for the source, the source for the
    // blocks that inherited its triggered rate).
    std::vector<std::int64_t> triggerSteps_;
    std::size_t triggerCursor_ = 0;
    bool firing_ = false;
    Block* trigger_ = nullptr;
    bool startRan_ = false;
    bool terminated_ = false;
    int terminateCount_ = 0;
};

class Model {
public:
    explicit Model(std::string name = "model");
    ~Model();  // terminates started blocks
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    const std::string& name() const { return name_; }
    sysobj::host::ModelSettings& settings() { return settings_; }
    void setProposalOrder(ProposalOrder order) { order_ = order; }
    // Destination workspace answered by simget("DstWorkSpace").
    void setDstWorkspace(const std::string& ws);

    // Building. Names must be unique; deliverables load from the plug-in path.
    Block& addBlock(const std::string& name, const std::string& deliverable, std::vector<ArrayPtr> params);
    Block& addSource(const std::string& name, const SourceSpec& config);
    Block& addSink(const std::string& name, const SinkSpec& config = {});
    void connect(const std::string& from, int outPort, const std::string& to, int inPort);
    Block& block(const std::string& name);
    bool hasBlock(const std::string& name) const;
    const std::vector<std::unique_ptr<Block>>& blocks() const { return blocks_; }

    // The host's sequence up to and including the initial conditions.
    // Throws BlockError when a block fails (terminating started blocks).
    void initialize();
    // The sequence up to and including a stage (nothing when it is done),
    // so that a test can look at ports and work vectors between stages.
    void initializeThrough(Stage last);
    // Whether a stage has run.
    bool reached(Stage s) const { return stagesDone_ > static_cast<int>(s); }
    bool initialized() const { return initialized_; }

    // One base step (initializes first if needed). Returns false when a
    // block requested a stop during this step; the run then ends. The first
    // step or run starts the run: each sink that writes a file makes its
    // temporary then (host:system:sinkWriteFailed when it cannot), before
    // any step. An exception other than BlockError that leaves a step or
    // run (memory that ran out) ends the run badly, as an error does.
    bool step();
    // Runs until the step count or a stop request; returns the steps run.
    std::int64_t run(std::int64_t steps);
    // Runs the steps at times 0, base, ... up to stopTime.
    std::int64_t runUntil(double stopTime);
    // The number of those steps (initializes first), the stop time read as
    // sample times are and counted exactly on the base step: 0 before a
    // negative stop time, INT64_MAX from 2^62 steps on. A positive stop time
    // outside the times the host reads (from 1e-24 up to 1e+24) throws
    // ModelError ("a stop time must be 0 or ...").
    std::int64_t stepsThrough(double stopTime);
    bool stopRequested() const { return stopRequested_; }

    // Resets a block's state: mdlInitializeConditions again.
    void resetBlock(const std::string& name);
    // Replaces a tunable dialog value between steps: mdlCheckParameters on
    // the new value, then mdlProcessParameters. When either reports an
    // error the dialog keeps its old value, the block's error status is
    // cleared, the model keeps running and ParameterRefused (a BlockError
    // with the block's message) is thrown.
    void tuneParameter(const std::string& name, int index, ArrayPtr value);
    // Code generation of one block: mdlORVCG, then each output-size rule's
    // code-generation function.
    void generateCode(const std::string& name, void* cgContext);

    // mdlTerminate of every started block, once. Safe to call repeatedly.
    // Throws BlockError for the first error a block recorded in
    // mdlTerminate, unless the model had failed already. Then the sinks'
    // files take their names when the run ended well (no block recorded an
    // error, no exception left a step); otherwise every file stays as it was.
    // A workspace variable that a block writes in mdlTerminate under a name
    // another block of the model wrote is refused (the host error
    // host:system:workspaceNameTaken names both blocks and the name).
    void terminate();
    // The same in two parts, for a caller that prepares what it reports
    // in between: endBlocks runs the blocks' mdlTerminate (throwing as
    // terminate does), endFiles then lets the sinks' files take their names
    // or leaves them as they were (throwing a sink's BlockError where the
    // files could not take their names). A model destroyed before endFiles
    // keeps its files as terminate would, except while an exception leaves
    // the caller (memory that ran out): then every file stays as it was.
    void endBlocks();
    void endFiles();
    // The sinks' files stay as they were when endFiles comes: the caller ran
    // out of memory as it prepared what it reports.
    void keepFilesAsTheyWere() { runBroken_ = true; }

    // Called before each output call of a block within a step (with the task
    // id of the call; 0 in single-tasking), when the block's inputs are
    // those the call will see. An empty function removes the observer.
    using OutputsObserver = std::function<void(const Block&, int tid)>;
    void setOutputsObserver(OutputsObserver fn) { outputsObserver_ = std::move(fn); }
    // The tasks in which a block has a hit in the step being run, one flag
    // per task (read during a step, from the outputs observer): the rule
    // that decides the block's calls, a triggered rate hitting on its
    // trigger's steps only.
    std::vector<int> taskHits(const Block& b) const;

    double baseStep() const { return baseStep_; }
    std::int64_t stepCount() const { return step_; }
    double time() const { return static_cast<double>(step_) * baseStep_; }
    const std::vector<double>& taskPeriods() const { return taskPeriods_; }
    // Every message of every block, in the order recorded; the warnings
    // and errors among them.
    const std::vector<sysobj::host::RecordedMessage>& messages() const { return log_; }
    std::vector<sysobj::host::RecordedMessage> warnings() const;
    std::vector<sysobj::host::RecordedMessage> errors() const;

private:
    struct Connection {
        Block* src;
        int out;
        Block* dst;
        int in;
    };

    Block& newBlock(const std::string& name);
    std::shared_ptr<Plugin> plugin(const std::string& deliverable);

    // Callback wrapper: runs fn with the callback name set, turns an escaped
    // exception into a host error and a pending error into a BlockError.
    void invoke(Block& b, const char* callback, const std::function<void(SysObjAdaptorSFun*)>& fn);
    [[noreturn]] void fail(Block& b, const char* callback);

    void runStage(Stage s);
    void registerBlocks();
    void checkConnections();
    void warnUnconnectedPorts();
    void warnFrameUpgrades();
    void orderBlocks();
    // The loop that keeps orderBlocks from ordering every block: its blocks
    // and connections, in the direction of the signal.
    std::string describeLoop() const;
    // The host's rules on signals of more than two dimensions and of a
    // variable size, on what the blocks declared at registration: applied
    // before the first propagation callback, so that no block's callback
    // contradicts such a signal before the host refuses it.
    void refuseUndeclaredSignals();
    void propagateAttribute(const detail::AttributeRules& rules);
    void propagateFrames();
    void propagateDims();
    void propagateDimsModes();
    void propagateSampleTimes();
    void propagateDataTypes();
    void propagateComplexity();
    // ownRateSinks: the sinks whose sample time is their own, which decides
    // when they collect and nothing else.
    void assignTasks(const std::set<const Block*>& ownRateSinks);
    // Warns of each input of a port-based block whose hits miss frames of
    // its driver.
    void warnUnreadFrames();
    void allocate();
    void startBlocks();
    void initializeConditions();
    void buildSchedule();
    // mdlTerminate of each started block once; the first error recorded in
    // one of them, if any, and then (withFiles) the sinks' files.
    std::unique_ptr<BlockError> terminateBlocks(bool withFiles = true);
    void openSinkFiles();
    // Keeps or removes the sinks' written files once every block has ended,
    // once.
    void endSinkFiles(std::unique_ptr<BlockError>& first);
    // Whether the block may write the workspace variable (no other block of
    // the model wrote that name); records the refusal on the block.
    bool claimWorkspaceName(Block& b, const std::string& workspace, const std::string& name);
    BlockError errorOf(const Block& b, const char* callback, std::size_t firstMessage = 0) const;
    // One block as a step walks it, decided at the initial conditions.
    struct Scheduled {
        Block* block;
        SysObjAdaptorSFun* record;
        sysobj::OutputsFcn outputs;
        bool everyStep;   // single-tasking, base rate, no offset, not triggered
        bool sizeRules;   // output sizes computed by rule functions before each call
    };
    void runOutputs(const Scheduled& e, int tid);
    void stepBlocks();  // the blocks' calls of one step
    void checkCurrentSizes(Block& b, const char* callback);
    void updateVariableSizes(Block& b);
    bool hits(const Block& b, int tid) const;
    bool rateHitsNow(const Block& b, const sysobj::host::BlockRate& r) const;

    // The data type or complexity a propagation callback is offered, while it
    // runs (port -1: none), so that a refusal that does not say names it.
    struct PortProposal {
        bool input = true;
        int port = -1;
        int value = -1;
    };
    PortProposal typeProposal_;
    PortProposal complexityProposal_;

    std::string name_;
    std::string dstWorkspace_ = "base";
    sysobj::host::ModelSettings settings_;
    ProposalOrder order_ = ProposalOrder::inputsFirst;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::unordered_map<std::string, Block*> blocksByName_;
    std::unique_ptr<detail::FileIndex> sinkFiles_;  // the files of the sinks, by their places in blocks_
    std::vector<Block*> order_exec_;
    std::vector<Connection> connections_;
    std::map<std::pair<const Block*, int>, std::size_t> inputDrivers_;  // an input and the connection into it
    std::map<std::string, std::shared_ptr<Plugin>> plugins_;
    std::vector<sysobj::host::RecordedMessage> log_;
    bool begun_ = false;
    int stagesDone_ = 0;
    bool initialized_ = false;
    bool failed_ = false;
    bool terminated_ = false;
    bool stopRequested_ = false;
    bool sinkFilesOpen_ = false;
    bool runBroken_ = false;  // an exception other than BlockError left a step (or the caller's report)
    bool filesEnded_ = false;
    bool blockEndRanOut_ = false;  // memory ran out in a block's mdlTerminate
    std::map<std::string, std::string> workspaceWriters_;  // "workspace/name" -> block
    std::int64_t step_ = 0;
    double baseStep_ = 1.0;
    std::shared_ptr<const detail::ExactTime> exactBaseStep_;  // set with baseStep_
    std::vector<double> taskPeriods_;
    // While sample times propagate: the rate the host proposed to a block
    // of its own accord (to an input nothing drives, or an undriven block),
    // and where it came from, which a refusal of it states.
    std::map<const Block*, std::string> rateNotes_;
    bool multitasking_ = false;
    OutputsObserver outputsObserver_;
    // Built once at the initial conditions: what a step walks.
    std::vector<SysObjAdaptorSFun*> records_;
    std::vector<Scheduled> schedule_;  // in execution order
    std::vector<Block*> triggerSources_;
};

}  // namespace sim
