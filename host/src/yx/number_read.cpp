// Reading a number from its text (see number_read.h).
#include "libyx/number_read.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace yx {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text continues at from with word, in any case.
bool startsWithWord(std::string_view text, std::size_t from, std::string_view word) {
    // The subtraction is unsigned, so from must not lie past the end of text; realNumberLength
    // passes an index where it has just seen a letter. word must be in lower case, since only text
    // is folded.
    if (text.size() - from < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(text[from + k]) != word[k]) return false;
    return true;
}

// The length of inf, infinity, nan or nan(...) at from; 0 for none.
std::size_t nameLength(std::string_view text, std::size_t from) {
    // The longer word is tried first: "inf" is a prefix of "infinity" and would match with length
    // 3, leaving "inity" behind.
    if (startsWithWord(text, from, "infinity")) return 8;
    if (startsWithWord(text, from, "inf")) return 3;
    if (!startsWithWord(text, from, "nan")) return 0;
    std::size_t k = from + 3;
    // A payload counts only when its bracket closes: "nan(12)" gives 7, while "nan(12" falls back
    // to the 3 letters of the name.
    if (k < text.size() && text[k] == '(') {
        for (++k; k < text.size() && isNameChar(text[k]);) ++k;
        if (k < text.size() && text[k] == ')') return k + 1 - from;
    }
    return 3;
}

// Whether a decimal number (digits, a point, an exponent) is 1 or more in
// magnitude: the double that from_chars finds out of range is then an
// overflow, else an underflow.
bool atLeastOne(std::string_view body) {
    // For "250" this becomes 2, for "0.004" it becomes -3. With an exponent, as in "0.004e3", the
    // sum is 0, so the number is at least 1.
    long long lead = 0;  // the decimal exponent of the leading digit
    std::size_t i = 0;
    while (i < body.size() && body[i] == '0') ++i;
    if (i < body.size() && isDigit(body[i])) {
        for (; i + 1 < body.size() && isDigit(body[i + 1]); ++i) ++lead;
        ++i;
    } else {
        lead = -1;
        if (i < body.size() && body[i] == '.')
            for (++i; i < body.size() && body[i] == '0'; ++i) --lead;
    }
    while (i < body.size() && body[i] != 'e' && body[i] != 'E') ++i;
    long long exponent = 0;
    bool negativeExponent = false;
    if (i < body.size()) {
        ++i;
        // No bounds check is needed here: readNumber has matched the whole text with
        // realNumberLength, which takes an 'e' only when a digit follows it or its sign.
        if (body[i] == '+' || body[i] == '-') negativeExponent = body[i++] == '-';
        // The exponent stops growing once it reaches 10^15, so a long run of digits cannot
        // overflow it.
        for (; i < body.size(); ++i)
            if (exponent < 1000000000000000LL) exponent = exponent * 10 + (body[i] - '0');
    }
    return lead + (negativeExponent ? -exponent : exponent) >= 0;
}

}  // namespace

// Measures the longest prefix that is a number and returns 0 for none; what follows it is left for
// the caller to judge.
std::size_t realNumberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && isLetter(text[i])) {
        const std::size_t name = nameLength(text, i);
        return name == 0 ? 0 : i + name;
    }
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) anyDigit = true;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i) anyDigit = true;
    if (!anyDigit) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is measured with a separate index, and i moves only once a digit is found.
        // "2e+" therefore has length 1, not an error.
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && isDigit(text[k])) {
            for (i = k; i < text.size() && isDigit(text[i]);) ++i;
        }
    }
    return i;
}

NumberScan scanNumber(std::string_view text) {
    NumberScan scan;
    const std::size_t first = realNumberLength(text);
    if (first == 0) return scan;
    // The unit must not run on into a name: "3i" is imaginary, but in "3in" the 'i' is not taken.
    const auto unitAt = [&](std::size_t p) {
        return p < text.size() && (text[p] == 'i' || text[p] == 'j') && !(p + 1 < text.size() && isNameChar(text[p + 1]));
    };
    if (unitAt(first)) {
        scan.complex = true;
        scan.im = text.substr(0, first);
        scan.length = first + 1;
        return scan;
    }
    scan.re = text.substr(0, first);
    scan.length = first;
    // A signed second number belongs to this one only if the unit follows. "1+2i" gives first 1,
    // second 2 and length 4; "1+2" gives length 1 and leaves "+2" to the caller.
    if (first < text.size() && (text[first] == '+' || text[first] == '-')) {
        const std::size_t second = realNumberLength(text.substr(first));
        if (second > 0 && unitAt(first + second)) {
            scan.complex = true;
            scan.im = text.substr(first, second);
            scan.length = first + second + 1;
        }
    }
    return scan;
}

bool readNumber(std::string_view text, double& value) {
    // On false, value is left as it was.
    if (text.empty() || realNumberLength(text) != text.size()) return false;
    const bool negative = text[0] == '-';
    // from_chars accepts no leading '+', so both signs are cut off here and the sign is put back
    // at the end.
    const std::string_view body = text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0);
    double magnitude = 0.0;
    if (isLetter(body[0])) {
        magnitude = lower(body[0]) == 'i' ? std::numeric_limits<double>::infinity()
                                          : std::numeric_limits<double>::quiet_NaN();
    } else {
        const auto result = std::from_chars(body.data(), body.data() + body.size(), magnitude);
        // from_chars leaves magnitude unchanged when out of range and does not tell the direction:
        // "1e400" must become infinity and "1e-400" zero.
        if (result.ec == std::errc::result_out_of_range)
            magnitude = atLeastOne(body) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    value = negative ? -magnitude : magnitude;
    if (std::isnan(magnitude)) value = std::copysign(magnitude, negative ? -1.0 : 1.0);
    return true;
}

}  // namespace yx
