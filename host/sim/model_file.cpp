// Reading model files (JSON) into a model.
#include "sim/model_file.h"

#include <algorithm>
#include <new>
#include <cmath>
#include <filesystem>
#include <limits>

#include "callbackbridge/host_services.h"
#include "exact_samples.h"
#include "exact_time.h"
#include "file_identity.h"
#include "input_file.h"
#include "internal.h"
#include "libyx/literal.h"
#include "libyx/nesting.h"
#include "libyx/number_read.h"
#include "libyx/shown_text.h"
#include "model_file_json.h"
#include "model_file_variables.h"
#include "sim/nearest_names.h"

namespace sim {

using detail::Json;

// Puts the message together from whichever parts are present. With a block and a field it reads as
// file, block, field and then the text; a block without a field is followed by ": " instead of ",
// ", and an empty block or field leaves no trace. missingPlugin and missingKind ride along for a
// caller that wants to know which plug-in was not found.
ModelFileError::ModelFileError(const std::string& file, const std::string& block, const std::string& field,
                               const std::string& what, std::string missingPlugin, DeliverableKind missingKind)
    : ModelError(yx::shownText(file) + ": " + (block.empty() ? std::string() : "block " + yx::quoted(block) + (field.empty() ? ": " : ", ")) +
                 (field.empty() ? std::string() : "field " + yx::quoted(field) + ": ") + what),
      missingPlugin_(std::move(missingPlugin)), missingKind_(missingKind) {}

ModelFileError::~ModelFileError() = default;

// totalSteps() is evaluated before the call to run(), so the model is initialized and the step
// limit checked before the first step.
std::int64_t LoadedModel::run() {
    return model->run(totalSteps());
}

// Initializes the model on both paths, so asking only for the count initializes it too. A count of
// zero or more in steps wins; a negative one means the length comes from stopTime and the base
// step.
std::int64_t LoadedModel::totalSteps() {
    model->initialize();
    if (steps >= 0) return steps;
    const std::int64_t n = model->stepsThrough(stopTime);
    // The largest 64-bit value is taken as "more than can be counted" and is not printed as a
    // number, since it would look like a real count.
    if (n > kMaxRunSteps)
        throw ModelFileError(file, "", "stopTime",
                             "must imply at most " + std::to_string(kMaxRunSteps) + " base steps; " +
                                 detail::formatNumber(stopTime) + " with the base step " +
                                 detail::formatNumber(model->baseStep()) + " implies " +
                                 (n == std::numeric_limits<std::int64_t>::max() ? "more than can be counted"
                                                                                 : std::to_string(n)));
    return n;
}

namespace {

// " (did you mean ...?)" for a block name the model does not have, or "".
std::string nearBlockNames(const Model& m, const std::string& name) {
    std::vector<std::string> names;
    for (const auto& b : m.blocks()) names.push_back(b->name());
    const std::string near = didYouMean(name, names, 3);
    return near.empty() ? near : " (" + near + ")";
}

// Whether a number's text is a zero (0, -0.0, 0e5): no digit of its
// mantissa is another.
bool writesZero(const std::string& text) {
    // Signs, the decimal point and zeros are passed over, and the scan ends at the exponent, whose
    // digits do not count: "0e5" is a zero, while "1e-400" is not, although a double would read it
    // as 0.
    for (const char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return false;
    }
    return true;
}

// The block and field that lead to a place in the document, named as the
// reader names them: entry i of "blocks" is block 'NAME' (its name as far as
// it was read, else '#i'), its "parameters" entry k field 'parameter k';
// entry i of "connections" is field 'connection i'; the keys below join with
// '.', down to the first list entry, or three keys (no field lies deeper).
std::pair<std::string, std::string> fieldAt(const std::vector<detail::JsonStep>& path) {
    // Both tests check the length of the path first, so a path that ends early simply fails to
    // match.
    const auto isKey = [&](std::size_t k, const char* key) { return k < path.size() && !path[k].inArray && path[k].key == key; };
    const auto isEntry = [&](std::size_t k) { return k < path.size() && path[k].inArray; };
    std::string block, field;
    std::size_t k = 0;
    if (isKey(0, "blocks") && isEntry(1)) {
        // A block whose name was not reached before the error is known by its position, for
        // example "#2" for the third entry.
        block = path[1].name.empty() ? "#" + std::to_string(path[1].index) : path[1].name;
        k = 2;
        if (isKey(2, "parameters") && isEntry(3)) return {block, "parameter " + std::to_string(path[3].index)};
    } else if (isKey(0, "connections") && isEntry(1)) {
        field = "connection " + std::to_string(path[1].index);
        k = 2;
    }
    // A path blocks, entry 2, source, values, entry 0 gives the field "source.values": the loop
    // starts behind the block entry and stops at the next list entry.
    for (int keys = 0; k < path.size() && !path[k].inArray && keys < 3; ++k, ++keys)
        field += (field.empty() ? "" : ".") + path[k].key;
    return {block, field};
}

// Holds what an error message needs (file, current block, field prefix) while the functions below
// walk the document, so they pass only the short key. It also collects what is needed across
// blocks: the variables, the numbers as written, and the files read and written. A getter either
// returns a checked value or throws through fail(), so its callers test nothing afterwards.
class Reader {
public:
    Reader(std::string file, std::string baseDir) : file_(std::move(file)), baseDir_(std::move(baseDir)) {}

