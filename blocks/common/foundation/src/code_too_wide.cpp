/*
 * Raises one error that names the inputs (with their data types) and the parameters behind a
 * fixed-point code's width, and shows the parameters' values beside it.
 */
#include "foundation/code_too_wide.h"

#include "callbackbridge/bs.h"
#include "foundation/message_values.h"
#include "messages/comm_system.h"
#include "velshared/errors.h"

void refuseFixptCodeTooWide(SysObjAdaptorSFun* block, const std::vector<int>& inputs,
                            const std::vector<NamedParam>& params, const std::string& bits) {
    std::vector<std::string> names;
    for (int port : inputs) {
        names.push_back("input " + std::to_string(port) + " (" +
                        dataTypeText(block, sysobj::bsGetInputPortDataType(block, port)) + ")");
    }
    std::string values;
    for (const NamedParam& p : params) {
        names.push_back(p.field);
        values += (values.empty() ? "" : ", ") + paramValueText(block, p.index);
    }
    std::string fields;
    // Joins the names as a sentence does: one stands alone, two give "a and b", three give "a, b
    // and c".
    for (std::size_t i = 0; i < names.size(); ++i) {
        fields += (i == 0 ? "" : (i + 1 == names.size() ? " and " : ", ")) + names[i];
    }
    VELSimCommon::dspError(block, comm::system::fixptCodeTooWide(fields, bits), values);
}
