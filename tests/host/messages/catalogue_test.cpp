// The catalogue as a whole: every row of the catalogue files present once,
// texts and placeholders (rendering of each entry: render_test.cpp).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "messages/messages.h"

using resource_core::catalogue;

namespace {

// Every row of the catalogue files, as "namespace:name" with its text
// template; a file comm_system.def holds namespace comm:system.
std::map<std::string, std::string> rowsOfTheCatalogueFiles() {
    std::map<std::string, std::string> rows;
    for (const auto& entry : std::filesystem::directory_iterator(CATALOGUE_DIR)) {
        if (entry.path().extension() != ".def") continue;
        std::string ns = entry.path().stem().string();
        // Only the first underscore becomes a colon, so comm_system turns into comm:system. The
        // stem of each .def file must hold one, because the result of find is used directly as an
        // index.
        ns[ns.find('_')] = ':';
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            // Only lines that begin with MSG( in the first column count as rows; an indented row
            // would be skipped like a comment.
            if (line.rfind("MSG(", 0) != 0) continue;
            // The name starts after the four characters of "MSG(" and ends before the first comma.
            const std::string name = line.substr(4, line.find(',') - 4);
            // The text runs from the first quote to the last one on the same line, so a row must
            // not be spread over several lines.
            const std::size_t open = line.find('"'), close = line.rfind('"');
            // emplace refuses a key that is already there, so a name repeated within one namespace
            // fails here and the first text is kept.
            EXPECT_TRUE(rows.emplace(ns + ":" + name, line.substr(open + 1, close - open - 1)).second) << name;
        }
    }
    return rows;
}

}  // namespace

TEST(MessageCatalogue, HoldsEveryRowOfTheCatalogueFilesOnce) {
    const auto rows = rowsOfTheCatalogueFiles();
    std::set<std::string> seen, namespaces;
    for (const auto& d : catalogue()) {
        EXPECT_TRUE(seen.insert(d.identifier).second) << d.identifier;
        EXPECT_TRUE(rows.count(d.identifier)) << d.identifier << " comes from no catalogue row";
        namespaces.insert(std::string(d.identifier, d.namespaceLength));
    }
    // The loop above proves that each entry has a row; this one proves the reverse, that each row
    // can be looked up and has the same text. Together with the check for duplicates, entries and
    // rows then match one to one.
    for (const auto& [id, text] : rows) {
        const auto* d = resource_core::findMessage(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_EQ(std::string(d->text), text) << id;
    }
    // The set is gathered from the entries, so a catalogue file with a new namespace needs a new
    // name in this list.
    EXPECT_EQ(namespaces, (std::set<std::string>{"comm:system", "dsp:system", "dspshared:system",
                                                 "dspshared:systemmessagefragment", "host:system",
                                                 "velshared:system"}));
}

TEST(MessageCatalogue, EveryTextIsAPlainSentenceOrFieldName) {
    for (const auto& d : catalogue()) {
        const std::string text = d.text;
        ASSERT_FALSE(text.empty()) << d.identifier;
        const bool fragment = std::string(d.identifier).rfind("dspshared:systemmessagefragment:", 0) == 0;
        // A field named by a symbol keeps its case: "k, uncoded bits per trellis step".
        const bool symbol = fragment && text.size() > 1 && text[1] == ',';
        // A text may open with a placeholder, whose first letter the argument supplies. isupper is
        // undefined for negative values, hence the cast to unsigned char.
        EXPECT_TRUE(text[0] == '%' || symbol || std::isupper(static_cast<unsigned char>(text[0]))) << d.identifier;
        // Fragments are plain names: they take no arguments and hold no percent sign at all.
        if (fragment) {
            EXPECT_EQ(d.kinds, resource_core::ArgKinds::NONE) << d.identifier;
            EXPECT_EQ(text.find('%'), std::string::npos) << d.identifier;
        }
    }
}

TEST(MessageCatalogue, PlaceholdersMatchTheArgumentKinds) {
    using K = resource_core::ArgKinds;
    // The letters stand for the placeholders in order, so "sd" means a %s followed by a %d. A kind
    // without a row here makes at() throw, so a new kind must be added to this table.
    const std::map<K, std::string> expected = {
        {K::NONE, ""},          {K::TEXT, "s"},      {K::TEXT_OPT, "s"},   {K::TEXT_OR_NONE, "s"},
        {K::TEXT2, "ss"},       {K::TEXT_INT, "sd"}, {K::TEXT_INT2, "sdd"}, {K::TEXT_INT2_TEXT, "sdds"}, {K::INT, "d"},        {K::INT_OR_NONE, "d"},
        {K::INT2, "dd"},        {K::INT2_OR_NONE, "dd"}, {K::INT3, "ddd"}, {K::INT3_OR_NONE, "ddd"},
    };
    for (const auto& d : catalogue()) {
        std::string found;
        const std::string text = d.text;
        // The bound keeps text[i + 1] inside the text. The marks %[ and %] of optional parts are
        // followed by neither s nor d and add nothing to the result.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd')) found += text[++i];
        EXPECT_EQ(found, expected.at(d.kinds)) << d.identifier;
    }
}

TEST(MessageCatalogue, FindsEntriesByIdentifier) {
    const auto* d = resource_core::findMessage("comm:system:prodOutModewrong");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kinds, resource_core::ArgKinds::TEXT_INT);
    EXPECT_EQ(resource_core::findMessage("comm:system:prodOutModeWrong"), nullptr);  // spelling is kept
    EXPECT_EQ(resource_core::findMessage("comm:system"), nullptr);
}
