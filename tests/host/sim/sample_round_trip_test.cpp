// Every type a sink takes, at its extremes, written to a sink's file and
// read back through a source of the same type, bit for bit: from the file,
// from the same line pasted into "values", and each number as a JSON
// number; and one number text means one value whichever way it is written.
// The fixed-point formats are drawn from consecutive seeds
// (CORVAN_SWEEP_SEED, CORVAN_SWEEP_CASES, as the parity sweeps take them).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>

#include "callbackbridge/host_services.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

using I128 = __int128;
using U128 = unsigned __int128;
namespace host = sysobj::host;
namespace fs = std::filesystem;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// A type as a model file names it, with samples of it as a source holds
// them (both parts, real first, when complex).
struct SweepType {
    std::string json;
    int id = 0;
    bool complex = false;
    std::vector<std::vector<unsigned char>> samples;
};

std::vector<unsigned char> bytesOf(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return {b, b + n};
}

const char* const kBuiltinNames[] = {"double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "boolean"};

// The samples of a real type as the values given, in its own bytes.
SweepType floatingType(int id, const std::vector<double>& values) {
    SweepType t{std::string("\"") + kBuiltinNames[id] + "\"", id, false, {}};
    for (double v : values) {
        const float f = static_cast<float>(v);
        t.samples.push_back(id == 0 ? bytesOf(&v, 8) : bytesOf(&f, 4));
    }
    return t;
}

struct Format {
    bool isSigned;
    int wordLength;
    int fractionLength;
};

// A fixed-point type, or the built-in integer or boolean a model file
// makes of it, with its extremes and values beyond 2^53 and 2^1024 where
// it reaches them, and a few drawn from rng, as stored integers.
SweepType integerType(const Format& f, std::mt19937_64& rng) {
    SweepType t;
    const int wl = f.wordLength;
    if (wl == 1 && !f.isSigned && f.fractionLength == 0 && rng() % 4 == 0) {
        t.json = "\"boolean\"";
        t.id = 8;
    } else {
        t.json = std::string("{\"signed\": ") + (f.isSigned ? "true" : "false") + ", \"wordLength\": " + std::to_string(wl) +
                 ", \"fractionLength\": " + std::to_string(f.fractionLength) + "}";
        const bool builtin = f.fractionLength == 0 && (wl == 8 || wl == 16 || wl == 32);
        t.id = builtin ? (wl == 8 ? 2 : wl == 16 ? 4 : 6) + (f.isSigned ? 0 : 1)
                       : host::registerFixptType(f.isSigned, wl, f.fractionLength);
    }
    const int magnitudeBits = f.isSigned ? wl - 1 : wl;  // either sign stays below 2^this
    const U128 lo = f.isSigned ? U128{0} - (U128{1} << (wl - 1)) : 0;  // as a bit pattern
    const U128 hi = magnitudeBits == 128 ? ~U128{0} : (U128{1} << magnitudeBits) - 1;
    std::vector<U128> stored{lo, lo + 1, 0, 1, hi - 1, hi};
    if (f.isSigned) stored.push_back(~U128{0});  // -1
    const auto addMagnitude = [&](int bits, U128 plus) {  // +-(2^bits + plus), where the type holds it
        if (bits < 0 || bits >= magnitudeBits) return;
        const U128 m = (U128{1} << bits) + plus;
        if (m > hi) return;
        stored.push_back(m);
        if (f.isSigned) stored.push_back(U128{0} - m);
    };
    addMagnitude(53, 1);                                 // beyond a double's 53 bits
    addMagnitude(1024 + f.fractionLength, 0);            // 2^1024, beyond a double's range
    addMagnitude(1024 + f.fractionLength, 1);
    for (int k = 0; k < 3; ++k) {
        const U128 bits = (static_cast<U128>(rng()) << 64) | rng();
        const U128 m = magnitudeBits == 0 ? 0 : bits >> (128 - magnitudeBits);
        stored.push_back(f.isSigned && rng() % 2 ? U128{0} - m : m);
    }
    const std::size_t size = static_cast<std::size_t>(host::dataTypeSize(t.id));
    for (U128 s : stored) {
        // within the type: the low word-length bits, sign- or zero-extended
        if (wl < 128) {
            s &= (U128{1} << wl) - 1;
            if (f.isSigned && (s >> (wl - 1)) & 1) s |= ~((U128{1} << wl) - 1);
        }
        t.samples.push_back(bytesOf(&s, size));
    }
    return t;
}

// The same type complex: the samples paired with those in reverse order.
SweepType complexOf(const SweepType& real) {
    SweepType t = real;
    t.complex = true;
    t.samples.clear();
    const std::size_t n = real.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<unsigned char> both = real.samples[i];
        both.insert(both.end(), real.samples[n - 1 - i].begin(), real.samples[n - 1 - i].end());
        t.samples.push_back(both);
    }
    return t;
}

