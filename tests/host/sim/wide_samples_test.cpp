// Samples of fixed-point types wider than a double (64-bit integers and
// fixed point of more than 53 bits): what a sink prints reads back exactly,
// in a source's "values" and from a file a sink wrote, and a number such a
// type cannot hold is refused by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "callbackbridge/host_services.h"
#include "sim/model_file.h"

namespace {

using I128 = __int128;
using U128 = unsigned __int128;
namespace host = sysobj::host;

struct WideFormat {
    bool isSigned;
    int wordLength;
    int fractionLength;
};

int wideTypeId(const WideFormat& f) { return host::registerFixptType(f.isSigned, f.wordLength, f.fractionLength); }

// The element of the format whose stored integer is v, as the host holds it
// (two's complement, little-endian, sign-extended through its container).
std::vector<unsigned char> wideElement(const WideFormat& f, I128 v) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(host::fixptContainerSize(f.wordLength)));
    std::memcpy(bytes.data(), &v, bytes.size());
    return bytes;
}

// The extremes of the format, as bit patterns (ufix128's largest is all ones).
I128 wideMin(const WideFormat& f) {
    return f.isSigned ? static_cast<I128>(~U128{0} << (f.wordLength - 1)) : 0;
}
I128 wideMax(const WideFormat& f) {
    const U128 top = U128{1} << (f.wordLength - 1);
    return static_cast<I128>(f.isSigned ? top - 1 : top - 1 + top);
}

// A stored integer of the format (a bit pattern, as wideMax): its extremes,
// values about 2^52 and 2^53 (where a double's step passes the type's),
// powers of two, or any.
I128 drawWideStored(const WideFormat& f, std::mt19937_64& rng) {
    const I128 sign = f.isSigned && rng() % 2 ? -1 : 1;
    const int magnitudeBits = f.isSigned ? f.wordLength - 1 : f.wordLength;  // either sign holds less than 2^this
    switch (rng() % 6) {
        case 0: return rng() % 2 ? wideMin(f) : wideMax(f);
        case 1: {
            I128 v = (I128{1} << (52 + rng() % 2)) + static_cast<I128>(rng() % 7) - 3;
            if (magnitudeBits < 54 && v >= (I128{1} << magnitudeBits)) v = (I128{1} << magnitudeBits) - 1;
            return sign * v;
        }
        case 2: return sign * static_cast<I128>(U128{1} << (rng() % static_cast<unsigned>(magnitudeBits)));
        default: {
            const U128 bits = (static_cast<U128>(rng()) << 64) | rng();
            const int keep = 1 + static_cast<int>(rng() % static_cast<unsigned>(magnitudeBits));
            return sign * static_cast<I128>(bits >> (128 - keep));
        }
    }
}

WideFormat drawWideFormat(std::mt19937_64& rng) {
    WideFormat f{rng() % 2 == 0, 54 + static_cast<int>(rng() % 75), 0};
    switch (rng() % 4) {
        case 0: f.wordLength = 64; break;                                             // 64-bit integers, En10, En60 ...
        case 1: f.fractionLength = static_cast<int>(rng() % 2049) - 1024; break;      // anywhere
        default: f.fractionLength = static_cast<int>(rng() % 161) - 40; break;
    }
    if (f.wordLength == 64 && rng() % 2) f.fractionLength = rng() % 2 ? 0 : 60;
    return f;
}

std::string wideFormatName(const WideFormat& f) {
    return std::string(f.isSigned ? "s" : "u") + "fix" + std::to_string(f.wordLength) + " fraction length " +
           std::to_string(f.fractionLength);
}

