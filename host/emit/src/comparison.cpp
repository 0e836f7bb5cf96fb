// Element-by-element comparison of simulated and generated storage under the
// comparison rules.
#include <emit/comparison_rules.h>
#include <emit/parity.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace emit {

// Writing the test as !(amount >= 0) also rejects NaN, for which every ordered comparison is
// false. A second call for the same buffer replaces its tolerance.
ComparisonRules& ComparisonRules::tolerate(const std::string& buffer, Tolerance t)
{
    if (!(t.amount >= 0)) throw std::invalid_argument("tolerance of \"" + buffer + "\" is not a non-negative number");
    tolerance_[buffer] = t;
    return *this;
}

ComparisonRules& ComparisonRules::exclude(const std::string& buffer, int64_t first, int64_t count)
{
    if (first < 0) throw std::invalid_argument("excluded elements of \"" + buffer + "\" start below 0");
    // Ranges are half open: first 4 with count 3 covers elements 4, 5 and 6. A negative count
    // reaches to the end, and so does one for which first + count would overflow. Several ranges
    // for a buffer add up.
    const int64_t end = count < 0 || count > std::numeric_limits<int64_t>::max() - first ? std::numeric_limits<int64_t>::max() : first + count;
    excluded_[buffer].emplace_back(first, end);
    return *this;
}

// Null means that no tolerance was set, and samePart then wants equal bits, NaNs apart.
const Tolerance* ComparisonRules::toleranceFor(const std::string& buffer) const
{
    auto it = tolerance_.find(buffer);
    return it == tolerance_.end() ? nullptr : &it->second;
}

bool ComparisonRules::excluded(const std::string& buffer, int64_t element) const
{
    auto it = excluded_.find(buffer);
    if (it == excluded_.end()) return false;
    for (const auto& [first, end] : it->second)
        if (element >= first && element < end) return true;
    return false;
}

// Rules are looked up by buffer name, so a misspelt name would match nothing and go unnoticed;
// this check turns it into an error.
void ComparisonRules::checkNames(const BlockStorage& storage) const
{
    auto known = [&](const std::string& n) {
        for (auto* list : {&storage.outputs, &storage.dworks})
            for (const Buffer& b : *list)
                if (b.name == n) return true;
        return false;
    };
    for (const auto& t : tolerance_)
        if (!known(t.first)) throw std::invalid_argument("comparison rule for \"" + t.first + "\", which is no output or work vector");
    for (const auto& e : excluded_)
        if (!known(e.first)) throw std::invalid_argument("comparison rule for \"" + e.first + "\", which is no output or work vector");
}

