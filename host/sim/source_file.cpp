// Samples of a source read from a text file: a regular file of
// whitespace-separated numbers, each token of bounded length, each number
// read as an array literal reads it (libyx/number_read.h). A complex
// source's sample is one token re+imi, as a sink writes it, or a pair of
// tokens re im; either way each number has at most kMaxTokenLength
// characters.
#include <stdexcept>

#include "exact_samples.h"
#include "input_file.h"
#include "libyx/number_read.h"
#include "libyx/shown_text.h"
#include "sim/builtin_blocks.h"
#include "sim/errors.h"

namespace sim {

namespace {

[[noreturn]] void fileError(const std::string& path, const std::string& what) { throw ModelError(yx::shownText(path) + ": " + what); }

detail::InputFile openSamples(const std::string& path) {
    try {
        return detail::openInputFile(path, "a file of samples");
    } catch (const std::runtime_error& e) {
        fileError(path, e.what());
    }
}

std::string lineName(long line) { return "line " + std::to_string(line); }
std::string lineText(long line) { return lineName(line) + ": "; }

// Turns the file's tokens into samples, in order.
class SampleReader {
public:
    SampleReader(std::string path, bool complex, int exactType)
        : path_(std::move(path)), complex_(complex), exactType_(exactType) {}

    void token(const std::string& text, long line) {
        const yx::NumberScan scan = yx::scanNumber(text);
        if (scan.length != text.size()) fileError(path_, lineText(line) + yx::quoted(text) + " is not a number");
        if (scan.complex) {
            if (!complex_)
                fileError(path_, lineText(line) + yx::quoted(text) +
                                     " is complex, and the source's samples are real; give the source \"complex\": true");
            if (!pendingRe_.empty())
                fileError(path_, lineText(line) + yx::quoted(text) + " stands where " + yx::quoted(pendingRe_) + " (" +
                                     lineName(pendingLine_) +
                                     ") needs its imaginary part: a complex sample is one number re+imi or a pair re im");
            // The sign that joins the imaginary part to the real one is no
            // part of either number.
            boundedNumber(scan.re.size(), line, "the real part of ");
            boundedNumber(scan.im.size() - (scan.re.empty() ? 0 : 1), line, "the imaginary part of ");
            sample(std::string(scan.re), line, std::string(scan.im), line);
        } else if (!complex_) {
            sample(text, line, "", line);
        } else if (pendingRe_.empty()) {
            boundedNumber(text.size(), line, "the real part of ");
            pendingRe_ = text;
            pendingLine_ = line;
        } else {
            boundedNumber(text.size(), line, "the imaginary part of ");
            sample(pendingRe_, pendingLine_, text, line);
            pendingRe_.clear();
        }
    }

    SourceSpec finish() {
        if (!pendingRe_.empty())
            fileError(path_, lineText(pendingLine_) + yx::quoted(pendingRe_) +
                                 " has no imaginary part after it: a complex sample is one number re+imi or a pair re im");
        SourceSpec config;
        config.complex = complex_;
        config.re = std::move(re_);
        config.im = std::move(im_);
        config.stored = std::move(stored_);
        return config;
    }

private:
    // A complex sample's token may hold two numbers; each has at most
    // kMaxTokenLength characters, in either form.
    void boundedNumber(std::size_t length, long line, const std::string& partName) const {
        if (length > SourceSpec::kMaxTokenLength)
            fileError(path_, lineText(line) + partName + "a complex sample is longer than " +
                                 std::to_string(SourceSpec::kMaxTokenLength) + " characters, the longest number");
    }

    // A sample from the texts of its parts ("" for a part not written: 0).
    void sample(const std::string& reText, long reLine, const std::string& imText, long imLine) {
        const std::size_t index = re_.size();
        re_.push_back(part(reText, reLine, index, ""));
        if (complex_) im_.push_back(part(imText, imLine, index, "the imaginary part of "));
    }

    double part(const std::string& text, long line, std::size_t index, const std::string& partName) {
        double value = 0.0;
        if (!text.empty()) yx::readNumber(text, value);
        if (exactType_ >= 0) {
            const std::string refused = detail::appendExactSample(stored_, exactType_, text, value);
            if (!refused.empty())
                fileError(path_, lineText(line) + detail::refusedSample(partName, index, text, value, refused));
        }
        return value;
    }

    std::string path_;
    bool complex_;
    int exactType_;
    std::vector<double> re_, im_;
    std::vector<unsigned char> stored_;
    std::string pendingRe_;  // a complex sample's real part, written as the first of a pair
    long pendingLine_ = 0;
};

}  // namespace

SourceSpec SourceSpec::fromFile(const std::string& path, bool complex, int exactType) {
    detail::InputFile in = openSamples(path);
    SampleReader samples(path, complex, exactType);
    const std::size_t longest = complex ? kMaxComplexTokenLength : kMaxTokenLength;
    std::string token;
    long line = 1, tokenLine = 1;
    char buf[4096];
    for (std::size_t got = 0;;) {
        try {
            got = in.read(buf, sizeof buf);
        } catch (const std::runtime_error& e) {
            fileError(path, e.what());
        }
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            const char c = buf[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                if (!token.empty()) samples.token(token, tokenLine);
                token.clear();
                if (c == '\n') ++line;
                continue;
            }
            if (token.empty()) tokenLine = line;
            if (token.size() == longest)
                fileError(path, lineText(tokenLine) + "a token is longer than " + std::to_string(longest) + " characters");
            token.push_back(c);
        }
    }
    if (!token.empty()) samples.token(token, tokenLine);
    return samples.finish();
}

}  // namespace sim