// Each printed value, of any format wider than a double, reads back to the
// same stored integer; the double's shortest digits stay wherever they read
// back so.
TEST(WideSamples, PrintedValuesReadBackExactly) {
    const struct {
        WideFormat format;
        I128 stored;
        const char* text;
    } rows[] = {
        {{true, 64, 0}, (I128{1} << 53) + 1, "9007199254740993"},
        {{true, 64, 0}, I128{1} << 62, "4.611686018427387904e+18"},  // not the double's 4.611686018427388e+18
        {{true, 64, 0}, -(I128{1} << 63), "-9.223372036854775808e+18"},
        {{true, 64, 0}, (I128{1} << 63) - 1, "9.223372036854775807e+18"},
        {{true, 64, 0}, 1000000000000000000, "1e+18"},
        {{false, 64, 0}, static_cast<I128>(~std::uint64_t{0}), "1.8446744073709551615e+19"},
        {{true, 64, 10}, (I128{1} << 62) + 1, "4503599627370496.0009765625"},
        {{true, 64, 10}, (I128{1} << 52) + 1, "4398046511104.001"},  // the double's digits read back
        {{true, 64, 10}, 102, "0.099609375"},
        // A double's shortest digits may sit on a half of the type's step,
        // which reads away from zero: 1.801439850948201e+16 at steps of 4.
        {{true, 64, -2}, 4503599627370502, "1.8014398509482008e+16"},
    };
    for (const auto& r : rows) {
        const int type = wideTypeId(r.format);
        const std::vector<unsigned char> element = wideElement(r.format, r.stored);
        EXPECT_EQ(host::elementText(element.data(), type, 0), r.text);
        std::vector<unsigned char> back(element.size(), 0xA5);
        ASSERT_TRUE(host::setFixptElementExactly(back.data(), type, 0, r.text, 0.0)) << r.text;
        EXPECT_EQ(back, element) << r.text;
    }

    std::mt19937_64 rng(139005);
    for (int draw = 0; draw < 3000; ++draw) {
        const WideFormat f = drawWideFormat(rng);
        const I128 stored = drawWideStored(f, rng);
        const int type = wideTypeId(f);
        const std::vector<unsigned char> element = wideElement(f, stored);
        const std::string text = host::elementText(element.data(), type, 0);
        std::vector<unsigned char> back(element.size(), 0xA5);
        ASSERT_TRUE(host::setFixptElementExactly(back.data(), type, 0, text, 0.0)) << "draw " << draw << ", " << wideFormatName(f) << ": " << text;
        EXPECT_EQ(back, element) << "draw " << draw << ", " << wideFormatName(f) << ": " << text;
        EXPECT_LE(text.size(), sim::SourceSpec::kMaxTokenLength) << wideFormatName(f);
    }
}

// The numbers a type holds, rounded to its step (halves away from zero),
// and those it refuses: beyond its range after rounding, infinities, NaN.
TEST(WideSamples, NumbersOutsideTheRangeAreRefused) {
    const WideFormat int64{true, 64, 0}, uint64{false, 64, 0}, en10{true, 64, 10};
    const struct {
        WideFormat format;
        const char* text;
        double value;  // stands where the text is empty or not decimal
        bool held;
        I128 stored;
    } rows[] = {
        {int64, "9223372036854775807", 0, true, (I128{1} << 63) - 1},
        {int64, "9223372036854775807.49", 0, true, (I128{1} << 63) - 1},
        {int64, "9223372036854775807.5", 0, false, 0},
        {int64, "9223372036854775808", 0, false, 0},
        {int64, "-9223372036854775808.5", 0, false, 0},
        {int64, "-9.223372036854775808e+18", 0, true, -(I128{1} << 63)},
        {int64, "-9.223372036854776e+18", 0, false, 0},  // below the range by 192
        {int64, "1e30", 0, false, 0},
        {int64, "", 9223372036854775808.0, false, 0},  // no text: the double, exactly
        {int64, "", -9223372036854775808.0, true, -(I128{1} << 63)},
        {int64, "Inf", HUGE_VAL, false, 0},
        {int64, "NaN", NAN, false, 0},
        {uint64, "-0.49", 0, true, 0},
        {uint64, "-0.5", 0, false, 0},
        {uint64, "", 0.5, true, 1},
        {uint64, "18446744073709551615.4", 0, true, static_cast<I128>(~std::uint64_t{0})},
        {uint64, "18446744073709551615.5", 0, false, 0},
        {en10, "9007199254740991.9990234375", 0, true, (I128{1} << 63) - 1},
        {en10, "9007199254740991.99951171875", 0, false, 0},  // half a step above: away, outside
        {en10, "9007199254740991.99951171874", 0, true, (I128{1} << 63) - 1},
        {en10, "0.1", 0, true, 102},
    };
    for (const auto& r : rows) {
        const int type = wideTypeId(r.format);
        std::vector<unsigned char> element = wideElement(r.format, 77);
        const bool held = host::setFixptElementExactly(element.data(), type, 0, r.text, r.value);
        EXPECT_EQ(held, r.held) << wideFormatName(r.format) << ": '" << r.text << "'";
        EXPECT_EQ(element, wideElement(r.format, r.held ? r.stored : 77)) << wideFormatName(r.format) << ": '" << r.text << "'";
    }
    EXPECT_EQ(host::fixptRangeText(wideTypeId(int64)),
              "from -2^63 to 2^63 - 1 (-9.223372036854775808e+18 to 9.223372036854775807e+18)");
    EXPECT_EQ(host::fixptRangeText(wideTypeId(uint64)), "from 0 to 2^64 - 1 (0 to 1.8446744073709551615e+19)");
    EXPECT_EQ(host::fixptRangeText(wideTypeId(en10)), "from -2^53 to 2^53 - 2^-10 (-9007199254740992 to 9007199254740991.9990234375)");
}

