// Samples read exactly in a type wider than a double (see exact_samples.h).
#include "exact_samples.h"

#include <cmath>

#include "callbackbridge/host_services.h"
#include "internal.h"

namespace sim::detail {

// The override is applied first, and the type that results is the one tested and returned.
int exactSampleType(int dataType, int dataTypeOverride) {
    const int type = overriddenSignalType(dataType, dataTypeOverride);
    return sysobj::host::beyondDouble(type) ? type : -1;
}

// Stored must hold whole elements of this one type, since the new one's index comes from the byte
// count: with 8-byte elements, 16 bytes grow to 24 and the index is 2. The room is made first
// because the number is written in place; a refusal takes it away again, leaving the earlier
// samples as they were.
std::string appendExactSample(std::vector<unsigned char>& stored, int type, const std::string& text, double value) {
    const auto size = static_cast<std::size_t>(sysobj::host::dataTypeSize(type));
    stored.resize(stored.size() + size);
    if (sysobj::host::setFixptElementExactly(stored.data(), type, stored.size() / size - 1, text, value)) return "";
    stored.resize(stored.size() - size);
    sysobj::host::DataTypeInfo info;
    sysobj::host::findDataType(type, info);
    const std::string range = sysobj::host::fixptRangeText(type);
    // NaN is told apart first, as it lies neither inside nor outside a range.
    if (std::isnan(value)) return "is not a number; " + info.name + " holds numbers " + range;
    return "lies outside the range of " + info.name + ", " + range;
}

std::string refusedSample(const std::string& part, std::size_t index, const std::string& text, double value,
                          const std::string& why) {
    return part + "sample " + std::to_string(index + 1) + " (counting from 1), " +
           (text.empty() ? formatNumber(value) : text) + ", " + why;
}

}  // namespace sim::detail
