// The pieces of the model-file reader: strict JSON, key suggestions and
// model variables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "libyx/nesting.h"
#include "model_file_json.h"
#include "model_file_variables.h"
#include "sim/errors.h"
#include "sim/nearest_names.h"

namespace {
long allocations = 0;  // made through operator new by this program
}  // namespace

// Counted, for the test that takes a document apart without memory.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

std::string jsonError(const std::string& text) {
    try {
        sim::detail::parseStrictJson(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

std::string defineError(sim::detail::ModelVariables& v, const std::string& name, const std::string& text) {
    try {
        v.define(name, text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::vector<double> values(const yxArray_tag* a) {
    std::vector<double> out;
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) out.push_back(yxGetRealElementAsDouble(a, i));
    return out;
}

TEST(StrictJson, KeepsTheOrderOfTheFile) {
    const auto doc = sim::detail::parseStrictJson(R"({"z": 1, "a": [{"y": 2, "b": 3}], "m": null})");
    std::string keys;
    for (const auto& item : doc.items()) keys += item.key();
    EXPECT_EQ(keys, "zam");
    EXPECT_EQ(doc["a"][0].begin().key(), "y");
}

TEST(StrictJson, RefusesDuplicatesAndPlacesErrors) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"a\": [{\"k\": 1,\n   \"k\": 2}]}", "line 2, column 6: the key 'k' appears twice in one object"},
        {"{\"a\": 1, \"b\": {\"a\": 2}}", ""},  // the same key in two objects is fine
        {"{\n\"x\": -1e400}", ""},  // a model file reads its numbers from their texts
        {"{\"x\": [1e400, 2.e5]}", "line 1, column 17: syntax error while parsing value - invalid number; expected digit after '.'"},
        {"{\"x\": 1,}", "line 1, column 9: syntax error while parsing object key"},
        {"", "line 1, column 1: syntax error while parsing value"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonError(c.text).rfind(c.error, 0), 0u) << jsonError(c.text);
}

// Values nest at most yx::kMaxNesting levels (the document is level 1): one
// more is refused where it opens, before it is built, with the way to it;
// a text that nests far deeper costs no more (nothing recurses into it).
TEST(StrictJson, RefusesValuesNestedTooDeeply) {
    const int limit = yx::kMaxNesting;
    const auto arrays = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(sim::detail::parseStrictJson(arrays(limit)).is_array());
    EXPECT_EQ(jsonError(arrays(limit + 1)), "line 1, column " + std::to_string(limit + 1) + ": " + yx::kNestedTooDeeply);
    EXPECT_EQ(jsonError(arrays(1000000)), "line 1, column " + std::to_string(limit + 1) + ": " + yx::kNestedTooDeeply);
    // Objects count as arrays do; the way names the keys and entries, and
    // the "name" of each object entered as far as it was read.
    std::string objects = "{\"blocks\": [{\"name\": \"b\", \"x\": [\n";
    const int opened = 4;  // the document, blocks, the block, x
    for (int k = opened; k < limit; ++k) objects += "{\"k\": ";
    const std::string tooDeep = objects + "[]";
    objects += "1" + std::string(limit - opened, '}');
    EXPECT_EQ(jsonError(objects + "]}]}"), "");
    try {
        sim::detail::parseStrictJson(tooDeep);
        ADD_FAILURE() << "accepted";
    } catch (const sim::detail::JsonTooDeep& e) {
        const std::string place = "line 2, column " + std::to_string(6 * (limit - opened) + 1);
        EXPECT_EQ(e.place(), place);
        EXPECT_EQ(std::string(e.what()), place + ": " + yx::kNestedTooDeeply);
        ASSERT_EQ(e.path().size(), static_cast<std::size_t>(limit));
        EXPECT_EQ(e.path()[0].key, "blocks");
        EXPECT_TRUE(e.path()[1].inArray);
        EXPECT_EQ(e.path()[1].index, 0u);
        EXPECT_EQ(e.path()[1].name, "b");
        EXPECT_EQ(e.path()[2].key, "x");
        EXPECT_TRUE(e.path()[3].inArray);
        EXPECT_EQ(e.path()[limit - 1].key, "k");
    }
}

// The parser would take a NUL byte for the end of the text: it is refused
// where it stands, also after a whole value.
TEST(StrictJson, RefusesANulByteWhereItStands) {
    using namespace std::string_literals;
    EXPECT_EQ(jsonError("{\"a\": 1}\0{\"b\": 2}"s), "line 1, column 9: a NUL byte (\\0), which JSON does not allow");
    EXPECT_EQ(jsonError("{\"a\":\n \"x\0y\"}"s), "line 2, column 4: a NUL byte (\\0), which JSON does not allow");
    // Written \u0000 in a string, it is a character of the string; a message
    // that quotes it shows \0.
    EXPECT_EQ(sim::detail::parseStrictJson(R"({"a\u0000b": 1})").begin().key(), "a\0b"s);
    EXPECT_EQ(jsonError(R"({"a\u0000b": 1, "a\u0000b": 2})"), "line 1, column 26: the key 'a\\0b' appears twice in one object");
}

// The token the library read last ends at the first byte of a character it
// cannot take: the message quotes that character whole (a stray byte of no
// character alone).
TEST(StrictJson, TheTokenReadLastEndsWithAWholeCharacter) {
    const struct {
        const char* text;
        const char* lastRead;
    } rows[] = {
        {"{\"blocks\": [\xc3\xa4]}", "; last read: '\"blocks\": [\xc3\xa4'"},
        {"{\"a\": 1 \xe2\x82\xac}", "; last read: '1 \xe2\x82\xac'"},
        {"{\"a\": \xe2\x80\xae}", "; last read: '\"a\": \\u202e'"},
        {"{\"a\": \xff}", "; last read: '\"a\": \\xff'"},
    };
    for (const auto& row : rows) {
        const std::string error = jsonError(row.text);
        EXPECT_NE(error.find(row.lastRead), std::string::npos) << error;
    }
}

// Every number's text, in the order of the text, by its node: the document
// holds a zero for one beyond a double's range.
TEST(StrictJson, GivesTheTextOfEveryNumber) {
    std::vector<std::string> texts;
    const auto doc = sim::detail::parseStrictJson(
        R"({"a": [-0, 1e400, 0.1, "2.5 -3", 12345678901234567890123], "b": {"c": -1E-400, "d\"7": 18446744073709551615},
            "e": -)" + std::string(400, '9') + "}",
        &texts);
    const std::vector<std::string> expected{"-0", "1e400", "0.1", "12345678901234567890123", "-1E-400",
                                            "18446744073709551615", "-" + std::string(400, '9')};
    EXPECT_EQ(texts, expected);
    const auto byNode = sim::detail::numberTextsByNode(doc, texts);
    EXPECT_EQ(byNode.at(&doc["a"][1]), "1e400");
    EXPECT_EQ(doc["a"][1].get<double>(), 0.0);
    EXPECT_EQ(byNode.at(&doc["a"][0]), "-0");
    EXPECT_EQ(byNode.at(&doc["b"]["d\"7"]), "18446744073709551615");
    EXPECT_EQ(byNode.at(&doc["e"]), "-" + std::string(400, '9'));
    EXPECT_EQ(byNode.size(), expected.size());
}