std::vector<SweepType> sweepTypes() {
    const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
    const double twoTo53 = 9007199254740992.0;
    std::vector<SweepType> types{
        floatingType(0, {-DBL_MAX, std::nextafter(-DBL_MAX, 0.0), -1.0, -DBL_TRUE_MIN, -0.0, 0.0, DBL_TRUE_MIN, DBL_MIN,
                         0.1, 1.0, twoTo53 + 2, 1e300, std::nextafter(DBL_MAX, 0.0), DBL_MAX, inf, -inf, nan}),
        floatingType(1, {-FLT_MAX, std::nextafter(-FLT_MAX, 0.0f), -1.0, -FLT_TRUE_MIN, -0.0, 0.0, FLT_TRUE_MIN, FLT_MIN,
                         0.1f, 16777218.0, std::nextafter(FLT_MAX, 0.0f), FLT_MAX, inf, -inf, nan}),
    };
    std::mt19937_64 fixed(143);
    for (const Format& f : {Format{true, 8, 0}, Format{false, 8, 0}, Format{true, 16, 0}, Format{false, 16, 0},
                            Format{true, 32, 0}, Format{false, 32, 0}, Format{true, 64, 0}, Format{false, 64, 0},
                            Format{true, 1, 0}, Format{false, 1, 0}, Format{true, 128, 0}, Format{false, 128, 1024},
                            Format{true, 128, -1024}, Format{true, 53, -1024}, Format{false, 53, 1024},
                            Format{true, 64, -1024}, Format{true, 8, -1020}, Format{false, 54, -971}})
        types.push_back(integerType(f, fixed));
    SweepType boolean{"\"boolean\"", 8, false, {{0}, {1}}};
    types.push_back(boolean);
    const std::uint64_t seed = fromEnvironment("CORVAN_SWEEP_SEED", 143000), cases = fromEnvironment("CORVAN_SWEEP_CASES", 40);
    for (std::uint64_t i = 0; i < cases; ++i) {
        std::mt19937_64 rng(seed + i);
        Format f{rng() % 2 == 0, 1 + static_cast<int>(rng() % 128), 0};
        switch (rng() % 4) {
            case 0: f.fractionLength = -1024 + static_cast<int>(rng() % 160); break;  // very negative
            case 1: f.fractionLength = 1024 - static_cast<int>(rng() % 160); break;   // very positive
            case 2: f.fractionLength = static_cast<int>(rng() % 2049) - 1024; break;
            default: f.fractionLength = static_cast<int>(rng() % 141) - 70; break;
        }
        types.push_back(integerType(f, rng));
    }
    const std::size_t real = types.size();
    for (std::size_t k = 0; k < real; ++k)
        if (types[k].id != 8) types.push_back(complexOf(types[k]));
    return types;
}

struct Dir {
    fs::path path = fs::temp_directory_path() / ("corvan_round_trip_" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
};

// What a sink of type t received, in t's bytes, sample by sample.
std::vector<std::vector<unsigned char>> received(const sim::SinkData& d, const SweepType& t) {
    const std::size_t size = static_cast<std::size_t>(host::dataTypeSize(t.id)), parts = t.complex ? 2 : 1;
    std::vector<unsigned char> all = d.stored;
    if (all.empty()) {
        all.assign(d.re.size() * parts * size, 0);
        for (std::size_t i = 0; i < d.re.size(); ++i) {
            host::setElementFromDouble(all.data(), t.id, i * parts, d.re[i]);
            if (t.complex) host::setElementFromDouble(all.data(), t.id, i * parts + 1, d.im[i]);
        }
    }
    std::vector<std::vector<unsigned char>> samples;
    for (std::size_t at = 0; at + size * parts <= all.size(); at += size * parts)
        samples.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + size * parts));
    return samples;
}

std::string printed(const sim::SinkData& d) {
    std::ostringstream out;
    d.writeText(out);
    return out.str();
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes each type's samples, as a source holds them, through a sink to
// w<k>.txt; returns the lines written.
std::vector<std::string> writeThroughSinks(const std::vector<SweepType>& types, const Dir& dir) {
    sim::Model m("write");
    for (std::size_t k = 0; k < types.size(); ++k) {
        const SweepType& t = types[k];
        sim::SourceSpec s;
        s.dataType = t.id;
        s.complex = t.complex;
        s.frameSize = static_cast<int>(t.samples.size());
        for (const auto& sample : t.samples) s.stored.insert(s.stored.end(), sample.begin(), sample.end());
        for (std::size_t i = 0; i < t.samples.size(); ++i) {
            s.re.push_back(host::elementAsDouble(s.stored.data(), t.id, t.complex ? 2 * i : i));
            if (t.complex) s.im.push_back(host::elementAsDouble(s.stored.data(), t.id, 2 * i + 1));
        }
        const std::string n = std::to_string(k);
        m.addSource("s" + n, s);
        sim::SinkSpec sink;
        sink.path = (dir.path / ("w" + n + ".txt")).string();
        sink.keep = false;
        m.addSink("w" + n, sink);
        m.connect("s" + n, 0, "w" + n, 0);
    }
    m.initialize();
    m.run(1);
    m.terminate();
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < types.size(); ++k) lines.push_back(readAll(dir.path / ("w" + std::to_string(k) + ".txt")));
    return lines;
}

