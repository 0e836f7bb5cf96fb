// Unsigned 128-bit fixed-point values at and above 2^127 in generated code:
// quantisation, sums, comparisons and conversions against the fixed-point
// core's exact quantiser.
#include "fixture_bench.h"

#include <numformat/Quantize.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using fixture::Bench;
using fixture::Gen;
using fixture::kPath;
using numformat::BigInt;

namespace {

// The weight of the top bit of a 128-bit word: unsigned values from here up would read as negative
// if generated code took them for signed.
const BigInt kTwo127 = BigInt(1) << 127;
const BigInt kTwo128 = BigInt(1) << 128;

// Stores v as 16 bytes, lowest first. A negative v is first moved up by 2^128 into two's
// complement, so -1 becomes sixteen 0xff bytes. Bits from 2^128 up are dropped, so v must lie from
// -2^127 to 2^128 - 1 to come back unchanged from get.
void put(unsigned char* p, BigInt v)
{
    if (v < 0) v += kTwo128;
    for (int k = 0; k < 16; ++k) p[k] = static_cast<unsigned char>(static_cast<unsigned>(v >> (8 * k)) & 0xff);
}

// Rebuilds the integer from the highest byte down. The caller must pass the signedness of the
// port's type: sixteen 0xff bytes give 2^128 - 1 unsigned but -1 signed.
BigInt get(const unsigned char* p, bool isSigned)
{
    BigInt v = 0;
    for (int k = 15; k >= 0; --k) v = (v << 8) + p[k];
    if (isSigned && (p[15] & 0x80)) v -= kTwo128;
    return v;
}

// stored integers of ufix128_En4: below, at and above 2^127, up to the top
const BigInt kStored[] = {kTwo127 - 1, kTwo127, kTwo127 + 8, kTwo127 + 24, kTwo127 + 9, kTwo128 - 1, kTwo128 - 8, BigInt(40), BigInt(0)};
// Must equal the number of entries in kStored, since it sizes the ports and bounds each loop over
// them.
constexpr int kN = 9;

TEST(EmitUnsigned128, AssignmentSumComparisonAndConversionAtTheTopOfTheRange)
{
    const CG::ScalarType* u4 = CG::TypeFactory::fixedT(false, 128, 4);
    const CG::ScalarType* u0 = CG::TypeFactory::fixedT(false, 128, 0);
    const CG::ScalarType* u6 = CG::TypeFactory::fixedT(false, 128, 6);
    const CG::ScalarType* s0 = CG::TypeFactory::fixedT(true, 128, 0);
    const double dx[] = {0x1p127, 0x1.8p127, 0x1.fffffffffffffp127, 0x1p128, -1.0, 0x1p126 + 0x1p80, std::nan("")};
    constexpr int kD = 7;
    // y0: u -> ufix128_En0 and ufix128_En6 under 14 codes; y1: u[i] + u[i+1] (ufix128_En4, 14 codes);
    // y2: u -> sfix128_En0 (14 codes); y3: comparisons; y4: u as double; y5: double -> ufix128_En0
    Bench b("u128", {{12, kN, "", false, u4}, {0, kD}},
            {{13, 14 * kN * 2, "", false, u0}, {12, 14 * (kN - 1), "", false, u4}, {14, 14 * kN, "", false, s0}, {8, 4 * (kN - 1)},
             {0, kN}, {13, kD, "", false, u0}},
            {{15, kN, "", false, u6}});
    b.generate([&](Gen& g) {
        auto u = g.getInputNumRef(0);
        auto d = g.getInputNumRef(1);
        auto y0 = g.getOutputNumRef(0);
        auto y1 = g.getOutputNumRef(1);
        auto y2 = g.getOutputNumRef(2);
        auto y3 = g.getOutputNumRef(3);
        auto y4 = g.getOutputNumRef(4);
        auto y5 = g.getOutputNumRef(5);
        auto w6 = g.getDWorkNumRef(0);
        g.setNumRoundingMode(FXP_ROUND_CONVERGENT);
        g.setNumOverflowMode(FXP_OVERFLOW_SATURATE);
        // w6 is filled before the mode loop because the second half of y0 reads it. Going from 4
        // to 6 fraction bits multiplies the stored integer by 4: 40 becomes 160, while 2^127 would
        // be 2^129 and saturates.
        for (int i = 0; i < kN; ++i) g.append(w6[i] = u[i], kPath, 2);
        for (int ovf = 0; ovf < 2; ++ovf)
            for (int r = 0; r < 7; ++r) {
                g.setNumRoundingMode(static_cast<fxpModeRounding_tag>(r));
                g.setNumOverflowMode(static_cast<fxpModeOverflow_tag>(ovf));
                // Numbers the mode pairs 0 to 13 and picks the row of each output; the checks
                // below must use the same formula. Overflow 1 with rounding 2 is code 9, so its
                // element 3 in y0 is 9 * 9 + 3 = 84.
                const int code = ovf * 7 + r;
                for (int i = 0; i < kN; ++i) {
                    // Dropping four fraction bits turns 2^127 + 8 into 2^123 + 0.5 and 2^127 + 24
                    // into 2^123 + 1.5, ties above an even and an odd integer; 2^127 + 9 lies just
                    // past a tie. These tell the rounding modes apart.
                    g.append(y0[code * kN + i] = u[i], kPath, 1);
                    g.append(y2[code * kN + i] = u[i], kPath, 3);
                    // Rows here hold kN - 1 sums. The first, 2^128 - 1, just fits; the second,
                    // 2^128 + 8, wraps to 8 or saturates to 2^128 - 1.
                    if (i + 1 < kN) g.append(y1[code * (kN - 1) + i] = u[i] + u[i + 1], kPath, 4);
                }
                // ufix128_En6 (the left shift) wraps or saturates too
                for (int i = 0; i < kN; ++i) g.append(y0[14 * kN + code * kN + i] = w6[i], kPath, 5);
            }
        // Four flags per neighbouring pair. The first pair, 2^127 - 1 and 2^127, would compare the
        // other way round as signed words.
        for (int i = 0; i + 1 < kN; ++i) {
            g.append(y3[4 * i] = u[i] < u[i + 1], kPath, 6);
            g.append(y3[4 * i + 1] = u[i] > u[i + 1], kPath, 7);
            g.append(y3[4 * i + 2] = u[i] == u[i + 1], kPath, 8);
            g.append(y3[4 * i + 3] = u[i] >= u[i + 1], kPath, 9);
        }
        for (int i = 0; i < kN; ++i) g.append(y4[i] = u[i], kPath, 10);
        for (int i = 0; i < kD; ++i) g.append(y5[i] = d[i], kPath, 11);
    });
    b.compile();
    auto* in = reinterpret_cast<unsigned char*>(b.in<char>(0));
    for (int i = 0; i < kN; ++i) put(in + 16 * i, kStored[i]);
    for (int i = 0; i < kD; ++i) b.in<double>(1)[i] = dx[i];
    b.step();

    auto out = [&](int port, int k) { return reinterpret_cast<const unsigned char*>(b.out<char>(port)) + 16 * k; };
    const numformat::FixptFormat f0{false, 128, 0}, f4{false, 128, 4}, f6{false, 128, 6}, fs{true, 128, 0};
    for (int ovf = 0; ovf < 2; ++ovf)
        for (int r = 0; r < 7; ++r) {
            const int code = ovf * 7 + r;
            const auto rm = static_cast<fxpModeRounding_tag>(r);
            const auto om = static_cast<fxpModeOverflow_tag>(ovf);
            for (int i = 0; i < kN; ++i) {
                const std::string at = "rounding " + std::to_string(r) + " overflow " + std::to_string(ovf) + " element " + std::to_string(i);
                EXPECT_EQ(get(out(0, code * kN + i), false), numformat::quantize(kStored[i], 4, f0, rm, om).stored) << at;
                // w6 holds u in ufix128_En6 (saturate, nearest even)
                const BigInt w6 = numformat::quantize(kStored[i], 4, f6, FXP_ROUND_CONVERGENT, FXP_OVERFLOW_SATURATE).stored;
                // The expected value starts from the saturated w6, not from u: element 1 holds
                // 2^128 - 1, which is 2^122 - 1/64, whereas u itself is 2^123.
                EXPECT_EQ(get(out(0, 14 * kN + code * kN + i), false), numformat::quantize(w6, 6, f0, rm, om).stored) << at;
                EXPECT_EQ(get(out(2, code * kN + i), true), numformat::quantize(kStored[i], 4, fs, rm, om).stored) << at;
                if (i + 1 < kN) {
                    // The sum is formed in BigInt, so the carry out of bit 127 reaches the
                    // quantiser, which then applies the overflow mode.
                    EXPECT_EQ(get(out(1, code * (kN - 1) + i), false), numformat::quantize(kStored[i] + kStored[i + 1], 4, f4, rm, om).stored)
                        << at;
                }
            }
        }
    for (int i = 0; i + 1 < kN; ++i) {
        const auto* c = b.out<uint8_t>(3) + 4 * i;
        EXPECT_EQ(c[0], kStored[i] < kStored[i + 1] ? 1 : 0) << i;
        EXPECT_EQ(c[1], kStored[i] > kStored[i + 1] ? 1 : 0) << i;
        EXPECT_EQ(c[2], kStored[i] == kStored[i + 1] ? 1 : 0) << i;
        EXPECT_EQ(c[3], kStored[i] >= kStored[i + 1] ? 1 : 0) << i;
    }
    for (int i = 0; i < kN; ++i) EXPECT_EQ(b.out<double>(4)[i], numformat::toDouble(kStored[i], 4)) << i;
    for (int i = 0; i < kD; ++i) EXPECT_EQ(get(out(5, i), false), numformat::convertFromFloat(dx[i], f0).stored) << dx[i];
    // spot values: shifted up, the top saturates to all ones; doubles at and
    // above 2^127 arrive whole, 2^128 saturates
    EXPECT_EQ(get(reinterpret_cast<const unsigned char*>(b.dwork<char>(0)) + 16 * 5, false), kTwo128 - 1);
    // Element 1 is 2^127, whose shift by two would leave 0 if it wrapped.
    EXPECT_EQ(get(reinterpret_cast<const unsigned char*>(b.dwork<char>(0)) + 16 * 1, false), kTwo128 - 1);
    EXPECT_EQ(get(out(5, 1), false), 3 * (kTwo127 >> 1));
    EXPECT_EQ(get(out(5, 3), false), kTwo128 - 1);
}

}  // namespace