// A document's destructor takes memory for a non-empty array or object (and
// may not throw): releaseJson takes it apart, nested as it may be, without
// any, and leaves it null.
TEST(StrictJson, ADocumentIsTakenApartWithoutMemory) {
    std::string text = R"({"blocks": [)";
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? ", " : "") + R"({"name": "a block of a name longer than a short string", "k": [)" +
                std::to_string(i) + R"(, {"v": [[1, 2], {}, []], "w": "x"}]})";
    text += R"(], "deep": )" + std::string(yx::kMaxNesting - 1, '[') + "1" + std::string(yx::kMaxNesting - 1, ']') + "}";
    sim::detail::Json doc = sim::detail::parseStrictJson(text);
    {
        sim::detail::Json other = sim::detail::parseStrictJson(text);
        const long before = allocations;
        other = nullptr;  // destroys what it held
        EXPECT_GT(allocations, before) << "the destructor took no memory: this test shows nothing";
    }
    const long before = allocations;
    sim::detail::releaseJson(doc);
    EXPECT_EQ(allocations, before);
    EXPECT_TRUE(doc.is_null());
}

TEST(NearestKey, SuggestsTheCloseOnes) {
    const std::vector<std::string> known{"steps", "stopTime", "parameters", "frameSize", "sampleTime"};
    EXPECT_EQ(sim::didYouMean("paramters", known, 1), "did you mean 'parameters'?");
    EXPECT_EQ(sim::didYouMean("FRAMESIZE", known, 1), "did you mean 'frameSize'?");
    EXPECT_EQ(sim::didYouMean("stpes", known, 1), "did you mean 'steps'?");
    EXPECT_EQ(sim::didYouMean("stoptime", known, 1), "did you mean 'stopTime'?");
    EXPECT_EQ(sim::didYouMean("colour", known, 1), "");
    EXPECT_EQ(sim::didYouMean("stepz", {"steps", "step", "stops"}, 3), "did you mean 'steps', 'step' or 'stops'?");
}

