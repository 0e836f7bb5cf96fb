// The catalogue as a whole: identifier counts per namespace, uniqueness, texts.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "messages/messages.h"

using resource_core::catalogue;

TEST(MessageCatalogue, HoldsEveryIdentifierOnceWithItsNamespaceCount) {
    std::map<std::string, int> perNamespace;
    std::set<std::string> seen;
    for (const auto& d : catalogue()) {
        EXPECT_TRUE(seen.insert(d.identifier).second) << d.identifier;
        perNamespace[std::string(d.identifier, d.namespaceLength)]++;
    }
    EXPECT_GE(perNamespace["comm:system"], 284);  // later identifiers are appended
    EXPECT_EQ(perNamespace["dspshared:system"], 55);
    EXPECT_EQ(perNamespace["dsp:system"], 43);
    EXPECT_EQ(perNamespace["dspshared:systemmessagefragment"], 232);
    EXPECT_EQ(perNamespace["velshared:system"], 7);
    EXPECT_GE(perNamespace["host:system"], 28);  // later identifiers are appended
}

TEST(MessageCatalogue, EveryTextIsAPlainSentenceOrFieldName) {
    for (const auto& d : catalogue()) {
        const std::string text = d.text;
        ASSERT_FALSE(text.empty()) << d.identifier;
        EXPECT_TRUE(text[0] == '%' || std::isupper(static_cast<unsigned char>(text[0]))) << d.identifier;
        const bool fragment = std::string(d.identifier).rfind("dspshared:systemmessagefragment:", 0) == 0;
        if (fragment) {
            EXPECT_EQ(d.kinds, resource_core::ArgKinds::NONE) << d.identifier;
            EXPECT_EQ(text.find('%'), std::string::npos) << d.identifier;
        }
    }
}

TEST(MessageCatalogue, PlaceholdersMatchTheArgumentKinds) {
    using K = resource_core::ArgKinds;
    const std::map<K, std::string> expected = {
        {K::NONE, ""},          {K::TEXT, "s"},      {K::TEXT_OPT, "s"},   {K::TEXT_OR_NONE, "s"},
        {K::TEXT2, "ss"},       {K::TEXT_INT, "sd"}, {K::INT, "d"},        {K::INT_OR_NONE, "d"},
        {K::INT2, "dd"},        {K::INT2_OR_NONE, "dd"}, {K::INT3, "ddd"}, {K::INT3_OR_NONE, "ddd"},
    };
    for (const auto& d : catalogue()) {
        std::string found;
        const std::string text = d.text;
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd')) found += text[++i];
        EXPECT_EQ(found, expected.at(d.kinds)) << d.identifier;
    }
}

TEST(MessageCatalogue, FindsEntriesByIdentifier) {
    const auto* d = resource_core::findMessage("comm:system:prodOutModewrong");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kinds, resource_core::ArgKinds::INT);
    EXPECT_EQ(resource_core::findMessage("comm:system:prodOutModeWrong"), nullptr);  // spelling is kept
    EXPECT_EQ(resource_core::findMessage("comm:system"), nullptr);
}
