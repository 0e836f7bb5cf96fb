/*
 * Sorts a subcommand's arguments into valued options, flags and operands, by the names the
 * subcommand says it knows, and reads counts from option values. A usage mistake is not thrown:
 * the first one is kept in the error text and parsing goes on, so callers must check it before
 * they use the rest.
 */
#include "options.h"

#include "libyx/shown_text.h"

namespace cli {

std::optional<std::string> ParsedArgs::value(const std::string& option) const {
    const auto it = values.find(option);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

ParsedArgs parseArgs(const std::vector<std::string>& args, const OptionSpec& known) {
    ParsedArgs p;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A single dash does not make an option, apart from "-h": "-3", "-" and also "-x" become
        // operands.
        if (optionsEnded || a.size() < 2 || a.rfind("--", 0) != 0) {
            if (!optionsEnded && a == "-h") p.help = true;
            else p.operands.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help") {
            p.help = true;
            continue;
        }
        const auto eq = a.find('=');
        const std::string name = a.substr(0, eq);
        if (known.withValue.count(name)) {
            if (eq != std::string::npos) {
                // The last one given wins: "--steps 5 --steps=7" keeps "7". "--steps=" stores an
                // empty value and is no error here.
                p.values[name] = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                // Takes the next argument whatever it looks like: "--steps --quiet" gives the
                // value "--quiet" and sets no flag.
                p.values[name] = args[++i];
            } else if (p.error.empty()) {
                p.error = name + " needs a value";
            }
        } else if (known.flags.count(name) && eq == std::string::npos) {
            p.flags.insert(name);
        } else if (p.error.empty()) {
            p.error = known.flags.count(name) ? name + " takes no value" : "unknown option " + yx::quoted(name);
        }
    }
    return p;
}

std::optional<long long> parseCount(const std::string& text, long long lo, long long hi) {
    // At most 18 digits always fit a long long, so stoll cannot throw. Signs and spaces are
    // refused, and leading zeros count towards the 18.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const long long v = std::stoll(text);
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace cli
