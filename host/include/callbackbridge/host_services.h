// Host-side services behind the block interface that no block calls
// directly: the host libraries (velshared, the fixed-point library, the
// simulator) use them to record messages, look up data types and read the
// model-wide settings of a block's model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "callbackbridge/types.h"

namespace sysobj::host {

// ---- Messages ----------------------------------------------------------------
// A message as the host records it: identifier ("comm::system::bitInMNotPow2"),
// the rendered arguments, and the text shown to the user.
struct MessageRecord {
    std::string id;
    std::vector<std::string> args;
    std::string text;
    // The values involved ("input length 27, n = 2"), shown beside the text.
    std::string detail = {};
};

enum class Severity { error, warning };

// A recorded message with where it arose: the block's name and the callback
// running at the time ("mdlCheckParameters", ...; "" outside any callback),
// and the memory shortfalls noted by then (hostutil/memory_shortfall.h).
struct RecordedMessage {
    Severity severity;
    MessageRecord message;
    std::string block;
    std::string callback;
    std::uint64_t shortfalls = 0;
};

// Records an error: the block's error status becomes non-null (the first
// error's text) and stays so. One refusal is one record: a later error while
// that one is pending (a check or an allocation after the one that refused)
// is not recorded, but for one of the block's end (its mdlTerminate, a
// sink's file), which is recorded once after an error of the run.
void recordError(SysObjAdaptorSFun* S, MessageRecord message);
// Records a warning; the error status is unchanged.
void recordWarning(SysObjAdaptorSFun* S, MessageRecord message);
// Records the refusal of dialog parameter `index` for the class of its value
// (text where a number is read, sparse where a full array is), unless an
// error is already pending. The message's text begins with `field`, the
// parameter as it names it ("Parameter 9 (Accumulator word length)"). The
// refusal stays the block's one error: errors recorded after it (the
// block's own rules, which the value was never read against) are dropped
// until the block's messages are cleared. A provisional field (a silent
// check's, which the block does not show) gives way to the name the first
// dropped error gives the same parameter, as one of its arguments.
void recordClassRefusal(SysObjAdaptorSFun* S, MessageRecord message, int index, const std::string& field,
                        bool provisional);
// Every message recorded for the block, in order.
const std::vector<RecordedMessage>& messages(const SysObjAdaptorSFun* S);
// Where a message of the block stands: in its messages, and in the model's
// log.
struct MessagePlace {
    std::size_t at = 0;
    std::size_t logAt = 0;
};
// Where the messages begin that were recorded once more than `shortfalls`
// memory shortfalls had been noted: the block's own account of a failure
// that memory which ran out caused, and what followed.
MessagePlace firstMessageAfterShortfalls(const SysObjAdaptorSFun* S, std::uint64_t shortfalls);
// Forgets every message recorded from `place` on (the error status, and a
// class refusal, with them), as if they had never been recorded.
void forgetMessagesFrom(SysObjAdaptorSFun* S, MessagePlace place);

// ---- Names of dialog parameters ----------------------------------------------------
// How the block's own messages name dialog parameter `index` ("Parameter 4
// (Output mask, or shift)"), learned from the names the block passes to the
// host's checks and readers (velshared), so that the host's messages name a
// parameter as the block does. The first name given is kept; a field without
// a name ("Parameter 4") is not noted.
void noteParamField(SysObjAdaptorSFun* S, int index, const std::string& field);
// The field noted for `index`, or "" when the block has named none.
std::string paramField(const SysObjAdaptorSFun* S, int index);

// ---- Data types ----------------------------------------------------------------
// Built-in ids: 0 double, 1 single, 2 int8, 3 uint8, 4 int16, 5 uint16,
// 6 int32, 7 uint32, 8 boolean. Fixed-point types (binary-point scaling,
// bias 0) get ids from 9 up; the same attributes always give the same id.
enum BuiltinTypeId : int {
    kDouble = 0, kSingle = 1, kInt8 = 2, kUint8 = 3, kInt16 = 4, kUint16 = 5,
    kInt32 = 6, kUint32 = 7, kBoolean = 8, kFirstFixptId = 9,
};
constexpr int kMaxFixptWordLength = 128;

struct DataTypeInfo {
    int id = -1;
    bool isFloat = false;     // double or single
    bool isBoolean = false;
    bool isInteger = false;   // built-in int8..uint32
    bool isFixpt = false;     // registered fixed-point id (>= 9)
    bool isSigned = false;
    int wordLength = 0;       // double 64, single 32, boolean 1
    int fracLength = 0;
    int size = 0;             // bytes per real element (container size for fixed point)
    std::string name;         // "double", "int8", "sfix16_En15", "ufix3", "sfix8_E2" ...
};

// Registers (or finds) the fixed-point type; returns its id (>= 9), or -1
// when wordLength is outside 1..128. Built-in integers are not mapped here.
int registerFixptType(bool isSigned, int wordLength, int fracLength);
// Attributes of any known id; false for an unknown id (info untouched).
bool findDataType(int id, DataTypeInfo& info);
// Bytes per real element; 0 for an unknown id.
int dataTypeSize(int id);
// Smallest of 1, 2, 4, 8, 16 bytes that holds wordLength bits (0 if > 128).
int fixptContainerSize(int wordLength);

// ---- Model-wide settings ---------------------------------------------------------
// The settings of the model a block belongs to; the simulator owns and sets them.
struct ModelSettings {
    std::string modelName = "model";
    int dataTypeOverride = 0;      // 0 none, 1 true doubles, 2 true singles, 3 scaled doubles
    int simMode = 0;               // bsGetSimMode
    int minMaxOverflowLogging = 0; // 0 off, 1 min/max and overflow, 2 overflow only, 3 force off
    int solverMode = 0;            // 0 auto, 1 single-tasking, 2 multitasking
    int prodHWDeviceType = 0;      // 0 generic processor, 1 the special device
    int prodHWCharBits = 8;        // production-hardware integer sizes
    int prodHWShortBits = 16;
    int prodHWIntBits = 32;
    int prodHWLongBits = 64;
    bool needToCheckHWImplementation = true;
};
// The settings of the block's model (defaults for a block outside any model).
const ModelSettings& modelSettings(const SysObjAdaptorSFun* S);

// The fixed-point library installs how a production-hardware description is
// filled from the settings; bsGetProdHWDeviceInfo calls it. Until one is
// installed, bsGetProdHWDeviceInfo leaves the description untouched.
using ProdHWFiller = void (*)(fxpProdHardware* hw, const ModelSettings& settings);
void setProdHWFiller(ProdHWFiller filler);

// ---- Run-time parameters from data -----------------------------------------------
// Rewrites run-time parameter rtpIdx from numElements values of srcTypeId
// (srcCplx: interleaved complex) converted to its registered type and
// complexity. Keeps the buffer; a different element count is refused with
// host::system::tunableSizeChanged. Returns false when refused.
bool updateRunTimeParamFromData(SysObjAdaptorSFun* S, int rtpIdx, const void* data, int numElements, int srcTypeId,
                                int srcCplx);

// Converts n real values (stride apart, in elements of srcTypeId) to
// dstTypeId: booleans nonzero -> 1; integers and fixed point rounded to
// nearest, ties away from zero, saturated; NaN -> 0. dst receives n
// elements of the destination type, each strideDst elements apart.
void convertElements(const void* src, int srcTypeId, std::size_t srcStride, void* dst, int dstTypeId,
                     std::size_t dstStride, std::size_t n);
// Element index of typed data as a real value (fixed point: stored * 2^-FL),
// and the reverse with the conversion rules above.
double elementAsDouble(const void* data, int typeId, std::size_t index);
void setElementFromDouble(void* data, int typeId, std::size_t index, double value);
// Element index of typed data as text that names its value exactly
// (libyx/exact_number_text.h): a value of a type beyondDouble prints every
// digit where no double holds it (a 64-bit integer beyond 2^53, a value
// from 2^1024 on) or the double's shortest digits would name another value
// of the type as setFixptElementExactly reads them (2^62 in 64 bits).
std::string elementText(const void* data, int typeId, std::size_t index);
// Whether a double does not hold every value of the type: fixed point of
// more than 53 bits, or whose largest magnitude reaches 2^1024 (word length
// minus fraction length above 1024). elementText may print an element of
// such a type otherwise than elementAsDouble's value would.
bool beyondDouble(int typeId);
// Element index of a fixed-point type from a number read exactly: its
// decimal text ("9007199254740993", "-9.223372036854775808e+18"; see
// libyx/exact_number_read.h), or value where the text is empty or not
// decimal digits (Inf, NaN), scaled to the type's grid and rounded to
// nearest, halves away from zero. Returns false and leaves the element
// where that lies outside the type's range (NaN and infinities too), or
// the type is not fixed point.
bool setFixptElementExactly(void* data, int typeId, std::size_t index, std::string_view text, double value);
// A fixed-point type's range, exactly, as every message that quotes one
// gives it: in powers of two, with the decimal values where each has at
// most 40 significant digits: "from -2^63 to 2^63 - 1
// (-9.223372036854775808e+18 to 9.223372036854775807e+18)", "from -2^1087
// to 2^1087 - 2^960" ("" for another type).
std::string fixptRangeText(int typeId);

}  // namespace sysobj::host
