// The integer section kernel against the section objects' own kernels: two
// objects of the same form over the same input and coefficients, one
// filtering through the fixed-point values, one through the integer
// kernel, give the same output and states to the byte after every frame,
// with random inputs, coefficients and states that wrap and saturate, and
// with coefficients changed between frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "diffeq/param_indices.h"
#include "diffeq/sos_int_caches.h"
#include "numformat/Storage.h"
#include "velnumeric/FixptFactory.h"

namespace {

using numformat::FixptFormat;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

// Compares memory, not values: a Case gives fifteen formats and a rounding code, SharedData and
// OwnData turn them into raw buffers, and makeObject wraps those buffers in fixed-point values for
// one section object. expectSameFrames sets two such objects on one SharedData and on separate
// OwnData with equal starting states, refills the shared bytes in place before a frame, and
// compares the separate bytes after it. The buffers must outlive the objects that point into them.
// The last test builds objects only to ask which kernel they took and runs no frame.
constexpr int kFloor = 3;

// A product format takes its left operand's signedness.
struct Formats {
    // The tables in cases() fill these by position, so a field moved or inserted here shifts the
    // meaning of each entry after it. In the unsigned case, for example, g is u(9, 6) and its
    // product therefore u(17, 3), while b and prodB are both signed.
    FixptFormat in, out, b, prodB, a, prodA, g, prodG, z, p, m, si, so, na, da;
};

struct Case {
    std::string name;
    Formats f;
    // A table entry that leaves this out filters with floor.
    int rounding = kFloor;
};

// The accumulator fields repeat the product format. The accumulators the test really varies, na
// and da, are values of their own, whose format arrives here as `own`.
DSPDataAttributesHandle handle(const FixptFormat& own, const FixptFormat& prod, int overflow, int rounding) {
    return DSPDataAttributesHandle({.wordLength = static_cast<std::uint32_t>(own.wordLength),
                                    .fracLength = own.fracLength,
                                    .prodWordLength = static_cast<std::uint32_t>(prod.wordLength),
                                    .prodFracLength = prod.fracLength,
                                    .accumWordLength = static_cast<std::uint32_t>(prod.wordLength),
                                    .accumFracLength = prod.fracLength,
                                    .overflow = static_cast<fxpModeOverflow_tag>(overflow),
                                    .rounding = static_cast<fxpModeRounding_tag>(rounding),
                                    .isSigned = own.isSigned,
                                    .label = "value"});
}

// Host storage of `count` real elements of a format.
struct Buffer {
    FixptFormat f;
    std::vector<unsigned char> bytes;
    Buffer(const FixptFormat& format, int count)
        : f(format), bytes(static_cast<std::size_t>(count) * numformat::containerBytes(format.wordLength)) {}
    // Derived from the byte size, so it stays right for a buffer of no elements, which randomize()
    // then leaves alone without drawing a number.
    int count() const { return static_cast<int>(bytes.size()) / numformat::containerBytes(f.wordLength); }
    // Every element a random stored integer of the format.
    void randomize(std::mt19937_64& gen) {
        // A signed 16-bit format draws from -32768 to 32767, an unsigned 12-bit one from 0 to
        // 4095. The bounds are computed in int64_t, so a format to be filled may have at most 63
        // bits when signed and 62 when unsigned; the widest one drawn here has 31.
        const std::int64_t lo = f.isSigned ? -(std::int64_t{1} << (f.wordLength - 1)) : 0;
        const std::int64_t hi =
            f.isSigned ? (std::int64_t{1} << (f.wordLength - 1)) - 1 : (std::int64_t{1} << f.wordLength) - 1;
        std::uniform_int_distribution<std::int64_t> d(lo, hi);
        const int size = numformat::containerBytes(f.wordLength);
        for (int k = 0; k < count(); ++k) {
            // Writes in place and never resizes `bytes`, so a pointer taken by makeObject still
            // sees the new values.
            numformat::storeStored(bytes.data() + static_cast<std::size_t>(k) * size, d(gen), f);
        }
    }
};

struct Shape {
    int structure;
    int sections;
    int frameLength;
    int channels;
};

// The values one object reads from (shared) and writes into (its own).
struct SharedData {
    // Three numerator and two denominator values per section, and one scale value more than there
    // are sections. Three sections with frames of 7 samples on 2 channels need 14 inputs, 9
    // numerator, 6 denominator and 4 scale values.
    Buffer input, num, den, scale;
    SharedData(const Formats& f, const Shape& s)
        : input(f.in, s.frameLength * s.channels),
          num(f.b, 3 * s.sections),
          den(f.a, 2 * s.sections),
          scale(f.g, s.sections + 1) {}
};
struct OwnData {
    // Two states per section and channel, 12 for three sections on two channels. The direct form
    // II structures leave states1 empty, so filling and comparing it is harmless for them.
    Buffer output, states0, states1;
    OwnData(const Formats& f, const Shape& s, bool df1)
        : output(f.out, s.frameLength * s.channels),
          states0(f.z, 2 * s.sections * s.channels),
          states1(f.p, df1 ? 2 * s.sections * s.channels : 0) {}
};

// The section object, or the one that may take the integer kernel.
template <class Cache, class... Args>
std::unique_ptr<TunableDSPSFcnCache> construct(bool integer, bool* taken, Args... args) {
    if (!integer) {
        *taken = false;
        return std::make_unique<Cache>(args...);
    }
    // The wrapper gets the same arguments as the plain cache and settles during construction
    // whether the formats suit the integer kernel; asking for it is no guarantee, hence the query
    // on the next line.
    auto object = std::make_unique<diffeq::SosWithIntegerKernel<Cache>>(true, args...);
    *taken = object->usesIntegerKernel();
    return object;
}

// A section object over the data; `integer` asks for the integer kernel,
// `*taken` tells whether the object took it.
std::unique_ptr<TunableDSPSFcnCache> makeObject(const Case& c, int overflow, const Shape& s, SharedData& in,
                                                OwnData& own, bool integer, bool* taken) {
    const Formats& f = c.f;
    const int r = c.rounding;
    // Stands in where a value has no product format of its own.
    const FixptFormat none{true, 0, 0};
    // Read-only values over the shared bytes. The product format goes with the coefficient, not
    // with the signal it multiplies.
    auto view = [&](Buffer& b, const FixptFormat& prod) {
        return FixptFactory::createFixpt(handle(b.f, prod, overflow, r), static_cast<const void*>(b.bytes.data()),
                                         b.count(), true);
    };
    auto writable = [&](Buffer& b) {
        return FixptFactory::createFixpt(handle(b.f, none, overflow, r), static_cast<void*>(b.bytes.data()), b.count());
    };
    // Values without a buffer from the test: the comparison can't see them directly, only through
    // the output and the states they lead to.
    auto ownValue = [&](const FixptFormat& fmt) {
        return FixptFactory::createFixpt(handle(fmt, none, overflow, r), 1, 0);
    };
    Fixpt* x = view(in.input, none);
    Fixpt* b = view(in.num, f.prodB);
    Fixpt* a = view(in.den, f.prodA);
    Fixpt* g = view(in.scale, f.prodG);
    Fixpt* y = writable(own.output);
    Fixpt* z = writable(own.states0);
    Fixpt* sin = ownValue(f.si);
    Fixpt* sout = ownValue(f.so);
    Fixpt* na = ownValue(f.na);
    Fixpt* da = ownValue(f.da);
    const int M = s.sections, F = s.frameLength, C = s.channels;
    switch (s.structure) {
        case diffeq::kDF1:
            return construct<FilterFixptSOSDF1SFcnCache<Fixpt>>(integer, taken, x, b, a, g, z, writable(own.states1), y,
                                                                sin, sout, na, da, M, F, C);
        case diffeq::kDF1T:
            return construct<FilterFixptSOSDF1TSFcnCache<Fixpt>>(integer, taken, x, b, a, g, z, writable(own.states1),
                                                                 y, ownValue(f.m), sin, sout, na, da, M, F, C);
        case diffeq::kDF2:
            return construct<FilterFixptSOSDF2SFcnCache<Fixpt>>(integer, taken, x, b, a, g, z, y, sin, sout,
                                                                ownValue(f.z), na, da, M, F, C);
        default:
            return construct<FilterFixptSOSDF2TSFcnCache<Fixpt>>(integer, taken, x, b, a, g, z, y, sin, sout, na, da, M,
                                                                 F, C);
    }
}

FixptFormat s(int w, int f) {
    return {true, w, f};
}
FixptFormat u(int w, int f) {
    return {false, w, f};
}

// Built once, so references to an entry stay valid. A format's value is the stored integer times 2
// to the minus fraction length: u(8, -1) reaches 255 * 2 = 510, s(6, 1) runs from -16 to 15.5. In
// the last entry a 31-bit coefficient with 29 fraction bits times a 28-bit-fraction value gives 57
// fraction bits; the product format wants 59, so a magnitude of up to 2^60 moves up to 2^62, just
// inside a signed 64-bit word.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // The benchmark's formats: Q15 input, 16-bit coefficients, states
        // and section values, 32-bit products and accumulators.
        {"q15_into_32_bit_accumulators",
         {s(16, 15), s(16, 12), s(16, 13), s(32, 25), s(16, 13), s(32, 25), s(16, 13), s(32, 25), s(16, 12), s(16, 12),
          s(16, 12), s(16, 12), s(16, 12), s(32, 25), s(32, 25)}},
        // Every format its own, narrow enough that most steps overflow;
        // products and sums shifted both ways.
        {"narrow_mixed_grids",
         {s(12, 8), s(6, 1), s(10, 6), s(16, 12), s(10, 7), s(15, 14), s(8, 5), s(18, 11), s(7, 3), s(8, 5), s(9, 2),
          s(9, 4), s(11, 6), s(13, 5), s(12, 8)}},
        // Unsigned values and negative fraction lengths; rounding code 7
        // acts as floor.
        {"unsigned_and_negative_fractions",
         {u(12, 4), u(8, -1), s(12, 14), s(20, 6), s(11, 9), s(22, 10), u(9, 6), u(17, 3), s(10, -3), u(10, 2),
          s(12, -2), u(10, -2), s(12, 0), s(24, -4), s(24, 3)},
         7},
        // Wide values whose shifts bring intermediates close to 64 bits.
        {"near_the_64_bit_budget",
         {s(31, 30), s(31, 20), s(31, 29), s(62, 59), s(31, 29), s(62, 59), s(31, 28), s(62, 58), s(31, 28), s(31, 28),
          s(31, 28), s(31, 28), s(31, 28), s(62, 59), s(62, 59)}},
    };
    return all;
}