    // An empty field stays empty even when a prefix is set, so the message then speaks of the
    // block or the file as a whole. Otherwise "frameSize" under the prefix "source." is reported
    // as "source.frameSize".
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        throw ModelFileError(file_, block_, field.empty() ? field : prefix_ + field, what);
    }
    // Keeps the missing plug-in's name and kind in the new error, which the overload for plain
    // text would lose.
    [[noreturn]] void fail(const std::string& field, const PluginNotFound& e) const {
        throw ModelFileError(file_, block_, field.empty() ? field : prefix_ + field, e.what(), e.deliverable(), e.kind());
    }

    // The name stays in force for every later error until it is replaced, so it has to be cleared
    // once the blocks are done.
    void setBlock(const std::string& b) { block_ = b; }
    // Fields read next are reported as "<prefix><field>" ("source.frameSize").
    void setPrefix(const std::string& p) { prefix_ = p; }
    const std::string& prefix() const { return prefix_; }

    // Refuses a key the object does not know, naming the object and the
    // nearest known key.
    void knownKeys(const Json& obj, const std::string& objectName, const std::vector<std::string>& known) const {
        // Reports with an empty field, because the text itself names both the key and the object;
        // callers may therefore run it before or after setting their prefix.
        for (const auto& item : obj.items()) {
            bool found = false;
            for (const std::string& k : known) found = found || item.key() == k;
            if (found) continue;
            const std::string near = didYouMean(item.key(), known, 1);
            fail("", "unknown key " + yx::quoted(item.key()) + " in " + objectName + (near.empty() ? near : " (" + near + ")"));
        }
    }

    // Handed out for filling by readVariables(). literal() looks names up here, so definitions
    // have to be in place before the first block is read.
    detail::ModelVariables& variables() { return variables_; }

    // The numbers of doc as written (from parseStrictJson).
    void setNumberTexts(const Json& doc, std::vector<std::string> texts) {
        // The texts are filed under the addresses of the nodes in doc. After this call doc must
        // stay where it is and keep its nodes; a copied or moved value would no longer be found.
        numberTexts_ = detail::numberTextsByNode(doc, std::move(texts));
    }
    // A JSON number as written: a number is read from its text, as an array
    // literal's is (libyx/number_read.h), never from the document's double.
    std::string numberText(const Json& number) const {
        // A node without a recorded text falls back to the JSON library's own rendering, which may
        // differ from what the file says.
        const auto it = numberTexts_.find(&number);
        return it != numberTexts_.end() ? it->second : number.dump();
    }

    void fileRead(const std::string& path, const std::string& what) {
        // The index stored with the file is the size of readWhat_ before the push, which is the
        // position its description is about to take. Swapping the two lines would make each file
        // point one past its own description.
        readFiles_.add(detail::identifyFile(path), readWhat_.size());
        readWhat_.push_back(what);
    }
    // Only noted here: a source further down the list may still turn out to read this file.
    void sinkFile(const std::string& sink, const std::string& path) { sinkFiles_.emplace_back(sink, path); }
    // A sink must not write a file the model reads: it would replace the
    // model, or the samples a source sends.
    void refuseSinksOverReadFiles() {
        // Runs after all blocks are read, so the order of sinks and sources in the file does not
        // matter. Files are compared through identifyFile() and not by the spelling of their
        // paths.
        for (const auto& [sink, path] : sinkFiles_)
            if (const auto read = readFiles_.firstSame(detail::identifyFile(path))) {
                // The walk over the blocks is over and no block is current, so the sink is named
                // again for the message; the field is likewise spelled out in full, as no prefix
                // is set.
                block_ = sink;
                fail("sink.file", yx::quoted(path) + " is " + readWhat_[*read] + "; give the sink a file of its own");
            }
    }

    // The result refers into obj and lives only as long as the document does.
    const Json& member(const Json& obj, const char* key) const {
        const auto it = obj.find(key);
        if (it == obj.end()) fail(key, "is missing");
        return *it;
    }

    // A time (stopTime, sampleTime, offset): a number that a double holds.
    double time(const Json& obj, const char* key, double fallback) const {
        // The fallback is returned unchecked, so a caller may pass a marker such as -1 that means
        // the key was absent.
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number()) fail(key, "must be a finite number");
        // Two extremes need the text: 1e400 does not fit a double and is refused, and 1e-400 would
        // quietly become 0, which for a sample time means something else altogether (every base
        // step).
        const std::string written = numberText(*it);
        double value = 0.0;
        if (!yx::readNumber(written, value) || !std::isfinite(value))
            fail(key, "must be a finite number, not " + written + " (beyond the largest double)");
        if (value == 0.0 && !writesZero(written))
            fail(key, std::string("must be a time the host reads, ") + detail::kTimeRange + ", not " + written +
                          " (not 0, but below the smallest double: it would read as 0)");
        return value + 0.0;  // -0 is 0
    }