namespace {

// Size of one real or imaginary part, rounded up to its container: a 17-bit format takes 4 bytes,
// and anything above 64 bits takes 16.
size_t partBytes(const Buffer& b)
{
    const CG::ScalarType* e = b.elem;
    if (e == CG::TypeFactory::doubleT()) return 8;
    if (e == CG::TypeFactory::singleT()) return 4;
    if (e->isBool()) return 1;
    const int w = e->wordLength();
    return w <= 8 ? 1 : w <= 16 ? 2 : w <= 32 ? 4 : w <= 64 ? 8 : 16;
}

size_t elemBytes(const Buffer& b) { return b.complex ? 2 * partBytes(b) : partBytes(b); }

bool isFloat(const Buffer& b) { return b.elem == CG::TypeFactory::doubleT() || b.elem == CG::TypeFactory::singleT(); }

// The stored integer of one part, sign-extended for signed formats (an
// unsigned 128-bit value keeps its bit pattern).
__int128 storedInt(const Buffer& b, const unsigned char* q)
{
    // The bytes land in the low end of a zeroed value, which relies on little-endian storage.
    const size_t n = partBytes(b);
    __int128 v = 0;
    std::memcpy(&v, q, n);
    // The signed 8-bit byte 0xFE is read as 254 and becomes 254 - 256 = -2. A 16-byte value
    // already fills v, and a shift by 128 would be undefined.
    if (!b.elem->isBool() && b.elem->isSigned() && n < 16 && (q[n - 1] & 0x80)) v -= static_cast<__int128>(1) << (8 * n);
    return v;
}

double floatPart(const Buffer& b, const unsigned char* q)
{
    if (b.elem == CG::TypeFactory::doubleT()) {
        double v;
        std::memcpy(&v, q, 8);
        return v;
    }
    float v;
    std::memcpy(&v, q, 4);
    return v;
}

// 17 and 9 significant digits are enough to tell any two different doubles or floats apart, so a
// reported difference shows in the text.
std::string partText(const Buffer& b, const unsigned char* q)
{
    char buf[64];
    if (b.elem == CG::TypeFactory::doubleT()) {
        std::snprintf(buf, sizeof buf, "%.17g", floatPart(b, q));
        return buf;
    }
    if (b.elem == CG::TypeFactory::singleT()) {
        std::snprintf(buf, sizeof buf, "%.9g", floatPart(b, q));
        return buf;
    }
    const __int128 v = storedInt(b, q);
    // every digit of a 128-bit value (unsigned ones up to 2^128 - 1)
    const bool neg = !b.elem->isBool() && b.elem->isSigned() && v < 0;
    // Negating in unsigned arithmetic also works for -2^127, whose magnitude has no signed 128-bit
    // form.
    unsigned __int128 m = neg ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string digits;
    // The loop body runs at least once, so zero prints as "0".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return (neg ? "-" : "") + digits;
}

std::string valueText(const Buffer& b, const unsigned char* p)
{
    if (!b.complex) return partText(b, p);
    return partText(b, p) + " + " + partText(b, p + partBytes(b)) + "i";
}

// Distance in representable values; +0 and -0 are one value.
uint64_t ulpDistance(const Buffer& b, const unsigned char* x, const unsigned char* y)
{
    // Floating-point bits are sign and magnitude, so negative values are mirrored to make integer
    // order follow numeric order. -0.0 has the bits of the minimum and maps to 0, like +0.0; the
    // smallest negative value maps to -1, two steps from the smallest positive one.
    auto key = [&](const unsigned char* q) -> int64_t {
        if (b.elem == CG::TypeFactory::doubleT()) {
            int64_t i;
            std::memcpy(&i, q, 8);
            return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
        }
        int32_t i;
        std::memcpy(&i, q, 4);
        return i < 0 ? static_cast<int64_t>(std::numeric_limits<int32_t>::min()) - i : i;
    };
    const int64_t a = key(x), c = key(y);
    // The keys can lie further apart than int64_t can express, hence the unsigned subtraction.
    return a > c ? static_cast<uint64_t>(a) - static_cast<uint64_t>(c) : static_cast<uint64_t>(c) - static_cast<uint64_t>(a);
}

bool samePart(const Buffer& b, const unsigned char* x, const unsigned char* y, const Tolerance* tol)
{
    const size_t n = partBytes(b);
    // Equal bits settle most cases at once. Without a tolerance +0 and -0 therefore count as
    // different, as their bits differ.
    if (std::memcmp(x, y, n) == 0) return true;
    if (isFloat(b)) {
        const double u = floatPart(b, x), v = floatPart(b, y);
        // NaNs of any payload and sign are the same value
        if (std::isnan(u) || std::isnan(v)) return std::isnan(u) && std::isnan(v);
        if (!tol) return false;
        // An infinity matches only itself. Counted in representable values it lies one step from
        // the largest finite number and could pass a small tolerance.
        if (std::isinf(u) || std::isinf(v)) return u == v;
        if (tol->kind == Tolerance::Kind::Absolute) return std::fabs(u - v) <= tol->amount;
        return static_cast<double>(ulpDistance(b, x, y)) <= tol->amount;
    }
    if (!tol) return false;
    const __int128 a = storedInt(b, x), c = storedInt(b, y);
    const bool uns = b.elem->isBool() || !b.elem->isSigned();
    // storedInt returns unsigned 128-bit values as bit patterns that may look negative, so their
    // order must be taken unsigned. Subtracting the smaller from the larger in unsigned arithmetic
    // then avoids signed overflow.
    const bool aAbove = uns ? static_cast<unsigned __int128>(a) > static_cast<unsigned __int128>(c) : a > c;
    const unsigned __int128 diff = aAbove ? static_cast<unsigned __int128>(a) - static_cast<unsigned __int128>(c)
                                          : static_cast<unsigned __int128>(c) - static_cast<unsigned __int128>(a);
    const int fl = b.elem->isBool() ? 0 : b.elem->fractionLength();
    const double steps = static_cast<double>(diff);
    // An Ulps tolerance counts steps of the stored integer, an absolute one is in real units: with
    // fraction length 8, a difference of 64 steps is 64 / 256 = 0.25.
    return tol->kind == Tolerance::Kind::Ulps ? steps <= tol->amount : std::ldexp(steps, -fl) <= tol->amount;
}

bool sameElement(const Buffer& b, const unsigned char* x, const unsigned char* y, const Tolerance* tol)
{
    if (!samePart(b, x, y, tol)) return false;
    return !b.complex || samePart(b, x + partBytes(b), y + partBytes(b), tol);
}

// Elements of output i that the comparison covers: its current size when the
// simulation keeps one, else the whole buffer.
size_t currentCount(const BlockStorage& sim, size_t i, size_t full)
{
    if (i >= sim.outputDims.size()) return full;
    const BlockStorage::Dims& d = sim.outputDims[i];
    if (!d.data || d.count <= 0) return full;
    size_t n = 1;
    // Capping at full after each factor keeps the product from overflowing. Dimensions 3 and 2 in
    // a buffer of 12 give 6 elements; a dimension of zero or less gives none, and later factors
    // leave it at 0.
    for (int k = 0; k < d.count; ++k) n = d.data[k] <= 0 ? 0 : std::min(full, n * static_cast<size_t>(d.data[k]));
    return std::min(n, full);
}

// Buffers are paired by position, and the rules are looked up under the simulated buffer's name.
// sizes is null for lists that have no current dimensions. The first difference fills d and ends
// the search.
bool compareList(const std::vector<Buffer>& s, const std::vector<Buffer>& g, const BlockStorage* sizes, long step,
                 const ComparisonRules& rules, Difference& d)
{
    for (size_t i = 0; i < s.size() && i < g.size(); ++i) {
        const size_t eb = elemBytes(s[i]);
        size_t n = std::min(s[i].bytes, g[i].bytes) / eb;
        if (sizes) n = currentCount(*sizes, i, n);
        const Tolerance* tol = rules.toleranceFor(s[i].name);
        auto* x = static_cast<const unsigned char*>(s[i].data);
        auto* y = static_cast<const unsigned char*>(g[i].data);
        for (size_t k = 0; k < n; ++k) {
            // Exclusions are searched only after a mismatch, so equal elements do not pay for the
            // range scan.
            if (sameElement(s[i], x + k * eb, y + k * eb, tol) || rules.excluded(s[i].name, static_cast<int64_t>(k))) continue;
            d.found = true;
            d.step = step;
            d.buffer = s[i].name;
            d.element = static_cast<int64_t>(k);
            d.simValue = valueText(s[i], x + k * eb);
            d.genValue = valueText(g[i], y + k * eb);
            return true;
        }
    }
    return false;
}

}  // namespace

