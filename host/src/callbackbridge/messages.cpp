#include "hostutil/memory_shortfall.h"
#include "internal.h"

namespace sysobj::host {

namespace {
// The name a message gives dialog parameter `index` as one of its
// arguments ("Parameter 9 (Accumulator word length)"), or "".
std::string namedParameterArg(const MessageRecord& message, int index) {
    const std::string number = "Parameter " + std::to_string(index) + " (";
    for (const std::string& a : message.args)
        if (a.rfind(number, 0) == 0 && a.back() == ')') return a;
    return "";
}

void renameField(RecordedMessage& r, const std::string& from, const std::string& to) {
    if (r.message.text.rfind(from, 0) == 0) r.message.text = to + r.message.text.substr(from.size());
    for (std::string& a : r.message.args)
        if (a == from) a = to;
}

// An error after a class refusal is dropped; a name it gives the refused
// parameter replaces a provisional one.
void nameClassRefusal(SysObjAdaptorSFun* S, const MessageRecord& dropped) {
    SysObjAdaptorSFun::ClassRefusal& c = S->classRefusal;
    if (!c.provisional) return;
    const std::string named = namedParameterArg(dropped, c.index);
    if (named.empty()) return;
    renameField(S->messages[c.at], c.field, named);
    if (S->modelLog && c.logAt < S->modelLog->size()) renameField((*S->modelLog)[c.logAt], c.field, named);
    S->errorText = S->messages[c.at].message.text;
    c.field = named;
    c.provisional = false;
}

// The block's end (its mdlTerminate, a sink's file at the run's end) is a
// stage of its own: what it cannot do there is a refusal of its own, also
// after an error of the run.
bool ending(const std::string& callback) { return callback == "mdlTerminate" || callback == "run end"; }

// One refusal, one record: while the block has an error pending from the
// same stage (a check or an allocation refused it, in this callback or an
// earlier one before the host stopped), a later error is not recorded.
bool refusalPending(const SysObjAdaptorSFun* S) {
    if (!S->hasError) return false;
    const bool end = ending(S->currentCallback);
    for (const RecordedMessage& m : S->messages)
        if (m.severity == Severity::error && ending(m.callback) == end) return true;
    return false;
}

void record(SysObjAdaptorSFun* S, Severity severity, MessageRecord message) {
    if (!S) return;
    if (severity == Severity::error && S->classRefusal.active) {
        nameClassRefusal(S, message);
        return;
    }
    if (severity == Severity::error && refusalPending(S)) return;
    RecordedMessage r{severity, std::move(message), S->name, S->currentCallback, hostutil::memoryShortfalls()};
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

void recordClassRefusal(SysObjAdaptorSFun* S, MessageRecord message, int index, const std::string& field,
                        bool provisional) {
    if (!S || S->hasError) return;
    const std::size_t at = S->messages.size();
    const std::size_t logAt = S->modelLog ? S->modelLog->size() : 0;
    record(S, Severity::error, std::move(message));
    S->classRefusal = {true, index, field, provisional, at, logAt};
}

const std::vector<RecordedMessage>& messages(const SysObjAdaptorSFun* S) {
    static const std::vector<RecordedMessage> none;
    return S ? S->messages : none;
}

MessagePlace firstMessageAfterShortfalls(const SysObjAdaptorSFun* S, std::uint64_t shortfalls) {
    if (!S) return {};
    // Messages are recorded in order, and the count only grows.
    const auto firstAfter = [shortfalls](const std::vector<RecordedMessage>& messages) {
        std::size_t k = messages.size();
        while (k > 0 && messages[k - 1].shortfalls > shortfalls) --k;
        return k;
    };
    return {firstAfter(S->messages), S->modelLog ? firstAfter(*S->modelLog) : 0};
}

void forgetMessagesFrom(SysObjAdaptorSFun* S, MessagePlace place) {
    if (!S) return;
    if (S->messages.size() > place.at) S->messages.resize(place.at);
    if (S->modelLog && S->modelLog->size() > place.logAt) S->modelLog->resize(place.logAt);
    if (S->classRefusal.active && S->classRefusal.at >= place.at) S->classRefusal = {};
    S->hasError = false;
    S->errorText.clear();
    for (const RecordedMessage& m : S->messages)
        if (m.severity == Severity::error) {
            S->hasError = true;
            S->errorText = m.message.text;
            break;
        }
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