    // Whole numbers have to be written as such: 2.0 is a floating-point value to the JSON library
    // and is refused. The fallback is not held to the range from lo to hi.
    int integer(const Json& obj, const char* key, int fallback, int lo, int hi) const {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
            fail(key, "must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int>(it->get<long long>());
    }

    // A list of integers from lo to hi, at most maxCount of them (none when
    // the key is absent).
    std::vector<int> integers(const Json& obj, const char* key, long long lo, long long hi, std::size_t maxCount) const {
        // An empty result means that the key is absent, since a list written as [] is refused by
        // listOfIntegers().
        std::vector<int> out;
        const auto it = obj.find(key);
        if (it == obj.end()) return out;
        listOfIntegers(*it, key, lo, hi, maxCount, out);
        return out;
    }

    // Appends to out and does not clear it, so the caller hands in an empty vector. The bounds
    // passed in have to fit an int, because each entry is narrowed to one after the range check.
    void listOfIntegers(const Json& v, const std::string& field, long long lo, long long hi, std::size_t maxCount,
                        std::vector<int>& out) const {
        const std::string rule = "must be a list of at most " + std::to_string(maxCount) + " integers from " +
                                 std::to_string(lo) + " to " + std::to_string(hi);
        if (!v.is_array() || v.empty() || v.size() > maxCount) fail(field, rule);
        for (const Json& e : v) {
            if (!e.is_number_integer() || e.get<long long>() < lo || e.get<long long>() > hi) fail(field, rule);
            out.push_back(static_cast<int>(e.get<long long>()));
        }
    }

    // Takes true and false alone; 0, 1 and "true" are refused.
    bool flag(const Json& obj, const char* key, bool fallback) const {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_boolean()) fail(key, "must be true or false");
        return it->get<bool>();
    }

    // An absent key and a key with an empty string look alike when the fallback is "", which
    // callers use to refuse both with one test.
    std::string text(const Json& obj, const char* key, const std::string& fallback) const {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_string()) fail(key, "must be a string");
        return it->get<std::string>();
    }

    // A text that becomes a name or a path (what: "a block name", "a
    // path"): no such name holds a NUL character, which would cut it short
    // where it reaches the system or a block.
    std::string name(const Json& obj, const char* key, const std::string& fallback, const char* what) const {
        const std::string s = text(obj, key, fallback);
        refuseNul(key, s, what);
        return s;
    }
    void refuseNul(const std::string& field, const std::string& s, const char* what) const {
        // The search covers the whole length of the string; a C-style search would stop at the
        // very character it looks for.
        if (s.find('\0') != std::string::npos)
            fail(field, yx::quoted(s) + " holds a NUL character (\\0), which " + what + " cannot hold");
    }

    // A value given as a host-array literal or a model variable.
    ArrayPtr literal(const Json& value, const std::string& field) const {
        // A JSON number and a string with the same digits take one path from here on, so 3 and "3"
        // give the same array.
        const std::string s = literalText(value, field);
        try {
            return variables_.resolve(s);
        } catch (const std::bad_alloc&) {
            throw;  // memory that ran out is no model-file error
        } catch (const std::exception& e) {
            fail(field, e.what());
        }
    }
    // The same, with the texts of its numbers as written.
    ArrayPtr literal(const Json& value, const std::string& field, yx::NumberTexts& texts) const {
        // values() uses this form when samples are to be stored exactly, as the doubles in the
        // array may already be rounded.
        const std::string s = literalText(value, field);
        try {
            return variables_.resolve(s, texts);
        } catch (const std::bad_alloc&) {
            throw;  // memory that ran out is no model-file error
        } catch (const std::exception& e) {
            fail(field, e.what());
        }
    }

    // Returns a type id: 0 to 8 for the named types, or what registerFixptType() hands out for a
    // fixed-point description. An absent key gives 0, the same as "double".
    int dataType(const Json& obj, const char* key) {
        const auto it = obj.find(key);
        if (it == obj.end()) return 0;
        if (it->is_string()) {
            // The position in this list is the id, and the arithmetic on word lengths below relies
            // on it; reordering the names would change both.
            static const char* names[] = {"double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "boolean"};
            for (int id = 0; id < 9; ++id)
                if (it->get<std::string>() == names[id]) return id;
            fail(key, "unknown data type " + yx::quoted(it->get<std::string>()));
        }
        if (!it->is_object()) fail(key, "must be a type name or {\"signed\", \"wordLength\", \"fractionLength\"}");
        // Errors inside the object should read like "source.dataType.wordLength", so the key joins
        // the prefix for the length of this block. It is not restored when a check fails, as the
        // exception ends the reading anyway.
        prefix_ += std::string(key) + ".";
        // The substr drops the final dot, so the object is called "source.dataType" in the
        // message.
        knownKeys(*it, yx::quoted(prefix_.substr(0, prefix_.size() - 1)), {"signed", "wordLength", "fractionLength"});
        // Tested apart because integer() would silently return its fallback 0, a length outside
        // the permitted 1 to 128.
        if (!it->contains("wordLength")) fail("wordLength", "is missing");
        const bool isSigned = flag(*it, "signed", true);
        const int wl = integer(*it, "wordLength", 0, 1, 128);
        const int fl = integer(*it, "fractionLength", 0, -1024, 1024);
        // Takes off exactly what was added, the key and its dot: 9 characters for "dataType".
        prefix_.resize(prefix_.size() - std::string(key).size() - 1);
        // A fixed-point type with no fraction bits and a length of 8, 16 or 32 is the plain
        // integer type, so it gets that id: unsigned with 16 bits gives 4 + 1 = 5, "uint16".
        // Anything else, such as 16 bits with 15 fraction bits, is registered.
        if (fl == 0 && (wl == 8 || wl == 16 || wl == 32)) return (wl == 8 ? 2 : wl == 16 ? 4 : 6) + (isSigned ? 0 : 1);
        return sysobj::host::registerFixptType(isSigned, wl, fl);
    }

    std::string path(const std::string& p) const {
        // Relative paths count from baseDir, so the result does not hang on the working directory
        // as long as baseDir is absolute. An empty baseDir leaves the path as written.
        const std::filesystem::path fp(p);
        return fp.is_absolute() || baseDir_.empty() ? p : (std::filesystem::path(baseDir_) / fp).string();
    }

    // The samples of a source's "values" (a constant's "value"); read exactly
    // from their texts in exactType (-1: none, see detail::exactSampleType).
    void values(const Json& value, SourceSpec& s, const std::string& field, int exactType) const {
        yx::NumberTexts texts;
        // The texts are asked for only when they are used; with a negative exactType the stored
        // bytes stay empty.
        const ArrayPtr a = exactType >= 0 ? literal(value, field, texts) : literal(value, field);
        if (!yxIsNumeric(a.get()) && !yxIsLogical(a.get())) fail(field, "must be numeric");
        const std::size_t n = yxGetNumberOfElements(a.get());
        // Either the "complex" flag or complex data makes the source complex, and neither can undo
        // the other. It is settled before the loop, so the stored layout is the same for all
        // samples of this array.
        s.complex = s.complex || yxIsComplex(a.get());
        for (std::size_t i = 0; i < n; ++i) {
            // Both parts are pushed for real data too, which keeps re and im equally long;
            // addSource() empties im once it knows the source is real.
            s.re.push_back(yxGetRealElementAsDouble(a.get(), i));
            s.im.push_back(yxGetImagElementAsDouble(a.get(), i));
            if (exactType < 0) continue;
            // Real and imaginary part go into the same byte vector, one sample after the other:
            // re0, im0, re1, im1. A real source stores re0, re1.
            exactSample(s.stored, exactType, texts.re, i, s.re.back(), field, "");
            if (s.complex) exactSample(s.stored, exactType, texts.im, i, s.im.back(), field, "the imaginary part of ");
        }
    }

private:
    // Gives the text that the variables resolve. Numbers come as written in the file, so no digits
    // are lost on the way through a double.
    std::string literalText(const Json& value, const std::string& field) const {
        if (value.is_string()) return value.get<std::string>();
        if (value.is_number()) return numberText(value);
        fail(field, "must be a host-array literal (a string such as \"[1 2 3]\") or a variable name");
    }

    void exactSample(std::vector<unsigned char>& stored, int type, const std::vector<std::string>& texts, std::size_t i,
                     double value, const std::string& field, const std::string& part) const {
        // There may be fewer texts than samples; an empty text then goes on together with the
        // double.
        const std::string text = i < texts.size() ? texts[i] : "";
        // An empty answer means that the sample was taken; otherwise it is the reason for refusing
        // it, which ends up in the message with the sample's index.
        const std::string refused = detail::appendExactSample(stored, type, text, value);
        if (!refused.empty()) fail(field, detail::refusedSample(part, i, text, value, refused));
    }

    std::string file_;
    std::string baseDir_;
    // Empty outside the walk over the blocks, so that errors in settings, variables and
    // connections name no block.
    std::string block_;
    // Either empty or ending in a dot, because it is put directly in front of the key.
    std::string prefix_;
    detail::ModelVariables variables_;
    // The files the model reads: the model file itself and the sources'
    // samples, each with what it is ("the model file itself", "the file
    // source 'rx' reads its samples from").
    detail::FileIndex readFiles_;
    // Entry i belongs to the file that was added to readFiles_ with index i, so the two grow
    // together in fileRead().
    std::vector<std::string> readWhat_;
    std::vector<std::pair<std::string, std::string>> sinkFiles_;  // sink, path
    std::unordered_map<const Json*, std::string> numberTexts_;
};