struct WideModelDir {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("corvan_wide_" + std::to_string(::getpid()));
    WideModelDir() { std::filesystem::create_directories(dir); }
    ~WideModelDir() { std::filesystem::remove_all(dir); }
};

std::string wideTypeJson(const WideFormat& f) {
    return std::string("{\"signed\": ") + (f.isSigned ? "true" : "false") + ", \"wordLength\": " +
           std::to_string(f.wordLength) + ", \"fractionLength\": " + std::to_string(f.fractionLength) + "}";
}

// What each named sink printed, after running the model text in dir.
std::vector<std::string> widePrinted(const std::string& modelText, const WideModelDir& d, std::size_t sinks) {
    std::ofstream(d.dir / "m.json") << modelText;
    auto loaded = sim::loadModelFile((d.dir / "m.json").string());
    loaded.run();
    loaded.model->terminate();
    std::vector<std::string> printed;
    for (std::size_t i = 0; i < sinks; ++i) {
        std::ostringstream out;
        loaded.model->block("o" + std::to_string(i)).sinkData().writeText(out);
        printed.push_back(out.str());
    }
    return printed;
}

// Samples beyond 2^53 sent by one model, written to a sink's file, read by
// a source of the same type in another model: each sink prints the text it
// was given, from "values" and from the file alike. Rows by hand, then
// formats and values drawn at random.
TEST(WideSamples, RoundTripThroughASinksFile) {
    struct Row {
        WideFormat format;
        std::string values;  // as a sink prints them
        bool complex = false;
    };
    std::vector<Row> rows = {
        {{true, 64, 0}, "9007199254740993 -9007199254740993 9.223372036854775807e+18 -9.223372036854775808e+18 "
                        "4.611686018427387904e+18 -1e+18 0"},
        {{false, 64, 0}, "1.8446744073709551615e+19 9007199254740993 9.223372036854775808e+18 0"},
        {{true, 64, 10}, "4503599627370496.0009765625 -4503599627370496.0009765625 9007199254740991.9990234375 "
                         "-9007199254740992 0.0009765625"},
        {{false, 64, 60}, "15.999999999999999999132638262011596452794037759304046630859375 "
                          "8.673617379884035e-19 1"},
        {{true, 64, 0}, "9007199254740993+1i -9.223372036854775808e+18-9.223372036854775808e+18i", true},
    };
    std::mt19937_64 rng(139006);
    for (int draw = 0; draw < 24; ++draw) {
        Row row{drawWideFormat(rng), ""};
        const int type = wideTypeId(row.format);
        for (int k = 0; k < 6; ++k) {
            const std::vector<unsigned char> element = wideElement(row.format, drawWideStored(row.format, rng));
            row.values += (k ? " " : "") + host::elementText(element.data(), type, 0);
        }
        rows.push_back(row);
    }
    const auto model = [&](bool fromFiles) {
        std::string blocks, connections;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string n = std::to_string(i);
            const Row& r = rows[i];
            const bool file = fromFiles;  // complex samples too, written re+imi
            const std::size_t count = static_cast<std::size_t>(std::count(r.values.begin(), r.values.end(), ' ')) + 1;
            blocks += "{\"name\": \"s" + n + "\", \"source\": {" +
                      (file ? "\"file\": \"w" + n + ".txt\"" : "\"values\": \"[" + r.values + "]\"") +
                      ", \"frameSize\": " + std::to_string(count) + (r.complex ? ", \"complex\": true" : "") +
                      ", \"dataType\": " + wideTypeJson(r.format) + "}},\n";
            blocks += "{\"name\": \"o" + n + "\", \"sink\": {" + (fromFiles ? "" : "\"file\": \"w" + n + ".txt\", ") +
                      "\"print\": true}},\n";
            connections += std::string(i ? ", " : "") + "{\"from\": \"s" + n + "\", \"to\": \"o" + n + "\"}";
        }
        blocks.resize(blocks.size() - 2);
        return "{\"steps\": 1, \"blocks\": [\n" + blocks + "],\n\"connections\": [" + connections + "]}";
    };
    const WideModelDir d;
    const std::vector<std::string> sent = widePrinted(model(false), d, rows.size());
    const std::vector<std::string> readBack = widePrinted(model(true), d, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(sent[i], rows[i].values + "\n") << wideFormatName(rows[i].format);
        EXPECT_EQ(readBack[i], rows[i].values + "\n") << wideFormatName(rows[i].format);
    }
}

