/*
 * Asks the host function fngentostates for the trellis of a code and rewrites its struct fields as
 * matrix literals. Both arguments arrive as literal text and are parsed into arrays for the call,
 * and the result is cached for the life of the process.
 */
#include "trellis_from_host.h"

#include <map>
#include <sstream>
#include <vector>

#include "hostcall/call_driver.h"
#include "libyx/literal.h"
#include "libyx/yx.h"

namespace hosttrellis {
namespace {

const yxArray_tag* field(const yxArray_tag* s, const char* name) {
    return yxGetFieldByNumber(s, 0, yxGetFieldNumber(s, name));
}

std::string tableLiteral(const yxArray_tag* table, int rows) {
    const std::size_t count = yxGetNumberOfElements(table);
    const std::size_t cols = count / static_cast<std::size_t>(rows);
    std::ostringstream out;
    out << '[';
    for (int r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < cols; ++c) {
            // Elements lie column by column: with 4 rows, row 1 is made of elements 1, 5 and so
            // on.
            out << (c ? " " : "") << yxGetRealElementAsDouble(table, c * static_cast<std::size_t>(rows) + r);
        }
        out << (r + 1 < rows ? "; " : "]");
    }
    return out.str();
}

}  // namespace

TrellisLiterals trellisFromHost(const std::string& constraintLength, const std::string& generators) {
    static std::map<std::string, TrellisLiterals> known;
    // The key is the text itself, so "[7 5]" and "[7, 5]" are cached separately.
    const std::string key = constraintLength + " " + generators;
    if (const auto it = known.find(key); it != known.end()) return it->second;
    const hostcall::ArrayPtr l(yx::parseLiteral(constraintLength));
    const hostcall::ArrayPtr g(yx::parseLiteral(generators));
    const std::vector<hostcall::ArrayPtr> r = hostcall::callFunction("fngentostates", 1, {l.get(), g.get()});
    const yxArray_tag* t = r.at(0).get();
    TrellisLiterals lit;
    // The state count comes first because it is the row count that splits both tables.
    lit.numStates = static_cast<int>(yxGetScalar(field(t, "numStates")));
    lit.outputs = tableLiteral(field(t, "outputs"), lit.numStates);
    lit.nextStates = tableLiteral(field(t, "nextStates"), lit.numStates);
    known[key] = lit;
    return lit;
}

}  // namespace hosttrellis