// Splits at the last colon, so a block name may itself contain one: "a:b:2" is port 2 of block
// "a:b". Such a name needs its port written out, since "a:b" alone would take "b" for the port and
// be refused. Without a colon the port is 0.
std::pair<std::string, int> endpoint(const Reader& r, const Json& c, const char* key) {
    const Json& v = r.member(c, key);
    if (!v.is_string() || v.get<std::string>().empty()) r.fail(key, "must be \"block\" or \"block:port\"");
    const std::string s = v.get<std::string>();
    r.refuseNul(key, s, "a block name");
    const auto colon = s.rfind(':');
    if (colon == std::string::npos) return {s, 0};
    const std::string port = s.substr(colon + 1);
    // At most four digits pass, so std::stoi below sees a number up to 9999 and cannot run out of
    // range.
    if (port.empty() || port.size() > 4 || port.find_first_not_of("0123456789") != std::string::npos)
        r.fail(key, yx::quoted(port) + " is not a port number");
    return {s.substr(0, colon), std::stoi(port)};
}

// "variableFrameSizes" (a variable-size vector) or "variableDims" (a
// variable-size matrix or N-D array, each entry no larger than "dims"),
// cycled over the hits.
void readVariableSizes(const Reader& r, const Json& config, SourceSpec& s) {
    // A size of 0 is allowed here, unlike for "frameSize", which starts at 1.
    s.variableFrameSizes = r.integers(config, "variableFrameSizes", 0, 1 << 24, 1 << 20);
    const auto it = config.find("variableDims");
    if (it == config.end()) return;
    if (!it->is_array() || it->empty() || it->size() > (1u << 20))
        r.fail("variableDims", "must be a list of dimension lists, such as [[2, 3], [1, 3]]");
    // With [[2, 3], [1, 3]] this leaves two lists, one for each entry, and an error in the second
    // is reported under "variableDims 1".
    for (std::size_t h = 0; h < it->size(); ++h) {
        // The empty list has to exist first, because listOfIntegers() fills the one at the back.
        s.variableDims.emplace_back();
        r.listOfIntegers((*it)[h], "variableDims " + std::to_string(h), 0, 1 << 24, 32, s.variableDims.back());
    }
}