TEST(ModelVariables, LiteralsCallsAndFields) {
    sim::detail::ModelVariables v;
    v.define("a", "[1 2; 3 4]");
    v.define("t", "fngentostates(3, [7 5])");
    v.define("ns", " t.nextStates ");
    v.define("dec", "fnfrombase8(t.outputs)");           // a field as an argument
    v.define("oct", "fntobase8([8, 9])");                 // a comma inside brackets
    v.define("text", "fnisbase8('1,2')");                 // and inside quotes: one char argument
    EXPECT_EQ(values(v.resolve("a").get()), (std::vector<double>{1, 3, 2, 4}));
    EXPECT_EQ(values(v.resolve("ns").get()), (std::vector<double>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(values(v.resolve("t.numStates").get()), (std::vector<double>{4}));
    EXPECT_EQ(values(v.resolve("dec").get()), (std::vector<double>{0, 3, 2, 1, 3, 0, 1, 2}));
    EXPECT_EQ(values(v.resolve("oct").get()), (std::vector<double>{10, 11}));
    EXPECT_EQ(values(v.resolve("text").get()), (std::vector<double>{0}));
    EXPECT_EQ(values(v.resolve("Inf").get()), (std::vector<double>{HUGE_VAL}));
    EXPECT_EQ(yxGetClassId(v.resolve("int8([1 2])").get()), yxINT8_CLASS);
}

TEST(ModelVariables, ErrorsNameWhatIsMissing) {
    sim::detail::ModelVariables v;
    v.define("t", "fngentostates(3, [7 5])");
    EXPECT_EQ(defineError(v, "t", "1"), "the variable 't' is defined twice");
    EXPECT_EQ(defineError(v, "2x", "1"), "'2x' is not a variable name (letters, digits and '_')");
    EXPECT_EQ(defineError(v, "u", "t.nextStates.x"), "'t.nextStates' is not a struct, so it has no field 'x'");
    EXPECT_EQ(defineError(v, "u", "fngentostates(3, q)"),
              "fngentostates argument 2: there is no variable named 'q' (did you mean 't'?)");
    EXPECT_EQ(defineError(v, "u", "fngentostates(3)"),
              "fngentostates failed: comm:fngentostates:InvalidNumOfInpArgs: Invalid number of input arguments. "
              "fngentostates expects two or three input arguments.");
    EXPECT_EQ(defineError(v, "u", "nosuchfunction(1)").find("no deliverable named 'nosuchfunction'"), 0u);
    try {
        v.define("u", "fngentostate(3, [7 5])");
        ADD_FAILURE() << "a misspelt function was called";
    } catch (const sim::PluginNotFound& e) {  // for the nearest names and how to build it
        EXPECT_EQ(e.deliverable(), "fngentostate");
        EXPECT_EQ(e.kind(), sim::DeliverableKind::function);
    }
    EXPECT_NE(defineError(v, "u", "[1 2"), "");  // the literal parser's own message
}

}  // namespace
