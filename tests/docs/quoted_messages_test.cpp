// Every message a page quotes is one the program prints. Pages quote a
// message's text in double quotes in the paragraph (or table row) that names
// its identifier ("comm:system:puncVecWrongLen ... "Parameter 8 (Puncture
// vector) must have one element per parity symbol: ...""). Each such quote
// that reads as a message (it begins with a capital letter and has more than
// two words, and is not introduced as the values shown beside the text) is
// compared with the catalogue texts of the identifiers of its paragraph, the
// program's own texts with their placeholders: the quote must be a part of a
// text the program renders, "..." standing for what the quote leaves out. A
// placeholder %d stands for a number; a placeholder %s for a name, number or
// phrase without a rule of its own, ending where the text after it in the
// catalogue begins. A quote that
// begins with "Parameter N (" is checked wherever it stands, against every
// catalogue text, and the parameters it names are compared with the page's
// table (page_names.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "page_names.h"

namespace {

namespace fs = std::filesystem;

// One element of a catalogue text: a literal character, or a placeholder.
struct TemplateItem {
    enum Kind { literal, number, text } kind;
    char c = 0;
};
using Template = std::vector<TemplateItem>;

// The catalogue text as items, each optional part %[ ... %] kept or left out
// as `keep` says (bit i for the i-th part).
Template templateOf(const std::string& text, unsigned keep) {
    Template out;
    int part = -1;
    bool dropping = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            const char c = text[++i];
            if (c == '[') {
                ++part;
                dropping = ((keep >> part) & 1u) == 0;
            } else if (c == ']') {
                dropping = false;
            } else if (!dropping) {
                if (c == 'd') out.push_back({TemplateItem::number});
                else if (c == 's') out.push_back({TemplateItem::text});
                else out.push_back({TemplateItem::literal, c});
            }
            continue;
        }
        if (!dropping) out.push_back({TemplateItem::literal, text[i]});
    }
    return out;
}

int optionalParts(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("%["); at != std::string::npos; at = text.find("%[", at + 2)) ++n;
    return n;
}

// What a %s may stand for: a name, a number, a type or a short phrase, never
// a rule of its own ("... must ...").
bool isArgumentText(const std::string& text) { return text.find(" must ") == std::string::npos; }

// Whether `piece`, read from position `q`, follows the template from item
// `t` on until the piece ends: literal items match literally, %d takes the
// digits (and sign) that stand there, %s takes the text up to where the
// literal text after it begins (its first 12 characters, or as much of them
// as the piece still holds). A piece that lies within one placeholder follows
// only when it stands beside "..." (`elided`).
bool followsFrom(const std::string& piece, std::size_t q, const Template& tmpl, std::size_t t, bool elided) {
    bool literalMatched = elided;  // a piece beside "..." may lie within a placeholder
    while (q < piece.size()) {
        if (t == tmpl.size()) return false;
        const TemplateItem& item = tmpl[t];
        if (item.kind == TemplateItem::literal) {
            if (piece[q] != item.c) return false;
            ++q, ++t;
            literalMatched = true;
        } else if (item.kind == TemplateItem::number) {
            const std::size_t start = q;
            if (piece[q] == '-') ++q;
            while (q < piece.size() && std::isdigit(static_cast<unsigned char>(piece[q]))) ++q;
            if (q == start) return false;
            ++t;
        } else {
            std::string next;
            for (std::size_t k = t + 1; k < tmpl.size() && tmpl[k].kind == TemplateItem::literal && next.size() < 12; ++k)
                next += tmpl[k].c;
            ++t;
            // The first place where the text after the placeholder begins, or
            // a tail of the piece that begins it; nothing literal after it: the
            // rest of the piece.
            std::size_t end = next.empty() ? piece.size() : q;
            while (end < piece.size() && piece.compare(end, next.size(), next) != 0 &&
                   next.compare(0, piece.size() - end, piece, end, piece.size() - end) != 0)
                ++end;
            if (!isArgumentText(piece.substr(q, end - q))) return false;
            if (end == piece.size()) return literalMatched;  // the piece ends within the placeholder
            q = end;
        }
    }
    return true;
}