// "sampleTime" (positive up to kMaxSourcePeriod, 0 for every base step,
// "inf" for a constant rate) with "offset", or "triggerSteps" (the base
// steps of a triggered rate).
void readSourceRate(const Reader& r, const Json& config, SourceSpec& s) {
    // The triggered form is settled first and returns early; the other two forms share
    // "sampleTime" and are told apart by whether it is a string.
    if (config.contains("triggerSteps")) {
        if (config.contains("sampleTime") || config.contains("offset"))
            r.fail("triggerSteps", "a triggered source takes no \"sampleTime\" or \"offset\"");
        const Json& steps = config["triggerSteps"];
        const std::string rule =
            "must be a list of 1 to 1048576 steps, each a whole number written without a decimal point or exponent "
            "(2, not 2.0 or 2e0), ascending from 0";
        if (!steps.is_array() || steps.empty() || steps.size() > (1u << 20)) r.fail("triggerSteps", rule);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Json& e = steps[k];
            // Quotes the entry as the file has it, so that 2.0 shows up as 2.0 and the reader sees
            // why it was refused.
            const std::string entry = "; entry " + std::to_string(k) + " is " + (e.is_number() ? r.numberText(e) : e.dump());
            if (!e.is_number_integer()) r.fail("triggerSteps", rule + entry);
            constexpr auto kLast = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
            // Values above the signed 64-bit range are held as unsigned and are compared as such;
            // read as signed first, 9223372036854775808 would turn negative. Once this test is
            // passed, the signed reads below keep the value.
            if (e.is_number_unsigned() ? e.get<unsigned long long>() > kLast : e.get<long long>() < 0)
                r.fail("triggerSteps", rule + entry + ", outside 0 to " + std::to_string(kLast));
            // Strictly ascending: [0, 2, 2] fails at entry 2, because 2 does not come after 2.
            if (!s.triggerSteps.empty() && e.get<long long>() <= s.triggerSteps.back())
                r.fail("triggerSteps", rule + entry + ", not after " + std::to_string(s.triggerSteps.back()));
            s.triggerSteps.push_back(e.get<long long>());
        }
        s.triggered = true;
        // Neither sampled form lets a negative period through, so -1 cannot be mistaken for a
        // sample time.
        s.period = s.offset = -1.0;
        return;
    }
    const auto st = config.find("sampleTime");
    if (st != config.end() && st->is_string()) {
        // JSON has no number for infinity, so a constant rate is spelled as the string "inf", the
        // one string accepted here.
        if (st->get<std::string>() != "inf") r.fail("sampleTime", "must be a number, or \"inf\" for a constant rate");
        if (config.contains("offset")) r.fail("offset", "a constant rate takes no offset");
        s.period = std::numeric_limits<double>::infinity();
        s.offset = 0.0;
        return;
    }
    // A source that gives no rate at all runs with period 1 and offset 0.
    s.period = r.time(config, "sampleTime", 1.0);
    s.offset = r.time(config, "offset", 0.0);
    if (!(s.period >= 0.0) || s.period > kMaxSourcePeriod)
        r.fail("sampleTime", "must be 0 (every base step), positive up to 10^12, or \"inf\" (a constant rate), not " +
                                 detail::formatNumber(s.period));
    // With period 0 only offset 0 makes sense. Otherwise the offset has to lie below the period,
    // and one that equals it to 12 digits counts as equal: for period 0.1, 0.05 passes and 0.1 is
    // refused.
    if (s.period == 0.0 ? s.offset != 0.0
                        : (s.offset < 0.0 || s.offset >= s.period || detail::sameTime(s.offset, s.period)))
        r.fail("offset", "must lie in [0, sampleTime) (two times that agree to 12 significant digits are one), not " +
                               detail::formatNumber(s.offset));
}