// Every way of writing samples reads them exactly: a JSON number (integer or
// not), a variable defined by a literal and one naming it; the
// data-type override that makes the type double reads doubles, as a model
// written in doubles would, and scaled doubles keep the type.
TEST(WideSamples, JsonNumbersAndVariablesReadExactly) {
    const auto printed = [](int dataTypeOverride) {
        auto loaded = sim::parseModel(R"({"steps": 1, "dataTypeOverride": )" + std::to_string(dataTypeOverride) + R"(,
            "variables": {"v": "[9007199254740993; -9.223372036854775808e+18]", "w": "v"},
            "blocks": [
              {"name": "a", "constant": {"value": 4503599627370496.0009765625, "dataType": {"wordLength": 64, "fractionLength": 10}}},
              {"name": "b", "constant": {"value": 9007199254740993, "dataType": {"wordLength": 64, "fractionLength": 0}}},
              {"name": "c", "source": {"values": "w", "frameSize": 2, "dataType": {"wordLength": 64, "fractionLength": 0}}},
              {"name": "o0", "sink": {}}, {"name": "o1", "sink": {}}, {"name": "o2", "sink": {}}],
            "connections": [{"from": "a", "to": "o0"}, {"from": "b", "to": "o1"}, {"from": "c", "to": "o2"}]})",
                                      "m.json", "");
        loaded.run();
        std::string text;
        for (const char* sink : {"o0", "o1", "o2"}) {
            std::ostringstream out;
            loaded.model->block(sink).sinkData().writeText(out);
            text += out.str();
        }
        return text;
    };
    const std::string exact = "4503599627370496.0009765625\n9007199254740993\n9007199254740993 -9.223372036854775808e+18\n";
    EXPECT_EQ(printed(0), exact);
    EXPECT_EQ(printed(3), exact);
    EXPECT_EQ(printed(1), "4503599627370496\n9007199254740992\n9007199254740992 -9.223372036854776e+18\n");
}

// A number in a file that the source's type cannot hold names the file, the
// line and the number, as a token that is no number does.
TEST(WideSamples, AFileNumberOutsideTheTypeIsRefused) {
    const WideModelDir d;
    std::ofstream(d.dir / "in.txt") << "1 2\n9007199254740993 9223372036854775808\n";
    std::ofstream(d.dir / "m.json") << R"({"steps": 1, "blocks": [
        {"name": "n", "source": {"file": "in.txt", "frameSize": 4, "dataType": {"wordLength": 64, "fractionLength": 0}}},
        {"name": "o", "sink": {}}], "connections": [{"from": "n", "to": "o"}]})";
    const std::string model = (d.dir / "m.json").string(), data = (d.dir / "in.txt").string();
    try {
        sim::loadModelFile(model);
        ADD_FAILURE() << "not refused";
    } catch (const sim::ModelFileError& e) {
        EXPECT_EQ(std::string(e.what()), model + ": block 'n', field 'source.file': " + data +
                                             ": line 2: sample 4 (counting from 1), 9223372036854775808, lies outside the range of "
                                             "sfix64, from -2^63 to 2^63 - 1 (-9.223372036854775808e+18 to "
                                             "9.223372036854775807e+18)");
    }
}

}  // namespace
