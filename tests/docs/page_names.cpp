/*
 * Checks that a message calls a dialog parameter by the name the block's documentation page gives
 * it. expectPageNames takes a message's text, parametersNamedIn pulls out each numbered mention
 * with its parenthesised name, pageNames supplies the names from the page's table, and
 * namesAsThePage compares the two. A page is read once per block and kept in a static map for the
 * rest of the run. Disagreements become non-fatal googletest failures, so one call can report
 * several, and it has to be made from within a running test.
 */
#include "page_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

namespace pagenames {
namespace {

// Strips spaces only, not tabs; a cell of nothing but spaces gives "".
std::string trimmedCell(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The page's name of a name cell (see above).
std::string pageNameOf(std::string cell) {
    // The cut at ':' comes first, so a parenthesis in the description after it cannot be taken for
    // the trailing qualifier.
    cell = trimmedCell(cell.substr(0, cell.find(':')));
    if (!cell.empty() && cell.back() == ')') {
        int depth = 0;
        // Walks back to the '(' that matches the last ')', so nested pairs go as a whole: "x
        // (a(b))" gives "x". Without a match the cell stays as it is.
        for (std::size_t i = cell.size(); i-- > 0;) {
            depth += cell[i] == ')' ? 1 : cell[i] == '(' ? -1 : 0;
            if (depth == 0) {
                cell = trimmedCell(cell.substr(0, i));
                break;
            }
        }
    }
    // The three bytes are U+2212 in UTF-8; each turn removes one, so the loop ends.
    for (std::size_t at; (at = cell.find("\xE2\x88\x92")) != std::string::npos;) cell.replace(at, 3, "-");
    return cell;
}

}  // namespace

// Parameter number -> the page's name, from the block's dialog-parameter table.
const std::map<std::size_t, std::string>& pageNames(const std::string& block) {
    static std::map<std::string, std::map<std::size_t, std::string>> pages;
    auto found = pages.find(block);
    if (found != pages.end()) return found->second;
    // The entry is made before reading, so a page that cannot be opened is remembered as an empty
    // table and each lookup in it reports a missing row.
    std::map<std::size_t, std::string>& names = pages[block];
    std::ifstream page(std::string(DOCS_DIR) + "/blocks/" + block + ".md");
    bool inSection = false;
    for (std::string line; std::getline(page, line);) {
        // Any other "## " heading ends the section; a "### " heading does not match and leaves it
        // open.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Dialog parameters";
        if (!inSection || line.rfind("| ", 0) != 0) continue;
        const std::size_t second = line.find('|', 1), third = line.find('|', second + 1);
        if (second == std::string::npos || third == std::string::npos) continue;
        const std::string number = trimmedCell(line.substr(1, second - 1));
        // Drops the header and the dashed separator row, whose first cell is no plain number.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        names[std::stoul(number)] = pageNameOf(line.substr(second + 1, third - second - 1));
    }
    return names;
}

// Whether a message's name of a parameter begins with the page's name (see above).
bool namesAsThePage(const std::string& said, const std::string& page) {
    // A mention without parentheses arrives as "" and fails here.
    if (page.empty() || said.size() < page.size()) return false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto a = static_cast<unsigned char>(said[i]), b = static_cast<unsigned char>(page[i]);
        if (a != b && !(i == 0 && page.size() > 1 && std::tolower(a) == std::tolower(b))) return false;
    }
    // The next character must end the word: "S, number" matches "S", "Size" does not.
    return said.size() == page.size() || !std::isalnum(static_cast<unsigned char>(said[page.size()]));
}

// Every "Parameter N" of a text, with the name in the parentheses that
// follow it ("" when none follow).
std::vector<std::pair<std::size_t, std::string>> parametersNamedIn(const std::string& text) {
    std::vector<std::pair<std::size_t, std::string>> out;
    const std::string word = "Parameter ";
    // Resumes one character on, so a mention nested in another's parentheses is found too.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        std::size_t i = at + word.size(), digits = i;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        if (digits == i) continue;
        std::string name;
        if (text.compare(digits, 2, " (") == 0) {
            int depth = 0;
            // Starts on the '(' itself, so depth is 1 at once and inner pairs such as GF(2^m) stay
            // in the name.
            for (std::size_t j = digits + 1; j < text.size(); ++j) {
                depth += text[j] == '(' ? 1 : text[j] == ')' ? -1 : 0;
                if (depth == 0) {
                    name = text.substr(digits + 2, j - digits - 2);
                    break;
                }
            }
        }
        out.emplace_back(std::stoul(text.substr(i, digits - i)), name);
    }
    return out;
}

// The names a message gives parameters, each compared with the page.
void expectPageNames(const std::string& block, const std::string& text) {
    const std::map<std::size_t, std::string>& names = pageNames(block);
    for (const auto& [index, said] : parametersNamedIn(text)) {
        const auto row = names.find(index);
        if (row == names.end()) {
            ADD_FAILURE() << block << "'s page has no row for parameter " << index << ": " << text;
            continue;
        }
        EXPECT_TRUE(namesAsThePage(said, row->second))
            << block << " parameter " << index << " is named \"" << said << "\", its page says \"" << row->second
            << "\": " << text;
    }
}

}  // namespace pagenames