// Serves both "source" and "constant", which differ in their keys and in how the frame size comes
// about. The order inside matters: the complex flag and data type decide how samples are read, and
// the samples in turn may make the source complex.
void addSource(Reader& r, Model& m, const std::string& name, const Json& config, bool constant) {
    const char* field = constant ? "constant" : "source";
    if (!config.is_object()) r.fail(field, "must be an object");
    if (constant) r.knownKeys(config, "'constant'", {"value", "complex", "sampleTime", "offset", "dataType"});
    else
        r.knownKeys(config, "'source'", {"values", "file", "frameSize", "frameBased", "complex", "dims", "cyclic",
                                         "repeatFirstFrame", "variableFrameSizes", "variableDims", "sampleTime",
                                         "offset", "triggerSteps", "dataType"});
    r.setPrefix(std::string(field) + ".");
    SourceSpec s;
    s.complex = r.flag(config, "complex", false);
    s.dataType = r.dataType(config, "dataType");
    // Uses the model's data type override, which readSettings() has already stored; read later, it
    // would have no effect on how these samples are kept.
    const int exactType = detail::exactSampleType(s.dataType, m.settings().dataTypeOverride);
    if (constant) {
        r.values(r.member(config, "value"), s, "value", exactType);
        s.constant = true;
        // All values of a constant form one frame, so "[1 2 3]" gives a frame size of 3. An empty
        // array gives 0 and is refused on the next line.
        s.frameSize = static_cast<int>(s.re.size());
        if (s.frameSize < 1) r.fail("value", "must not be empty");
        s.frameBased = false;
    } else {
        const bool hasValues = config.contains("values"), hasFile = config.contains("file");
        // Equal flags mean that both keys are there or neither is, and both cases are refused.
        if (hasValues == hasFile) r.fail("values", "give exactly one of \"values\" and \"file\"");
        if (hasValues) {
            r.values(config["values"], s, "values", exactType);
        } else {
            const std::string path = r.path(r.name(config, "file", "", "a path"));
            try {
                // Entered as a file that is read, so that refuseSinksOverReadFiles() can later
                // refuse a sink that would write to it.
                r.fileRead(path, "the file source " + yx::quoted(name) + " reads its samples from");
                SourceSpec f = SourceSpec::fromFile(path, s.complex, exactType);
                s.re = std::move(f.re);
                s.stored = std::move(f.stored);
                // A file without imaginary parts gets zeros, one for each real sample, so im is as
                // long as re.
                s.im = f.complex ? std::move(f.im) : std::vector<double>(s.re.size(), 0.0);
            } catch (const std::bad_alloc&) {
                throw;  // memory that ran out is no model-file error
            } catch (const std::exception& e) {
                r.fail("file", e.what());
            }
        }
        s.frameSize = r.integer(config, "frameSize", 1, 1, 1 << 24);
        s.frameBased = r.flag(config, "frameBased", false);
        s.dims = r.integers(config, "dims", 0, 1 << 24, 32);
        // Without "frameSize", the dimensions give it: [2, 3] holds 6 samples. If "frameSize" is
        // written, it is kept as it stands and not compared with the product here.
        if (!s.dims.empty() && !config.contains("frameSize")) {
            long long product = 1;
            // The running product is held at 2^25, just above the limit of 2^24, so a large result
            // is still seen as too large while the next factor of at most 2^24 cannot overflow. A
            // dimension of 0 makes the product 0, which is refused too.
            for (int d : s.dims) product = std::min<long long>(product * d, 1LL << 25);
            if (product < 1 || product > (1 << 24)) r.fail("dims", "must hold 1 to 16777216 samples");
            s.frameSize = static_cast<int>(product);
        }
        readVariableSizes(r, config, s);
        s.cyclic = r.flag(config, "cyclic", false);
        s.constant = r.flag(config, "repeatFirstFrame", false);
    }
    // Possible only now, because reading the values may have turned the source complex.
    if (!s.complex) s.im.clear();
    readSourceRate(r, config, s);
    // Back to an empty prefix before the model gets the source, or an error would be reported as
    // "source.source".
    r.setPrefix("");
    try {
        m.addSource(name, s);
    } catch (const ModelError& e) {
        r.fail(field, e.what());
    }
}

// Has to run before readBlocks(), whose parameters and samples may refer to these names.
void readVariables(Reader& r, const Json& doc) {
    const auto it = doc.find("variables");
    if (it == doc.end()) return;
    if (!it->is_object()) r.fail("variables", "must be an object of names and values");
    for (const auto& item : it->items()) {
        const std::string field = "variables." + item.key();
        r.refuseNul(field, item.key(), "a variable name");
        // Numbers are passed on as text as well, so a variable keeps the digits the file gives it.
        std::string text;
        if (item.value().is_string()) text = item.value().get<std::string>();
        else if (item.value().is_number()) text = r.numberText(item.value());
        else r.fail(field, "must be a host-array literal or a function call such as \"fngentostates(7, [171 133])\"");
        try {
            // A value may be a function call that needs a plug-in, which is why a plug-in that is
            // not found has a handler of its own and reaches the caller with its name.
            r.variables().define(item.key(), text);
        } catch (const PluginNotFound& e) {
            r.fail(field, e);
        } catch (const std::bad_alloc&) {
            throw;  // memory that ran out is no model-file error
        } catch (const std::exception& e) {
            r.fail(field, e.what());
        }
    }
}

// Runs before any block is read, since reading a source's samples already depends on
// dataTypeOverride.
void readSettings(Reader& r, const Json& doc, LoadedModel& out) {
    Model& m = *out.model;
    const bool hasSteps = doc.contains("steps"), hasStop = doc.contains("stopTime");
    if (hasSteps == hasStop) r.fail("steps", "give exactly one of \"steps\" and \"stopTime\"");
    // out.steps is touched only when the file has "steps"; with "stopTime" it keeps its initial
    // value, and totalSteps() decides by its sign.
    if (hasSteps) out.steps = r.integer(doc, "steps", 0, 0, static_cast<int>(kMaxRunSteps));
    if (hasStop) {
        out.stopTime = r.time(doc, "stopTime", 0.0);
        if (out.stopTime < 0.0) r.fail("stopTime", "must not be negative");
        if (!detail::readStopTime(out.stopTime))
            r.fail("stopTime", detail::kStopTimeRule + ", not " + detail::formatNumber(out.stopTime));
    }
    // An absent key reads as "auto", so the mode is set explicitly in every case.
    const std::string solver = r.text(doc, "solverMode", "auto");
    if (solver == "auto") m.settings().solverMode = 0;
    else if (solver == "single") m.settings().solverMode = 1;
    else if (solver == "multi") m.settings().solverMode = 2;
    else r.fail("solverMode", "must be \"auto\", \"single\" or \"multi\"");
    const std::string order = r.text(doc, "proposalOrder", "inputsFirst");
    if (order == "inputsFirst") m.setProposalOrder(ProposalOrder::inputsFirst);
    else if (order == "outputsFirst") m.setProposalOrder(ProposalOrder::outputsFirst);
    else if (order == "defaultsFirst") m.setProposalOrder(ProposalOrder::defaultsFirst);
    else r.fail("proposalOrder", "must be \"inputsFirst\", \"outputsFirst\" or \"defaultsFirst\"");
    m.settings().dataTypeOverride = r.integer(doc, "dataTypeOverride", 0, 0, 3);
}

