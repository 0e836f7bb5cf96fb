// The block record behind SysObjAdaptorSFun, as the host sees it. Only host
// code includes this header (the simulator and the host libraries' tests);
// blocks reach the record through the sysobj::bs* calls alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "callbackbridge/types.h"

namespace sysobj::host {

// Propagation phases: while registering, every setter is accepted; after
// that a setter that contradicts a decided attribute is refused.
enum class Phase { registration, propagation, running, terminated };

// A byte buffer whose data pointer is never null and is aligned for every
// element type (up to 16-byte containers).
class Buffer {
public:
    void resize(std::size_t bytes);  // zero-filled
    void* data() { return data_ ? data_.get() : &empty_; }
    const void* data() const { return data_ ? data_.get() : &empty_; }
    std::size_t size() const { return size_; }

private:
    struct alignas(16) Chunk {
        unsigned char bytes[16];
    };
    std::unique_ptr<Chunk[]> data_;
    std::size_t size_ = 0;
    Chunk empty_{};
};

struct PortRecord {
    int numDims = -1;         // -1 while open; may be known before the sizes
    std::vector<int> dims;    // empty while the sizes are open
    int frame = -1;
    DimensionsMode_T dimsMode = -1;
    int dataType = -1;
    int complexity = -1;
    double period = -1.0;     // port-based rates (and the resolved rate of every port)
    double offset = 0.0;
    int sampleTimeIndex = 0;
    int directFeedThrough = 0;
    int requiredContiguous = 0;
    int optimOpts = 0;
    bool overWritable = false;
    bool unread = false;      // the block does not read this input (no warning when undriven)

    // Signal storage, fixed at allocation. An output owns its buffer; an
    // input reads its driver's (or its own zero buffer when unconnected).
    Buffer buffer;
    const void* source = nullptr;
    std::vector<int> currentDims;                 // outputs (and unconnected inputs)
    const std::vector<int>* sourceCurrentDims = nullptr;

    bool dimsKnown() const { return !dims.empty(); }
    int width() const;  // product of dims, -1 while open
};

struct DWorkRecord {
    std::string name;
    int width = 1;
    int complexity = 0;
    int dataType = 0;
    int usage = 0;
    std::string orvIdentifier;
    std::string orvTypeQualifier;
    int orvStorageClass = 0;
    BS_VariableSizeStateResetType resetForSignalSize = BS_VARIABLE_SIZE_STATE_KEEP;
    Buffer buffer;
};

struct RunTimeParamRecord {
    bool registered = false;
    std::string name;
    int dataType = 0;
    int complexity = 0;          // as stored
    int requestedComplexity = 0; // as registered (-1 = as the source)
    int dialogIndex = -1;        // -1 when created from data
    std::vector<int> dims;
    int numElements = 0;
    Buffer buffer;
    bsParamRec_tag info{};
};

struct BlockRate {
    double period = -1.0;
    double offset = 0.0;
    int taskId = 0;
    std::int64_t periodSteps = 1;  // in base steps
    std::int64_t offsetSteps = 0;
};

struct OutputDimsRule {
    int outPort = 0;
    std::vector<int> inputPorts;
    DimsDependInfo_T info{};  // inputPorts re-pointed at the copy above
};

}  // namespace sysobj::host

struct SysObjAdaptorSFun {
    using Phase = sysobj::host::Phase;

    std::string name;                     // the block's name in its model
    std::string currentCallback;          // set by the host around each call
    Phase phase = Phase::registration;
    // Set by the host while the block answers a proposal of dimensions: the
    // port proposed and the shape, so that a setter that then refuses
    // another port can say which two ports disagree (port -1: none).
    struct DimsProposal {
        bool input = true;
        int port = -1;
        std::string shape;
    } dimsProposal;
    const sysobj::host::ModelSettings* settings = nullptr;
    std::vector<sysobj::host::RecordedMessage>* modelLog = nullptr;  // model-wide log, in order
    void* hostContext = nullptr;          // the host's own use (built-in blocks)

    // Dialog parameters (owned by the host), and the fields the block's
    // messages name them by, as far as the block has named them.
    std::vector<const yxArray_tag*> params;
    std::map<int, std::string> paramFields;
    std::vector<int> tunable;
    int declaredParamCount = -1;
    sysobj::BlockFcn checkParametersFcn = nullptr;

    std::vector<sysobj::host::PortRecord> inputs;
    std::vector<sysobj::host::PortRecord> outputs;
    bool allowMoreThan2D = false;
    sysobj::PortDimsModeFcn dimsModeFcn = nullptr;
    int signalSizesComputeType = 0;
    std::vector<std::unique_ptr<sysobj::host::OutputDimsRule>> outputDimsRules;
    bool varSizeRuntimeChecker = false;

    int numDWork = 0;  // -1: decided in mdlSetWorkWidths
    std::vector<sysobj::host::DWorkRecord> dworks;
    int numRunTimeParams = 0;
    std::vector<sysobj::host::RunTimeParamRecord> rtps;

    int numSampleTimes = 1;  // -1 port-based
    std::vector<sysobj::host::BlockRate> rates;  // declared, then resolved
    bool portBasedTriggered = false;
    std::int64_t step = 0;   // current base step
    bool multitasking = false;

    void* userData = nullptr;
    unsigned options = 0;
    bool orvcg = false;
    int simStateCompliance = 0;
    bool multipleExecInstances = false;
    int normalModeSupport = 0;
    int inheritanceRule = 0;
    bool stopRequested = false;
    bool warnForFrameUpgrade = false;  // the host warns when a sample-based signal arrives

    std::vector<sysobj::host::RecordedMessage> messages;
    std::string errorText;
    bool hasError = false;
    // The block's error is the refusal of a dialog value for its class
    // (sysobj::host::recordClassRefusal): later errors are dropped.
    struct ClassRefusal {
        bool active = false;
        int index = -1;           // the dialog parameter
        std::string field;        // how the refusal names it
        bool provisional = false; // the block's own next message may name it better
        std::size_t at = 0;       // the refusal's place in messages, and in the model's log
        std::size_t logAt = 0;
    } classRefusal;

    // Clears the error status and message list (a new callback sequence).
    void clearMessages();
};