// A model file of one source (from source, a JSON object's members) and one
// sink per type; runs it and gives what each sink received.
std::vector<const sim::SinkData*> readBack(const std::vector<SweepType>& types, const Dir& dir,
                                           const std::function<std::string(std::size_t)>& source, sim::LoadedModel& loaded) {
    std::string blocks, connections;
    for (std::size_t k = 0; k < types.size(); ++k) {
        const std::string n = std::to_string(k);
        blocks += "{\"name\": \"s" + n + "\", \"source\": {" + source(k) + ", \"frameSize\": " +
                  std::to_string(types[k].samples.size()) + (types[k].complex ? ", \"complex\": true" : "") +
                  ", \"dataType\": " + types[k].json + "}},\n{\"name\": \"o" + n + "\", \"sink\": {}},\n";
        connections += std::string(k ? ", " : "") + "{\"from\": \"s" + n + "\", \"to\": \"o" + n + "\"}";
    }
    blocks.resize(blocks.size() - 2);
    std::ofstream(dir.path / "read.json") << "{\"steps\": 1, \"blocks\": [\n" + blocks + "],\n\"connections\": [" + connections + "]}";
    loaded = sim::loadModelFile((dir.path / "read.json").string());
    loaded.run();
    std::vector<const sim::SinkData*> data;
    for (std::size_t k = 0; k < types.size(); ++k) data.push_back(&loaded.model->block("o" + std::to_string(k)).sinkData());
    return data;
}

std::string hex(const std::vector<unsigned char>& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = b.size(); i-- > 0;) s += std::string(1, digits[b[i] >> 4]) + digits[b[i] & 15];
    return s;
}

void expectSameSamples(const SweepType& t, const sim::SinkData& d, const std::string& line, const char* route) {
    const auto got = received(d, t);
    ASSERT_EQ(got.size(), t.samples.size()) << route << ", " << t.json;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(hex(got[i]), hex(t.samples[i])) << route << ", " << t.json << (t.complex ? " complex" : "") << ", sample "
                                                  << i + 1 << " of the line " << line;
    EXPECT_EQ(printed(d), line) << route << ", " << t.json;
}

TEST(SampleRoundTrip, EveryTypeAtItsExtremesReadsBackBitForBit) {
    const std::vector<SweepType> types = sweepTypes();
    const Dir dir;
    const std::vector<std::string> lines = writeThroughSinks(types, dir);
    {
        sim::LoadedModel loaded;
        const auto fromFiles = readBack(types, dir, [](std::size_t k) { return "\"file\": \"w" + std::to_string(k) + ".txt\""; }, loaded);
        for (std::size_t k = 0; k < types.size(); ++k) expectSameSamples(types[k], *fromFiles[k], lines[k], "file");
    }
    {
        sim::LoadedModel loaded;
        const auto fromValues = readBack(types, dir, [&](std::size_t k) {
            return "\"values\": \"[" + lines[k].substr(0, lines[k].size() - 1) + "]\"";
        }, loaded);
        for (std::size_t k = 0; k < types.size(); ++k) expectSameSamples(types[k], *fromValues[k], lines[k], "values");
    }
    // Each real number that JSON can write (not Inf or NaN), as a JSON
    // number: a constant of the type.
    std::string blocks, connections;
    std::vector<std::pair<std::size_t, std::size_t>> constants;  // type, sample
    for (std::size_t k = 0; k < types.size(); ++k) {
        if (types[k].complex) continue;
        std::istringstream numbers(lines[k]);
        std::string number;
        for (std::size_t i = 0; numbers >> number; ++i) {
            if (number.find_first_of("IN") != std::string::npos) continue;
            const std::string n = std::to_string(constants.size());
            blocks += "{\"name\": \"k" + n + "\", \"constant\": {\"value\": " + number + ", \"dataType\": " + types[k].json +
                      "}},\n{\"name\": \"o" + n + "\", \"sink\": {}},\n";
            connections += std::string(constants.empty() ? "" : ", ") + "{\"from\": \"k" + n + "\", \"to\": \"o" + n + "\"}";
            constants.emplace_back(k, i);
        }
    }
    blocks.resize(blocks.size() - 2);
    auto loaded = sim::parseModel("{\"steps\": 1, \"blocks\": [\n" + blocks + "],\n\"connections\": [" + connections + "]}",
                                  "json.json", "");
    loaded.run();
    for (std::size_t c = 0; c < constants.size(); ++c) {
        const auto& [k, i] = constants[c];
        SweepType one = types[k];
        one.samples = {types[k].samples[i]};
        const sim::SinkData& d = loaded.model->block("o" + std::to_string(c)).sinkData();
        const auto got = received(d, one);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(hex(got[0]), hex(one.samples[0])) << "JSON number, " << one.json << ", sample " << i + 1 << " of " << lines[k];
    }
}

