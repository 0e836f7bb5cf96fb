// Integer and fixed-point outputs carry exactly the "modmap" values the
// run-time-parameter conversion gives (round to nearest, saturate), moved
// by the byte-copy kernels; single output the single-precision values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "oqpsk_mod_harness.h"

namespace {

// `elementBytes` and `scale` restate by hand what `params` selects, so they have to change
// together: a fraction length of 8 goes with scale 256, and the plain integer types use 1.0.
struct TypeCase {
    std::string name;
    OqpskModParams params;
    int elementBytes;
    double scale;  // 2^fraction length
};

// The stored integer of a value in a signed type of `bytes` bytes.
std::int64_t quantize(double v, double scale, int bytes) {
    // One byte gives a limit of 128 and so the range -128 to 127. At offset 0.3 symbol 0 has an
    // in-phase value of about 0.4666: scale 256 turns it into 119, while scale 1024 gives 478,
    // which one byte clamps to 127.
    const double limit = std::ldexp(1.0, 8 * bytes - 1);
    return static_cast<std::int64_t>(std::fmin(std::fmax(std::nearbyint(v * scale), -limit), limit - 1));
}

std::int64_t storedAt(const void* data, int bytes, std::size_t i) {
    // `i` counts elements, not bytes. Copying into a signed variable of the exact width needs no
    // alignment and keeps the sign when the value widens to 64 bits.
    const auto* p = static_cast<const unsigned char*>(data) + i * static_cast<std::size_t>(bytes);
    switch (bytes) {
        case 1: { std::int8_t v; std::memcpy(&v, p, 1); return v; }
        case 2: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
        default: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

TEST(OutputTypes, IntegerAndFixedPointHoldTheConvertedModmap) {
    const TypeCase cases[] = {
        {"int8", OqpskModParams().set(3, "2"), 1, 1.0},
        {"int16", OqpskModParams().set(3, "4"), 2, 1.0},
        {"int32", OqpskModParams().set(3, "6"), 4, 1.0},
        {"sfix16 best precision", OqpskModParams().set(3, "-2"), 2, 32768.0},  // fraction length 15
        {"sfix16 En8", OqpskModParams().set(3, "-2").set(5, "2").set(6, "8"), 2, 256.0},
        {"sfix8 En10 saturates", OqpskModParams().set(3, "-2").set(4, "8").set(5, "2").set(6, "10"), 1, 1024.0},
    };
    const std::vector<double> symbols = {0, 3, 1, 2, 2, 0};
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double phi = 0.3;
        DirectOqpskMod mod(OqpskModParams(c.params).set(0, "2").set(1, "0.3"), 0, 6);
        ASSERT_EQ(mod.setupError(), "");
        // Values move as raw bytes, so the table, "lookup" and the output must agree on the type
        // for a stored integer to keep its meaning.
        EXPECT_EQ(mod.block().dwork(0).dataType, mod.block().output(0).dataType);
        EXPECT_EQ(mod.block().record().rtps.at(0).dataType, mod.block().output(0).dataType);
        ASSERT_EQ(mod.step(symbols), "");
        const void* out = mod.block().output(0).buffer.data();
        // No symbol precedes the first one, so its early sample carries quadrature 0.
        std::int64_t previousQ = 0;
        for (std::size_t k = 0; k < symbols.size(); ++k) {
            const auto p = oqpskPoint(static_cast<int>(symbols[k]), phi);
            // Each symbol fills four stored values: I, the previous Q, I, Q. For int8, symbols 0
            // and 3 quantize to (0, 1) and (0, -1), so the output begins 0, 0, 0, 1, 0, 1, 0, -1.
            const std::int64_t i = quantize(p.real(), c.scale, c.elementBytes);
            const std::int64_t q = quantize(p.imag(), c.scale, c.elementBytes);
            EXPECT_EQ(storedAt(out, c.elementBytes, 4 * k), i) << k;
            EXPECT_EQ(storedAt(out, c.elementBytes, 4 * k + 1), previousQ) << k;
            EXPECT_EQ(storedAt(out, c.elementBytes, 4 * k + 2), i) << k;
            EXPECT_EQ(storedAt(out, c.elementBytes, 4 * k + 3), q) << k;
            previousQ = q;
        }
    }
}

TEST(OutputTypes, SingleOutputHoldsTheRoundedValues) {
    DirectOqpskMod mod(OqpskModParams().set(0, "2").set(1, "0.3").set(3, "1"), 0, 4);
    ASSERT_EQ(mod.setupError(), "");
    ASSERT_EQ(mod.block().output(0).dataType, 1);
    ASSERT_EQ(mod.step({3, 1, 0, 2}), "");
    const auto* out = mod.block().outputData<float>(0);
    float previousQ = 0.0f;
    const int symbols[] = {3, 1, 0, 2};
    for (std::size_t k = 0; k < 4; ++k) {
        // The point is computed in double and narrowed once at the end, which is what allows exact
        // comparison here.
        const auto p = oqpskPoint(symbols[k], 0.3);
        EXPECT_EQ(out[4 * k], static_cast<float>(p.real()));
        EXPECT_EQ(out[4 * k + 1], previousQ);
        EXPECT_EQ(out[4 * k + 3], static_cast<float>(p.imag()));
        previousQ = static_cast<float>(p.imag());
    }
}

}  // namespace