const char* structureName(int structure) {
    switch (structure) {
        case diffeq::kDF1: return "DF1";
        case diffeq::kDF1T: return "DF1T";
        case diffeq::kDF2: return "DF2";
        default: return "DF2T";
    }
}

// The ASSERT macros leave only this function, so after a mismatch the calling test still goes on
// to its other combinations.
void expectSameFrames(const Case& c, int overflow, const Shape& shape, unsigned seed) {
    const std::string what = c.name + " " + structureName(shape.structure) + (overflow ? " saturate" : " wrap") +
                             " M=" + std::to_string(shape.sections);
    const bool df1 = shape.structure == diffeq::kDF1 || shape.structure == diffeq::kDF1T;
    std::mt19937_64 gen(seed);
    SharedData in(c.f, shape);
    OwnData general(c.f, shape, df1), integer(c.f, shape, df1);
    in.num.randomize(gen);
    in.den.randomize(gen);
    in.scale.randomize(gen);
    general.states0.randomize(gen);
    general.states1.randomize(gen);
    // Both objects start from the same random states; without the copy the first frame would
    // already differ.
    integer.states0.bytes = general.states0.bytes;
    integer.states1.bytes = general.states1.bytes;
    bool taken = false;
    const auto a = makeObject(c, overflow, shape, in, general, false, &taken);
    // Has to come second: each call overwrites `taken`, and the assertion below is about the
    // integer object. Without it the test would pass by comparing the general kernel with itself.
    const auto b = makeObject(c, overflow, shape, in, integer, true, &taken);
    ASSERT_TRUE(taken) << what;
    // States carry over from frame to frame, so a wrong state in one frame would also spoil the
    // later ones.
    for (int step = 0; step < 6; ++step) {
        in.input.randomize(gen);
        // Neither object is rebuilt or told of the change, so a kernel that kept coefficients from
        // an earlier frame would differ from here on.
        if (step == 3) {  // tuned between frames
            in.num.randomize(gen);
            in.den.randomize(gen);
            in.scale.randomize(gen);
        }
        a->outputs();
        b->outputs();
        ASSERT_EQ(integer.output.bytes, general.output.bytes) << what << " step " << step;
        ASSERT_EQ(integer.states0.bytes, general.states0.bytes) << what << " step " << step;
        ASSERT_EQ(integer.states1.bytes, general.states1.bytes) << what << " step " << step;
    }
}