void addSink(Reader& r, Model& m, const std::string& name, const Json& s, LoadedModel& out) {
    if (!s.is_object()) r.fail("sink", "must be an object");
    r.knownKeys(s, "'sink'", {"print", "file", "keep", "sampleTime", "dataType", "complex", "frameBased", "dims"});
    SinkSpec config;
    r.setPrefix("sink.");
    // -1 stands for a sink without a sample time of its own, and the file may write it out. Unlike
    // a source, a sink may not use 0.
    config.period = r.time(s, "sampleTime", -1.0);
    if (config.period != -1.0 && !(config.period > 0.0)) r.fail("sampleTime", "must be positive or -1");
    if (s.contains("file")) {
        const std::string file = r.name(s, "file", "", "a path");
        if (file.empty()) r.fail("file", "must name a file (leave \"file\" out for a sink that writes none)");
        config.path = r.path(file);
    }
    // Printing is the default only for a sink without a file, and keeping follows printing. So {}
    // prints and keeps, a sink with just "file" does neither, and "file" with "keep": true keeps
    // without printing.
    const bool print = r.flag(s, "print", config.path.empty());
    // A sink nobody reads back keeps nothing unless asked: memory stays flat.
    config.keep = r.flag(s, "keep", print);
    if (print && !config.keep)
        r.fail("keep", "false contradicts \"print\": true (a sink prints the samples it keeps); leave \"keep\" out, or "
                       "set \"print\": false");
    // A typed sink fixes these on its input and proposes them to its driver.
    if (s.contains("dataType")) config.dataType = r.dataType(s, "dataType");
    // Writing false is not the same as leaving the key out: false sets 0 and so asks for a real
    // input, while an absent key leaves the default of SinkSpec in place.
    if (s.contains("complex")) config.complexity = r.flag(s, "complex", false) ? 1 : 0;
    if (s.contains("frameBased")) config.frame = r.flag(s, "frameBased", false) ? 1 : 0;
    config.dims = r.integers(s, "dims", 0, 1 << 24, 32);
    try {
        m.addSink(name, config);
    } catch (const ModelError& e) {
        // The prefix is still "sink." here, so the error is reported as "sink.file", or for the
        // block alone if the sink has no file.
        r.fail(config.path.empty() ? "" : "file", e.what());
    }
    r.setPrefix("");
    // Recorded as resolved against baseDir, the same path the sink was given, so the later check
    // looks at the right file.
    if (!config.path.empty()) r.sinkFile(name, config.path);
    if (print) out.printedSinks.push_back(name);
    if (config.keep) out.keepsSamples = true;
}

void addPluginBlock(Reader& r, Model& m, const std::string& name, const Json& b) {
    const std::string deliverable = r.name(b, "block", "", "a plug-in name");
    std::vector<ArrayPtr> params;
    if (b.contains("parameters")) {
        const Json& p = b["parameters"];
        if (!p.is_array()) r.fail("parameters", "must be a list of host-array literals or variable names");
        // Each parameter is resolved by itself, so an error names its position, such as "parameter
        // 0".
        for (std::size_t k = 0; k < p.size(); ++k) params.push_back(r.literal(p[k], "parameter " + std::to_string(k)));
    }
    try {
        m.addBlock(name, deliverable, std::move(params));
    } catch (const PluginNotFound& e) {
        r.fail("block", e);
    } catch (const ModelError& e) {
        r.fail("block", e.what());
    }
}

// Adds the blocks in the order of the list. Each entry is checked for its name and kind before
// anything is added to the model for it.
void readBlocks(Reader& r, const Json& doc, LoadedModel& out) {
    Model& m = *out.model;
    const Json& blocks = r.member(doc, "blocks");
    if (!blocks.is_array() || blocks.empty()) r.fail("blocks", "must be a non-empty list");
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Json& b = blocks[i];
        // Until the name is known to be good, errors call the entry by its position, counted from
        // 0.
        r.setBlock("#" + std::to_string(i));
        if (!b.is_object()) r.fail("", "must be an object");
        const std::string name = r.name(b, "name", "", "a block name");
        if (name.empty()) r.fail("name", "is missing or empty");
        // Connections refer to blocks by name, so a name must lead to a single block.
        if (m.hasBlock(name)) r.fail("name", yx::quoted(name) + " names two blocks");
        r.setBlock(name);
        r.knownKeys(b, "the block", {"name", "description", "block", "parameters", "source", "constant", "sink"});
        // Each contains() counts as 0 or 1, so the sum is the number of kinds given: 0 means none,
        // 2 or more means a conflict.
        const int kinds = b.contains("block") + b.contains("source") + b.contains("constant") + b.contains("sink");
        if (kinds != 1) r.fail("block", "give exactly one of \"block\", \"source\", \"constant\" and \"sink\"");
        if (b.contains("parameters") && !b.contains("block")) r.fail("parameters", "belongs to a \"block\" entry");
        if (b.contains("source")) addSource(r, m, name, b["source"], false);
        else if (b.contains("constant")) addSource(r, m, name, b["constant"], true);
        else if (b.contains("sink")) addSink(r, m, name, b["sink"], out);
        else addPluginBlock(r, m, name, b);
    }
    // Connections are read next and belong to no single block; without this their errors would
    // carry the name of the last one.
    r.setBlock("");
}

