#include "internal.h"

namespace sysobj::host {

namespace {
void record(SysObjAdaptorSFun* S, Severity severity, MessageRecord message) {
    if (!S) return;
    RecordedMessage r{severity, std::move(message), S->name, S->currentCallback};
    if (r.message.text.empty()) r.message.text = r.message.id;
    if (severity == Severity::error && !S->hasError) {
        S->hasError = true;
        S->errorText = r.message.text.empty() ? std::string("error") : r.message.text;
    }
    if (S->modelLog) S->modelLog->push_back(r);
    S->messages.push_back(std::move(r));
}
}  // namespace

void recordError(SysObjAdaptorSFun* S, MessageRecord message) { record(S, Severity::error, std::move(message)); }

void recordWarning(SysObjAdaptorSFun* S, MessageRecord message) { record(S, Severity::warning, std::move(message)); }

const std::vector<RecordedMessage>& messages(const SysObjAdaptorSFun* S) {
    static const std::vector<RecordedMessage> none;
    return S ? S->messages : none;
}

void noteParamField(SysObjAdaptorSFun* S, int index, const std::string& field) {
    if (!S || field.empty() || field == "Parameter " + std::to_string(index)) return;
    S->paramFields.emplace(index, field);
}

std::string paramField(const SysObjAdaptorSFun* S, int index) {
    if (!S) return "";
    const auto found = S->paramFields.find(index);
    return found == S->paramFields.end() ? "" : found->second;
}

namespace detail {
void hostError(SysObjAdaptorSFun* S, const std::string& name, std::vector<std::string> args, std::string text) {
    recordError(S, MessageRecord{"host:system:" + name, std::move(args), std::move(text)});
}
}  // namespace detail

}  // namespace sysobj::host

namespace sysobj {

const char* bsGetErrorStatus(SysObjAdaptorSFun* S) { return S && S->hasError ? S->errorText.c_str() : nullptr; }

}  // namespace sysobj
