// The class rule of dialog parameters read as numbers. The host hands a
// block numbers of every numeric class and logical as double; what is left
// to refuse is a value that holds no numbers (text, a struct, a cell array)
// and, where the block needs a full array, a sparse one.
#include "callbackbridge/bs.h"
#include "internal.h"
#include "messages/velshared_system.h"
#include "velshared/params.h"

namespace VELSimCommon {
namespace detail {

std::string namedField(SysObjAdaptorSFun* block, int idx, const std::string& field) {
    if (field != dspParamField(idx, std::string())) return field;
    const std::string noted = sysobj::host::paramField(block, idx);
    return noted.empty() ? field : noted;
}

void refuseForClass(SysObjAdaptorSFun* block, int idx, const std::string& field, const std::string& rule,
                    bool silent) {
    const std::string named = namedField(block, idx, field);
    const velshared::system::paramCheckFailed message(named, rule);
    sysobj::host::MessageRecord r;
    r.id = message.identifier();
    for (const auto& a : message.arguments()) r.args.push_back(resource_core::argumentText(a));
    r.text = message.text();
    r.detail = dspParamValueText(block, idx);
    sysobj::host::recordClassRefusal(block, std::move(r), idx, named, silent);
}

bool classFits(SysObjAdaptorSFun* block, int idx, const std::string& field, bool full, bool silent) {
    const bool present = block && idx >= 0 && idx < sysobj::bsGetSFcnParamsCount(block);
    const yxArray_tag* a = present ? sysobj::bsGetSFcnParam(block, idx) : nullptr;
    if (a == nullptr) return true;  // a missing parameter is the caller's to report
    if (!yxIsNumeric(a) && !yxIsLogical(a)) {
        refuseForClass(block, idx, field, "numeric or logical", silent);
        return false;
    }
    if (full && yxIsSparse(a)) {
        refuseForClass(block, idx, field, "a full (not sparse) array", silent);
        return false;
    }
    return true;
}

}  // namespace detail

bool dspParamClassFits(SysObjAdaptorSFun* block, int idx, const std::string& field, bool full) {
    return detail::classFits(block, idx, field, full, false);
}

}  // namespace VELSimCommon