// Runs after readBlocks(), so a connection may join blocks from anywhere in the list. A model
// without the key simply has no connections.
void readConnections(Reader& r, const Json& doc, Model& m) {
    if (!doc.contains("connections")) return;
    const Json& cs = doc["connections"];
    if (!cs.is_array()) r.fail("connections", "must be a list");
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const Json& c = cs[i];
        std::string field = "connection " + std::to_string(i);
        if (!c.is_object()) r.fail(field, "must be an object with \"from\" and \"to\"");
        // While the two ends are read, errors point at one of them, as in "connection 2.from".
        r.setPrefix(field + ".");
        r.knownKeys(c, "connection " + std::to_string(i), {"from", "to"});
        const auto [from, out] = endpoint(r, c, "from");
        const auto [to, in] = endpoint(r, c, "to");
        // From here on errors concern the connection as a whole, and field already holds its full
        // name.
        r.setPrefix("");
        // Both ends are known to be strings by now, as endpoint() has refused anything else. They
        // are shown as written, with their ports.
        field += " (" + c["from"].get<std::string>() + " -> " + c["to"].get<std::string>() + ")";
        for (const std::string& n : {from, to})
            if (!m.hasBlock(n)) r.fail(field, "there is no block named " + yx::quoted(n) + nearBlockNames(m, n));
        try {
            m.connect(from, out, to, in);
        } catch (const ModelError& e) {
            r.fail(field, e.what());
        }
    }
}

}  // namespace

namespace {

// modelPath: the file the text was read from ("" for none).
LoadedModel parse(const std::string& text, const std::string& fileName, const std::string& baseDir,
                  const std::string& modelPath) {
    // The order of the steps below is fixed by what each needs: settings before blocks for the
    // type override, variables before blocks for their names, and all blocks before the sink check
    // and the connections.
    Reader r(fileName, baseDir);
    // The model file is entered before any source file, so a sink aimed at it is refused like one
    // aimed at a source's samples.
    if (!modelPath.empty()) r.fileRead(modelPath, "the model file itself");
    Json doc;
    // Declared after doc, so it is destroyed before it, also when an exception leaves this
    // function.
    const detail::JsonRelease release(doc);  // taken apart without memory, also where memory ran out
    std::vector<std::string> numberTexts;
    try {
        doc = detail::parseStrictJson(text, &numberTexts);
    } catch (const detail::JsonTooDeep& e) {
        // Nothing has been read into the model at this point, so the block and field for the
        // message are worked out from the parser's path alone.
        const auto [block, field] = fieldAt(e.path());
        r.setBlock(block);
        r.fail(field, yx::kNestedTooDeeply + " at " + e.place());
    } catch (const std::invalid_argument& e) {
        r.fail("", std::string("not valid JSON: ") + e.what());
    }
    // doc has reached its final place here; it is neither moved nor changed until the function
    // returns, which keeps the recorded addresses valid.
    r.setNumberTexts(doc, std::move(numberTexts));
    if (!doc.is_object()) r.fail("", "the model must be a JSON object");
    r.knownKeys(doc, "the model",
                {"name", "description", "steps", "stopTime", "solverMode", "proposalOrder", "dataTypeOverride",
                 "variables", "blocks", "connections"});

    LoadedModel out;
    out.file = fileName;
    out.model = std::make_unique<Model>(r.name(doc, "name", "model", "a model name"));
    readSettings(r, doc, out);
    readVariables(r, doc);
    readBlocks(r, doc, out);
    // Sources and sinks are all known now, and nothing in this function has run the model yet.
    r.refuseSinksOverReadFiles();
    readConnections(r, doc, *out.model);
    return out;
}

}  // namespace

// The text has no file behind it here, so no check is made against a sink writing over the model;
// fileName serves only for messages.
LoadedModel parseModel(const std::string& text, const std::string& fileName, const std::string& baseDir) {
    return parse(text, fileName, baseDir, "");
}

// Turns literals into parameters without a model: there are no variables to look up, and errors
// name the parameter's position instead of a file. One bad literal ends the whole call.
std::vector<ArrayPtr> literalParams(const std::vector<std::string>& literals) {
    std::vector<ArrayPtr> out;
    for (std::size_t i = 0; i < literals.size(); ++i) {
        try {
            out.emplace_back(yx::parseLiteral(literals[i]));
        } catch (const std::bad_alloc&) {
            throw;  // memory that ran out is no model-file error
        } catch (const std::exception& e) {
            throw ModelError("parameter " + std::to_string(i) + ": " + e.what());
        }
    }
    return out;
}

LoadedModel loadModelFile(const std::string& path) {
    std::string text;
    // The text is read completely before parsing starts, so errors in opening or reading are
    // reported apart from errors in the content. Running out of memory is not a runtime_error and
    // passes through unchanged.
    try {
        detail::InputFile in = detail::openInputFile(path, "a model file");
        text = in.readAll();
    } catch (const std::runtime_error& e) {
        throw ModelFileError(path, "", "", e.what());
    }  // closed, so that no path through /dev/fd names it while the model is read
    // Paths in the model count from the folder of the model file. For a bare name such as "m.json"
    // the folder is empty, and they stay as written.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return parse(text, path, dir, path);
}

}  // namespace sim
