/*
 * Turns ports, dimensions, data types and parameter values into the short texts that error
 * messages show. Small pieces build the larger ones: portText and dataTypeText make up a port's
 * text, and typedPortsText joins those into a list. A change of wording in a small piece therefore
 * shows in the messages of all blocks that use it.
 */
#include "foundation/message_values.h"

#include <array>

#include "callbackbridge/bs.h"
#include "libyx/number_text.h"
#include "velshared/datatypes.h"
#include "libyx/yx.h"

std::string ordinalText(std::int64_t n) {
    const std::int64_t lastTwo = (n < 0 ? -n : n) % 100;
    const std::int64_t last = lastTwo % 10;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: 111 gives "111th", while 21 gives "21st" and 102
    // gives "102nd".
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

std::string valueText(double v) { return yx::numberText(v); }

std::string portText(PortSide side, int port) {
    return (side == PortSide::input ? "input " : "output ") + std::to_string(port);
}

std::string inputDimsText(SysObjAdaptorSFun* block, int port) {
    const int* dims = sysobj::bsGetInputPortDimensions(block, port);
    const int numDims = sysobj::bsGetInputPortNumDimensions(block, port);
    // Without a usable dimension record the port's width stands in for it, as "[8]". Otherwise the
    // sizes are joined, so 4 rows by 2 columns give "[4x2]".
    if (dims == nullptr || numDims < 1) return "[" + std::to_string(sysobj::bsGetInputPortWidth(block, port)) + "]";
    std::string text = "[";
    for (int k = 0; k < numDims; ++k) text += (k ? "x" : "") + std::to_string(dims[k]);
    return text + "]";
}

std::string dataTypeText(SysObjAdaptorSFun* block, int typeId) {
    // The position in this table is the type ID, so the order must not change.
    static constexpr std::array<const char*, 9> kBuiltIn = {"double", "single", "int8",   "uint8",  "int16",
                                                             "uint16", "int32",  "uint32", "boolean"};
    if (typeId < 0) return "not yet decided";
    if (typeId < static_cast<int>(kBuiltIn.size())) return kBuiltIn[static_cast<std::size_t>(typeId)];
    const int wl = VELSimCommon::dspGetDataTypeWordLength(block, typeId);
    // A type without a positive word length cannot be written as sfix or ufix, so its ID is shown.
    if (wl <= 0) return "data type " + std::to_string(typeId);
    const int fl = VELSimCommon::dspGetDataTypeFracLength(block, typeId);
    std::string name = (VELSimCommon::dspGetDataTypeSignedStatus(block, typeId) == 1 ? "sfix" : "ufix") +
                       std::to_string(wl);
    // The sign of the fraction length picks the suffix: 16 signed bits with 12 give "sfix16_En12",
    // with -3 "sfix16_E3", and with 0 just "sfix16".
    if (fl > 0) name += "_En" + std::to_string(fl);
    if (fl < 0) name += "_E" + std::to_string(-fl);
    return name;
}

namespace {

int portDataType(SysObjAdaptorSFun* block, PortSide side, int port) {
    return side == PortSide::input ? sysobj::bsGetInputPortDataType(block, port)
                                   : sysobj::bsGetOutputPortDataType(block, port);
}

}  // namespace

std::string portTypeText(SysObjAdaptorSFun* block, PortSide side, int port) {
    return portText(side, port) + " is " + dataTypeText(block, portDataType(block, side, port));
}

std::string portAndTypeText(SysObjAdaptorSFun* block, PortSide side, int port) {
    return portText(side, port) + " (" + dataTypeText(block, portDataType(block, side, port)) + ")";
}

// Lists inputs first, then outputs. Ports whose type is still undecided (a negative ID) are left
// out, so the text is empty when no port has a type yet.
std::string typedPortsText(SysObjAdaptorSFun* block) {
    std::string text;
    const auto add = [&](PortSide side, int numPorts) {
        for (int port = 0; port < numPorts; ++port) {
            if (portDataType(block, side, port) < 0) continue;
            // The separator depends on the text so far and not on the port number, so a skipped
            // first port leaves no leading comma.
            text += (text.empty() ? "" : ", ") + portTypeText(block, side, port);
        }
    };
    add(PortSide::input, sysobj::bsGetNumInputPorts(block));
    add(PortSide::output, sysobj::bsGetNumOutputPorts(block));
    return text;
}

std::string paramValueText(SysObjAdaptorSFun* block, int index) {
    return VELSimCommon::dspParamValueText(block, index);
}

std::string paramValuesText(SysObjAdaptorSFun* block, std::initializer_list<int> indices) {
    std::string text;
    for (const int index : indices) text += (text.empty() ? "" : ", ") + paramValueText(block, index);
    return text;
}

// i counts from 0 and the text from 1: index 3, i = 0 and value "6" give "the 1st element of
// parameter 3 is 6".
std::string paramElementText(int index, std::int64_t i, const std::string& value) {
    return "the " + ordinalText(i + 1) + " element of parameter " + std::to_string(index) + " is " + value;
}

// The unit is used as given, with no singular form for a count of 1.
std::string paramCountText(int index, std::int64_t count, const char* unit) {
    return "parameter " + std::to_string(index) + " has " + std::to_string(count) + " " + unit;
}