TEST(SosIntegerKernel, EqualsTheGeneralKernelsBitForBit) {
    // Each run gets its own fixed seed, so a failure repeats with the same data.
    unsigned seed = 1;
    for (const Case& c : cases()) {
        for (int structure : {diffeq::kDF1, diffeq::kDF1T, diffeq::kDF2, diffeq::kDF2T}) {
            for (int overflow : {0, 1}) {
                expectSameFrames(c, overflow, {structure, 3, 7, 2}, ++seed);
                expectSameFrames(c, overflow, {structure, 1, 4, 1}, ++seed);
            }
        }
    }
}

// The coefficient and state buffers are empty here and one scale value is left. In the narrow
// formats that value reaches 4 in magnitude and the input 8, so products go up to 32 against an
// output top of 15.5, and wrapping and saturation both come into play.
TEST(SosIntegerKernel, WithoutSectionsGivesTheFirstScaleValueTimesTheInput) {
    for (int structure : {diffeq::kDF1, diffeq::kDF1T, diffeq::kDF2, diffeq::kDF2T}) {
        for (int overflow : {0, 1}) expectSameFrames(cases()[1], overflow, {structure, 0, 5, 2}, 99);
    }
}

TEST(SosIntegerKernel, IsNotTakenWhereItWouldNotBeExact) {
    const Shape shape{diffeq::kDF2T, 2, 4, 1};
    // Starts at true, so a false result must come from makeObject. The object is declared after
    // the buffers and is destroyed before them.
    auto takenFor = [&](const Case& c) {
        SharedData in(c.f, shape);
        OwnData own(c.f, shape, false);
        bool taken = true;
        const auto object = makeObject(c, 0, shape, in, own, true, &taken);
        return taken;
    };
    Case base = cases()[0];
    // The base must be accepted; otherwise the refusals below would prove nothing about the format
    // each one changes.
    EXPECT_TRUE(takenFor(base));
    // Codes 3 and 7 are left out because both act as floor.
    for (int rounding : {0, 1, 2, 4, 5, 6}) {
        Case c = base;
        c.rounding = rounding;
        EXPECT_FALSE(takenFor(c)) << "rounding " << rounding;
    }
    Case fullPrecision = base;  // a product word length of 0: full precision
    fullPrecision.f.prodB = s(0, 0);
    EXPECT_FALSE(takenFor(fullPrecision));
    Case wideProduct = base;  // 40-bit coefficients times 32-bit section values
    // 40 and 32 bits need a 72-bit product, more than a 64-bit integer holds, although the product
    // format itself keeps its 32 bits.
    wideProduct.f.b = s(40, 30);
    wideProduct.f.si = s(32, 12);
    EXPECT_FALSE(takenFor(wideProduct));
    Case farShift = base;  // the state brought 50 bits up into the accumulator
    // The state has 12 fraction bits and the accumulator 62; a 16-bit state moved up by 50 needs
    // 66 bits.
    farShift.f.na = s(32, 62);
    EXPECT_FALSE(takenFor(farShift));
    Case wideAccumulator = base;  // 64 bits
    wideAccumulator.f.na = s(64, 25);
    EXPECT_FALSE(takenFor(wideAccumulator));
}

}  // namespace
