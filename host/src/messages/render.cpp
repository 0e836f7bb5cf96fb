/*
 * Fills a template's %s and %d markers from the arguments in order, and drops a %[ ... %] part
 * when an argument inside it is missing or empty.
 */
#include "messages/BaseMsgID.h"

namespace resource_core {

std::string renderMessage(std::string_view tmpl, const std::vector<MsgArg>& args) {
    std::string out;
    std::string optional;       // the optional part being built
    bool inOptional = false;
    bool optionalComplete = true;
    std::size_t next = 0;       // the next argument to fill in
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        std::string& dst = inOptional ? optional : out;
        // A percent sign at the very end has no marker after it and is copied as it stands.
        if (tmpl[i] != '%' || i + 1 == tmpl.size()) {
            dst += tmpl[i];
            continue;
        }
        const char c = tmpl[++i];
        if (c == 's' || c == 'd') {
            if (next < args.size()) {
                const std::string value = argumentText(args[next]);
                if (value.empty()) optionalComplete = false;
                dst += value;
            } else {
                optionalComplete = false;
            }
            // The position advances even when the argument is missing or its optional part is
            // later dropped, so later markers keep their own arguments.
            ++next;
        } else if (c == '[' && !inOptional) {
            inOptional = true;
            optionalComplete = true;
            optional.clear();
        } else if (c == ']' && inOptional) {
            inOptional = false;
            if (optionalComplete) out += optional;
        } else if (c == '%') {
            dst += '%';
        } else {
            dst += '%';
            dst += c;
        }
    }
    // An optional part left open ends with the template.
    if (inOptional && optionalComplete) out += optional;
    return out;
}

}  // namespace resource_core