Difference compareStorage(const BlockStorage& sim, const BlockStorage& gen, long step, const ComparisonRules& rules)
{
    Difference d;
    if (compareList(sim.outputs, gen.outputs, &sim, step, rules, d)) return d;
    // The return value can be dropped because d.found carries the result.
    compareList(sim.dworks, gen.dworks, nullptr, step, rules, d);
    return d;
}

Difference compareOutputSizes(const BlockStorage& sim, const BlockStorage& gen, long step)
{
    Difference d;
    for (size_t i = 0; i < sim.outputDims.size() && i < gen.outputDims.size(); ++i) {
        const BlockStorage::Dims& a = sim.outputDims[i];
        const BlockStorage::Dims& b = gen.outputDims[i];
        if (!a.data || !b.data) continue;
        // The counts are compared first, so memcmp reads no more entries than both sides have.
        if (a.count == b.count && std::memcmp(a.data, b.data, static_cast<size_t>(a.count) * sizeof(int32_t)) == 0) continue;
        d.found = true;
        d.step = step;
        d.buffer = "y" + std::to_string(i) + "_dims";
        d.element = 0;
        // Dimensions are joined by spaces, so sizes 3 and 2 of output 0 are reported as "3 2"
        // under the name "y0_dims".
        for (int k = 0; k < a.count; ++k) d.simValue += (k ? " " : "") + std::to_string(a.data[k]);
        for (int k = 0; k < b.count; ++k) d.genValue += (k ? " " : "") + std::to_string(b.data[k]);
        return d;
    }
    return d;
}

}  // namespace emit