// Whether the piece is a part of some rendering of the catalogue text.
bool isPartOf(const std::string& piece, const std::string& text, bool elided = false) {
    const int parts = optionalParts(text);
    for (unsigned keep = 0; keep < (1u << parts); ++keep) {
        const Template tmpl = templateOf(text, keep);
        for (std::size_t t = 0; t < tmpl.size(); ++t) {
            const bool startsHere = tmpl[t].kind != TemplateItem::literal || tmpl[t].c == piece[0];
            if (startsHere && followsFrom(piece, 0, tmpl, t, elided)) return true;
        }
    }
    return false;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The quote as the program would print it: the page's minus sign is '-',
// its ellipsis "...", and a quote split over lines reads with single spaces.
std::string plainText(std::string s) {
    s = replaceAll(s, "\xE2\x88\x92", "-");
    s = replaceAll(s, "\xE2\x80\xA6", "...");
    s = replaceAll(s, "`", "");
    std::string out;
    for (char c : s) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::vector<std::string> piecesOf(const std::string& quote) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at = quote.find("..."); from <= quote.size(); at = quote.find("...", from)) {
        std::string piece = quote.substr(from, at == std::string::npos ? std::string::npos : at - from);
        const auto b = piece.find_first_not_of(' ');
        if (b != std::string::npos) pieces.push_back(piece.substr(b, piece.find_last_not_of(' ') - b + 1));
        if (at == std::string::npos) break;
        from = at + 3;
    }
    return pieces;
}

// Paragraphs of a page, code blocks left out; a table row is a paragraph of
// its own, the lines of a paragraph joined by spaces.
std::vector<std::string> paragraphsOf(const fs::path& page) {
    std::ifstream in(page);
    std::vector<std::string> paragraphs;
    std::string current, line;
    bool inCode = false;
    const auto flush = [&] {
        if (!current.empty()) paragraphs.push_back(current);
        current.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            inCode = !inCode;
            flush();
            continue;
        }
        if (inCode) continue;
        if (line.empty() || line.rfind("|", 0) == 0 || line.rfind("#", 0) == 0) {
            flush();
            if (!line.empty()) paragraphs.push_back(line);
            continue;
        }
        current += (current.empty() ? "" : " ") + line;
    }
    flush();
    return paragraphs;
}

bool namesAParameter(const std::string& quote) {
    std::size_t i = std::string("Parameter ").size();
    if (quote.rfind("Parameter ", 0) != 0 || i >= quote.size() || !std::isdigit(static_cast<unsigned char>(quote[i])))
        return false;
    while (i < quote.size() && std::isdigit(static_cast<unsigned char>(quote[i]))) ++i;
    return quote.compare(i, 2, " (") == 0;
}

// A sentence of a message, or a part of one, rather than a name: it begins
// with a capital letter, has more than two words, and ends a sentence, leaves
// something out or names a parameter.
bool readsAsAMessage(const std::string& quote) {
    if (quote.empty() || !std::isupper(static_cast<unsigned char>(quote[0]))) return false;
    if (std::count(quote.begin(), quote.end(), ' ') < 2) return false;
    return quote.back() == '.' || quote.find("...") != std::string::npos || namesAParameter(quote);
}

// The identifiers a paragraph names ("comm:system:puncVecWrongLen"), with
// where each ends.
std::vector<std::pair<std::string, std::size_t>> identifiersIn(const std::string& paragraph) {
    static const std::set<std::string> namespaces = {"comm", "dsp", "dspshared", "velshared", "host"};
    std::vector<std::pair<std::string, std::size_t>> ids;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = paragraph.find(":system:"); at != std::string::npos;
         at = paragraph.find(":system:", at + 1)) {
        std::size_t begin = at, end = at + 8;
        while (begin > 0 && word(paragraph[begin - 1])) --begin;
        while (end < paragraph.size() && word(paragraph[end])) ++end;
        if (namespaces.count(paragraph.substr(begin, at - begin)) && end > at + 8)
            ids.emplace_back(paragraph.substr(begin, end - begin), end);
    }
    return ids;
}

// Whether the words since the last identifier before the quote introduce
// it as the values shown beside a text ("whose values give both sizes
// ("Tx input 0 is [4x1], ...")").
bool introducedAsValues(const std::string& paragraph, std::size_t quoteAt,
                        const std::vector<std::pair<std::string, std::size_t>>& ids) {
    std::size_t from = 0;
    for (const auto& id : ids)
        if (id.second <= quoteAt) from = id.second;
    return paragraph.substr(from, quoteAt - from).find("values") != std::string::npos;
}