// A random number text: signs, points, exponents from far below a
// double's range to far above it, long digit strings, the names.
std::string drawNumberText(std::mt19937_64& rng) {
    static const char* const names[] = {"Inf", "inf", "INF", "Infinity", "NaN", "nan"};
    std::string text = rng() % 3 == 0 ? "-" : rng() % 4 == 0 ? "+" : "";
    if (rng() % 12 == 0) return text + names[rng() % std::size(names)];
    const auto digits = [&](std::size_t n) {
        std::string d;
        for (std::size_t i = 0; i < n; ++i) d.push_back(static_cast<char>('0' + rng() % 10));
        return d;
    };
    const std::size_t whole = rng() % 4 == 0 ? 0 : 1 + rng() % (rng() % 3 == 0 ? 45 : 6);
    text += digits(whole);
    if (whole == 0 || rng() % 2) text += "." + digits((whole == 0 ? 1 : 0) + rng() % 25);
    if (rng() % 2) {
        static const int exponents[] = {0, 1, 5, 15, 16, 18, 19, 38, 300, 307, 308, 309, 320, 324, 330, 400, 1000};
        const int e = exponents[rng() % std::size(exponents)] + static_cast<int>(rng() % 3) - 1;
        text += std::string(rng() % 2 ? "e" : "E") + (rng() % 2 ? "-" : rng() % 2 ? "+" : "") + std::to_string(e < 0 ? 0 : e);
    }
    return text;
}

// One sample written as text through one route: its bytes, or the
// refusal from "sample 1" on.
std::string readOne(const std::string& text, const SweepType& t, int route, const Dir& dir) {
    std::string source;
    if (route == 0) source = "\"source\": {\"values\": \"[" + text + "]\"";
    if (route == 1) {
        std::ofstream(dir.path / "one.txt") << text << "\n";
        source = "\"source\": {\"file\": \"one.txt\"";
    }
    if (route == 2) source = "\"constant\": {\"value\": " + text;
    try {
        auto loaded = sim::parseModel("{\"steps\": 1, \"blocks\": [{\"name\": \"s\", " + source + ", \"dataType\": " + t.json +
                                          "}}, {\"name\": \"o\", \"sink\": {}}], \"connections\": [{\"from\": \"s\", \"to\": \"o\"}]}",
                                      "m.json", dir.path.string());
        loaded.run();
        const auto got = received(loaded.model->block("o").sinkData(), t);
        return got.size() == 1 ? hex(got[0]) : "no sample";
    } catch (const sim::ModelFileError& e) {
        const std::string what = e.what();
        const auto at = what.find("sample 1 ");
        return at == std::string::npos ? what : what.substr(at);
    }
}

// One number text means one value (or one refusal) wherever it is written:
// in "values", in a file, as a JSON number.
TEST(SampleRoundTrip, ANumberTextMeansOneValueOnEveryRoute) {
    std::mt19937_64 fixed(1430);
    std::vector<SweepType> types{floatingType(0, {}), floatingType(1, {})};
    for (const Format& f : {Format{true, 8, 0}, Format{false, 32, 0}, Format{true, 64, 0}, Format{false, 64, 10},
                            Format{true, 8, -1020}, Format{false, 128, 1024}, Format{true, 100, -1000}})
        types.push_back(integerType(f, fixed));
    const std::regex json("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?");
    const Dir dir;
    std::mt19937_64 rng(fromEnvironment("CORVAN_SWEEP_SEED", 143000));
    for (int draw = 0; draw < 60; ++draw) {
        const std::string text = drawNumberText(rng);
        const bool jsonNumber = std::regex_match(text, json);
        for (const SweepType& t : types) {
            const std::string fromValues = readOne(text, t, 0, dir);
            EXPECT_EQ(readOne(text, t, 1, dir), fromValues) << "file and values, " << text << ", " << t.json;
            if (jsonNumber) {
                EXPECT_EQ(readOne(text, t, 2, dir), fromValues) << "JSON number and values, " << text << ", " << t.json;
            }
        }
    }
}

}  // namespace
