// Samples of a source read from a text file: a regular file of
// whitespace-separated numbers, each token of bounded length.
#include <charconv>
#include <fstream>
#include <stdexcept>

#include "exact_samples.h"
#include "input_file.h"
#include "sim/builtin_blocks.h"
#include "sim/errors.h"

namespace sim {

namespace {

[[noreturn]] void fileError(const std::string& path, const std::string& what) { throw ModelError(path + ": " + what); }

std::ifstream openSamples(const std::string& path) {
    try {
        return detail::openInputFile(path, "a file of samples");
    } catch (const std::runtime_error& e) {
        fileError(path, e.what());
    }
}

}  // namespace

SourceSpec SourceSpec::fromFile(const std::string& path, bool complex, int exactType) {
    std::ifstream in = openSamples(path);
    std::vector<double> values;
    std::vector<unsigned char> stored;
    std::string token;
    long line = 1, tokenLine = 1;
    auto finish = [&] {
        if (token.empty()) return;
        double v = 0.0;
        const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        if (p != token.data() + token.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
            fileError(path, "line " + std::to_string(tokenLine) + ": '" + token + "' is not a number");
        if (ec == std::errc::result_out_of_range)
            fileError(path, "line " + std::to_string(tokenLine) + ": '" + token + "' is out of the range of a double");
        if (exactType >= 0) {
            const std::string refused = detail::appendExactSample(stored, exactType, token, v);
            if (!refused.empty()) fileError(path, "line " + std::to_string(tokenLine) + ": '" + token + "' " + refused);
        }
        values.push_back(v);
        token.clear();
    };
    char buf[4096];
    while (in) {
        in.read(buf, sizeof buf);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            const char c = buf[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                finish();
                if (c == '\n') ++line;
                continue;
            }
            if (token.empty()) tokenLine = line;
            if (token.size() == kMaxTokenLength)
                fileError(path, "line " + std::to_string(tokenLine) + ": a token is longer than " +
                                    std::to_string(kMaxTokenLength) + " characters");
            token.push_back(c);
        }
    }
    if (in.bad()) fileError(path, detail::readFailure());
    finish();
    SourceSpec config;
    config.complex = complex;
    config.stored = std::move(stored);
    if (complex) {
        if (values.size() % 2)
            fileError(path, "complex samples need pairs of numbers; the file holds " + std::to_string(values.size()));
        for (std::size_t i = 0; i < values.size(); i += 2) {
            config.re.push_back(values[i]);
            config.im.push_back(values[i + 1]);
        }
    } else {
        config.re = std::move(values);
    }
    return config;
}

}  // namespace sim