struct QuotedPage {
    fs::path path;
    std::string block;  // "" for a page that is not a block's
};

std::vector<QuotedPage> pagesWithQuotes() {
    std::vector<QuotedPage> pages;
    for (const auto& entry : fs::recursive_directory_iterator(DOCS_DIR)) {
        if (entry.path().extension() != ".md") continue;
        const bool isBlock = entry.path().parent_path().filename() == "blocks";
        pages.push_back({entry.path(), isBlock ? entry.path().stem().string() : ""});
    }
    return pages;
}

TEST(QuotedMessages, EveryMessageAPageQuotesIsOneTheProgramPrints) {
    int checked = 0;
    for (const QuotedPage& page : pagesWithQuotes()) {
        for (const std::string& paragraph : paragraphsOf(page.path)) {
            const auto ids = identifiersIn(paragraph);
            for (std::size_t open = paragraph.find('"'); open != std::string::npos;
                 open = paragraph.find('"', open + 1)) {
                const std::size_t close = paragraph.find('"', open + 1);
                if (close == std::string::npos) break;
                const std::size_t at = open;
                open = close;
                const std::string quote = plainText(paragraph.substr(at + 1, close - at - 1));
                if (!readsAsAMessage(quote) || (ids.empty() && !namesAParameter(quote))) continue;
                if (introducedAsValues(paragraph, at, ids)) continue;
                std::vector<std::string> texts;
                if (ids.empty()) {
                    for (const auto& d : resource_core::catalogue()) texts.emplace_back(d.text);
                } else {
                    for (const auto& id : ids)
                        if (const auto* d = resource_core::findMessage(id.first)) texts.emplace_back(d->text);
                }
                if (texts.empty()) continue;  // identifiers of texts the host writes itself
                ++checked;
                const std::vector<std::string> pieces = piecesOf(quote);
                const bool elided = quote.find("...") != std::string::npos;
                for (const std::string& piece : pieces) {
                    bool found = false;
                    for (const std::string& text : texts) found = found || isPartOf(piece, text, elided);
                    EXPECT_TRUE(found) << page.path.filename().string() << " quotes \"" << piece
                                       << "\", which no message of its paragraph prints:\n  " << paragraph;
                }
                // A name left out ("Parameter 5 (...)") is not compared.
                if (!page.block.empty() && quote.find("(...)") == std::string::npos)
                    pagenames::expectPageNames(page.block, quote);
            }
        }
    }
    EXPECT_GT(checked, 20);  // the pages quote messages, and the test finds them
}

// The comparison itself, on texts of the catalogue.
TEST(QuotedMessages, AQuoteMustFollowTheCatalogueText) {
    const std::string wrongLength = "%s must have one element per parity symbol: an element count of N - K = %d, not %d.";
    EXPECT_TRUE(isPartOf("Parameter 8 (Puncture vector) must have one element per parity symbol: an element count "
                         "of N - K = 4, not 3.",
                         wrongLength));
    EXPECT_TRUE(isPartOf("an element count of N - K = 4", wrongLength));
    EXPECT_FALSE(isPartOf("Parameter 8 (Puncture vector)", wrongLength));  // within a placeholder
    EXPECT_TRUE(isPartOf("Parameter 8 (", wrongLength, true));                // beside "..."
    EXPECT_FALSE(isPartOf("Parameter 8 (Puncture vector) must have one element per parity symbol, N - K = 4 "
                          "elements, not 3.",
                          wrongLength));
    EXPECT_FALSE(isPartOf("an element count of N - K = four", wrongLength));
    // A placeholder does not stand for a rule of its own.
    EXPECT_FALSE(isPartOf("Parameter 8 (Puncture vector) must have one element per parity symbol, N - K = 4 "
                          "elements, not 3.",
                          "%s must not puncture more than 2t = %d parity symbols, not %d."));
    const std::string optional = "The tables are too large.%[ Here %s is too large.%] Reduce them.";
    EXPECT_TRUE(isPartOf("Here Parameter 2 (S) is too large.", optional));
    EXPECT_TRUE(isPartOf("The tables are too large. Reduce them.", optional));
    EXPECT_FALSE(isPartOf("The tables are large.", optional));
}

}  // namespace
