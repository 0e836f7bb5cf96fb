// Reading a number's text exactly onto a binary grid (see exact_number_read.h).
#include "libyx/exact_number_read.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace yx {

namespace {

using U128 = unsigned __int128;

// A natural number in base-2^32 limbs, least significant first.
class Natural {
public:
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    // Floor division by a nonzero divisor.
    void divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t v = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(v / divisor);
            rest = v % divisor;
        }
        trim();
    }
    void shiftLeft(long long bits) {
        if (limbs_.empty()) return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
        const int b = static_cast<int>(bits % 32);
        if (b) multiplyAdd(1u << b, 0);
    }
    // Floor division by 2^bits.
    void shiftRight(long long bits) {
        const auto whole = static_cast<std::size_t>(bits / 32);
        if (whole >= limbs_.size()) {
            limbs_.clear();
            return;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
        const int b = static_cast<int>(bits % 32);
        if (b) divide(1u << b);
    }
    bool fitsIn128Bits() const { return limbs_.size() <= 4; }
    U128 value() const {
        U128 v = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) v = (v << 32) | limbs_[i];
        return v;
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// 10^k for k up to 9 (a larger k gives 10^9).
std::uint32_t powerOfTen(long long k) {
    std::uint32_t p = 1;
    for (long long i = 0; i < k && i < 9; ++i) p *= 10;
    return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text as digits · 10^power: digits without leading or trailing zeros,
// at most maxDigits of them (later digits are left out).
bool decimalParts(std::string_view text, std::size_t maxDigits, bool& negative, std::string& digits, long long& power) {
    std::size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool anyDigit = false;
    power = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (digits.size() == maxDigits) ++power;
        else if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            anyDigit = true;
            if (digits.size() == maxDigits) continue;
            --power;
            if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
        }
    }
    if (!anyDigit) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == text.size() || !isDigit(text[i])) return false;
        long long exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            if (exponent < 1000000000000LL) exponent = exponent * 10 + (text[i] - '0');
        power += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) return false;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++power;
    }
    return true;
}

int bitLength(U128 v) {
    int bits = 0;
    for (; v > 0; v >>= 1) ++bits;
    return bits;
}

// round(digits 10^power 2^fractionLength) in 128-bit arithmetic, where every
// step fits (digits of at most 38, a small power and fraction length, as a
// 64-bit integer's or a 64-bit fraction's text); false where one may not.
bool scaledIn128Bits(const std::string& digits, long long power, int fractionLength, U128& magnitude) {
    if (digits.size() > 38 || power > 38 || power < -38) return false;
    U128 n = 0, powerOfTen = 1;
    for (char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
    for (long long k = 0; k < (power < 0 ? -power : power); ++k) powerOfTen *= 10;
    const int up = fractionLength > 0 ? fractionLength : 0;
    if (bitLength(n) + 1 + (power > 0 ? bitLength(powerOfTen) : 0) + up > 127) return false;
    n <<= 1 + up;  // 2x, so that round(x) = floor((floor(2x) + 1) / 2)
    if (power > 0) n *= powerOfTen;
    if (power < 0) n /= powerOfTen;
    if (fractionLength < 0) n = -fractionLength >= 128 ? 0 : n >> -fractionLength;
    magnitude = (n + 1) >> 1;
    return true;
}

}  // namespace

ScaledReading readScaled(std::string_view text, int fractionLength, bool& negative, unsigned __int128& magnitude) {
    // A rounding boundary (2k + 1) · 2^-(fractionLength + 1), k below 2^130,
    // has fewer significant digits than this, so the digits left out can
    // never carry a value across one (and a value just above a boundary
    // rounds as the boundary does, away from zero).
    const std::size_t maxDigits = 100 + static_cast<std::size_t>(std::abs(fractionLength));
    std::string digits;
    long long power = 0;
    if (!decimalParts(text, maxDigits, negative, digits, power)) return ScaledReading::malformed;
    magnitude = 0;
    if (digits.empty()) return ScaledReading::ok;
    // The value lies in [10^e, 10^(e+1)).
    const long long e = static_cast<long long>(digits.size()) - 1 + power;
    constexpr double kLog2Of10 = 3.321928094887362;
    if (static_cast<double>(e) * kLog2Of10 + fractionLength > 131.0) return ScaledReading::tooLarge;
    if (static_cast<double>(e + 1) * kLog2Of10 + fractionLength < -2.0) return ScaledReading::ok;  // below a quarter
    if (scaledIn128Bits(digits, power, fractionLength, magnitude)) return ScaledReading::ok;
    // round(x) = floor((floor(2x) + 1) / 2), and floor(floor(a / b) / c) = floor(a / (b c)).
    Natural n;
    for (std::size_t at = 0; at < digits.size(); at += 9) {
        const std::string chunk = digits.substr(at, 9);
        n.multiplyAdd(powerOfTen(static_cast<long long>(chunk.size())), static_cast<std::uint32_t>(std::stoul(chunk)));
    }
    n.shiftLeft(1);
    for (long long left = power; left > 0; left -= 9) n.multiplyAdd(powerOfTen(left), 0);
    if (fractionLength > 0) n.shiftLeft(fractionLength);
    for (long long left = -power; left > 0; left -= 9) n.divide(powerOfTen(left));
    if (fractionLength < 0) n.shiftRight(-static_cast<long long>(fractionLength));
    n.multiplyAdd(1, 1);
    n.shiftRight(1);
    if (!n.fitsIn128Bits()) return ScaledReading::tooLarge;
    magnitude = n.value();
    return ScaledReading::ok;
}

}  // namespace yx
