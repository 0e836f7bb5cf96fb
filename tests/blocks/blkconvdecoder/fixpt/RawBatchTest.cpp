// The fixed-point decoder's batched raw writes against the per-step calls,
// bit for bit: the branch metrics of a run of steps (vector kernel and plain
// loop) and the decided symbols of a run of rows, with the work vectors they
// leave and every statistics record, over a table of input formats, decision
// widths, selections, out-of-range and malformed stored values, run lengths
// that end in and between the vector blocks, and calls cut into chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "fixpt/RawBranchMetrics.h"
#include "fixpt/RawSymbols.h"
#include "numformat/Storage.h"
#include "IntegerAttributes.h"
#include "velnumeric/FixptFactory.h"

namespace {

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;
using vitdecfixpt::RawBranchMetrics;
using vitdecfixpt::RawSymbols;

// Takes the container bytes and not the numbers, so bits above the word length count in a
// comparison too. The size comes from the value's own count and word length.
std::vector<std::uint8_t> bytesOf(const Fixpt& v) {
    const auto* p = static_cast<const std::uint8_t*>(v.data());
    return {p, p + static_cast<std::size_t>(v.getCount()) * numformat::containerBytes(v.format().wordLength)};
}

// Compares the record as one block of bytes, so a difference in whichever field makes it fail.
bool sameRecord(Fixpt& a, Fixpt& b) {
    return std::memcmp(&a.getLogRecord(), &b.getLogRecord(), sizeof(VELDSPFixpt::FixptLogRecord)) == 0;
}

// Decides which positions count: with none they all do, with erasures an entry of zero counts, and
// with puncturing an entry other than zero counts.
enum class Selection { none, erasures, puncturing };
// What the input buffer holds: decisions below 2^softBits, values from anywhere in the input
// format, or whole random bytes whose upper bits may lie outside the word length.
enum class Stored { inRange, outOfRange, strayBits };

// The defaults describe three-bit soft decisions at rate 1/2 on a ufix3 input, and a case names
// only what differs. The table uses designated initializers, which must follow the order of
// declaration, so moving a field here breaks the cases that set it.
struct BranchCase {
    const char* name;
    int n = 2;
    int softBits = 3;
    int inputWordLength = 3;
    bool inputSigned = false;
    // The derived width holds the largest sum: with 3 soft bits and n = 2 it is 4 bits, and two
    // positions of 7 add up to 14, below the top of 15.
    int branchWordLength = 0;  // 0: softBits + n - 1
    Selection selection = Selection::none;
    Stored stored = Stored::inRange;
    int steps = 100;
    int chunk = 0;              // 0: the run in one call
    bool leftOutAtTop = false;  // positions not counted hold top, the others less
    // 2 and 4 select 16-bit and 32-bit elements; other values fall through to 64-bit ones.
    int elementBytes = 2;       // of the caller's buffer
    bool expectVector = false;  // the formats allow the vector kernel (on AVX2)
};

// The values one decoder holds for its branch metrics, on buffers of their own.
struct BranchValues {
    std::vector<std::uint8_t> source, bm;
    std::unique_ptr<Fixpt> sourceValue, stepInput, difference, maxInput, bMetric;
    // Declared after the values it is built from, so it is destroyed before them.
    std::unique_ptr<RawBranchMetrics> raw;
    int codewords;

    // Both vectors must have their final size before their data() goes into createFixpt, because a
    // later resize could move the storage away from that pointer.
    BranchValues(const BranchCase& c, const std::vector<std::int64_t>& codes) : codewords(1 << c.n) {
        const int inBytes = numformat::containerBytes(c.inputWordLength);
        const int bmWl = c.branchWordLength > 0 ? c.branchWordLength : c.softBits + c.n - 1;
        source.resize(codes.size() * static_cast<std::size_t>(inBytes));
        for (std::size_t i = 0; i < codes.size(); ++i) {
            numformat::storeStored(source.data() + i * inBytes, codes[i], inBytes);
        }
        // The fill pattern makes bytes that no step wrote recognizable, and it is the same in each
        // object, so whole buffers can be compared.
        bm.assign(static_cast<std::size_t>(codewords * numformat::containerBytes(bmWl)), 0xA5);
        // The work values share the input's word length and sign but wrap on overflow, whereas the
        // input and the branch metrics are declared saturating.
        const auto tmp = [&c](const char* label) {
            return integerHandle(label, c.inputWordLength, c.inputSigned, FXP_OVERFLOW_WRAP);
        };
        sourceValue.reset(FixptFactory::createFixpt(
            integerHandle("Input", c.inputWordLength, c.inputSigned, FXP_OVERFLOW_SATURATE),
            static_cast<const void*>(source.data()), static_cast<int>(codes.size())));
        stepInput.reset(FixptFactory::createFixpt(tmp("step"), c.n, 0));
        difference.reset(FixptFactory::createFixpt(tmp("difference"), 1, 0));
        // Three soft bits give 7 here. The input format has to be able to hold this value, so a
        // case must not ask for more soft bits than its input can represent.
        maxInput.reset(FixptFactory::createFixpt(tmp("top"), 1, (1 << c.softBits) - 1));
        bMetric.reset(FixptFactory::createFixpt(integerHandle("Branch metrics", bmWl, false, FXP_OVERFLOW_SATURATE),
                                                static_cast<void*>(bm.data()), codewords));
        raw = std::make_unique<RawBranchMetrics>(*sourceValue, stepInput.get(), difference.get(), *maxInput,
                                                 bMetric.get(), c.n);
    }
};

// The reference run: one call for each step, with the metrics and both extremes copied out before
// the next call. The result is laid out step after step with 2^n metrics each, as in the batched
// buffer.
template <int N, class E, class Counts>
void perStep(BranchValues& v, int steps, int n, const E* selection, std::vector<std::int64_t>& branch,
             std::vector<std::int64_t>& smallest, std::vector<std::int64_t>& largest) {
    for (int t = 0; t < steps; ++t) {
        // Step t starts at position t * n in both the input and the selection. A null selection is
        // handed on as null and not offset, since it stands for no selection at all.
        v.raw->step<N>(std::int64_t{t} * n, selection != nullptr ? selection + t * n : selection, Counts{});
        branch.insert(branch.end(), v.raw->values(), v.raw->values() + v.codewords);
        smallest.push_back(v.raw->smallest());
        largest.push_back(v.raw->largest());
    }
}

// Runs the same steps through the batched call into elements of type T, then widens the results to
// 64 bits so that they compare directly with the reference. A failed assertion returns from here
// with the result vectors still empty, and the comparisons in the caller then fail as well.
template <int N, class T, class E, class Counts>
void batched(BranchValues& v, int steps, int n, int chunk, const E* selection, std::vector<std::int64_t>& branch,
             std::vector<std::int64_t>& smallest, std::vector<std::int64_t>& largest) {
    // Room past the end as the kernels' readers want it.
    std::vector<T> b(static_cast<std::size_t>(steps + 16) * v.codewords), lo(steps + 16), hi(steps + 16);
    // A chunk of 0 means the whole run at once. Otherwise the last call takes what is left: 300
    // steps in chunks of 23 make thirteen full calls and one of a single step.
    const int length = chunk > 0 ? chunk : steps;
    for (int t = 0; t < steps; t += length) {
        const int count = std::min(length, steps - t);
        // Input, selection, metrics and extremes all advance by the steps already done, so
        // consecutive chunks fill the buffers without gaps.
        ASSERT_TRUE(v.raw->steps<N>(std::int64_t{t} * n, count, selection != nullptr ? selection + t * n : selection,
                                    Counts{}, b.data() + std::int64_t{t} * v.codewords, lo.data() + t, hi.data() + t));
        // values() gives the run's last step.
        for (int c = 0; c < v.codewords; ++c) {
            ASSERT_EQ(v.raw->values()[c], b[static_cast<std::size_t>((t + count - 1) * v.codewords + c)]);
        }
        ASSERT_EQ(v.raw->smallest(), lo[static_cast<std::size_t>(t + count - 1)]);
        ASSERT_EQ(v.raw->largest(), hi[static_cast<std::size_t>(t + count - 1)]);
    }
    // The sixteen spare steps are cut off here, so whatever they hold plays no part in the
    // comparison.
    branch.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(steps) * v.codewords);
    smallest.assign(lo.begin(), lo.begin() + steps);
    largest.assign(hi.begin(), hi.begin() + steps);
}

// The two objects are built from the same codes but share no buffer or statistics, so neither run
// can hide a mistake of the other. The vector switch is set only on the batched side; the per-step
// side is the same reference for both settings.
template <int N, class E, class Counts>
void compareRuns(const BranchCase& c, const std::vector<std::int64_t>& codes, const E* selection, bool vector) {
    BranchValues one(c, codes), run(c, codes);
    run.raw->useVectorKernel(vector);
    std::vector<std::int64_t> b1, lo1, hi1, b2, lo2, hi2;
    perStep<N, E, Counts>(one, c.steps, c.n, selection, b1, lo1, hi1);
    // The element type is a run-time field of the case but a template argument of the batched
    // call, hence one instantiation for each width.
    switch (c.elementBytes) {
        case 2: batched<N, std::int16_t, E, Counts>(run, c.steps, c.n, c.chunk, selection, b2, lo2, hi2); break;
        case 4: batched<N, std::int32_t, E, Counts>(run, c.steps, c.n, c.chunk, selection, b2, lo2, hi2); break;
        default: batched<N, std::int64_t, E, Counts>(run, c.steps, c.n, c.chunk, selection, b2, lo2, hi2);
    }
    EXPECT_EQ(b2, b1);
    EXPECT_EQ(lo2, lo1);
    EXPECT_EQ(hi2, hi1);
    // These are compared once the run is over, so the batch has to leave its work vectors just as
    // the last single step does, down to the container bytes.
    EXPECT_EQ(bytesOf(*run.stepInput), bytesOf(*one.stepInput));
    EXPECT_EQ(bytesOf(*run.difference), bytesOf(*one.difference));
    EXPECT_EQ(run.bm, one.bm);
    // Each side folds once after all its steps, so the records compared cover the complete run,
    // however it was cut into calls.
    one.raw->foldStatistics();
    run.raw->foldStatistics();
    EXPECT_TRUE(sameRecord(*run.stepInput, *one.stepInput));
    EXPECT_TRUE(sameRecord(*run.difference, *one.difference));
    EXPECT_TRUE(sameRecord(*run.bMetric, *one.bMetric));
}

// Tells whether the running processor offers AVX2, which decides if a case marked expectVector
// should really report the kernel. On other architectures the answer is false and the plain loop
// is expected.
bool hasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Code values of the run: noisy decisions in 0..2^b - 1; with outOfRange
// every fifth anywhere in the format (two blocks of sixteen steps kept clean
// in between); with strayBits every seventh container byte random.
std::vector<std::int64_t> codeValues(const BranchCase& c, std::uint32_t seed) {
    // Draws come straight from the generator through a modulo and not from a standard
    // distribution, whose sequence may differ between libraries. A given seed therefore gives the
    // same codes everywhere.
    std::mt19937 rng(seed);
    const std::int64_t top = (std::int64_t{1} << c.softBits) - 1;
    // The limits of the input format: -128 to 127 for sfix8, 0 to 255 for ufix8.
    const std::int64_t hi = c.inputSigned ? (std::int64_t{1} << (c.inputWordLength - 1)) - 1
                                          : (std::int64_t{1} << c.inputWordLength) - 1;
    const std::int64_t lo = c.inputSigned ? -hi - 1 : 0;
    std::vector<std::int64_t> values(static_cast<std::size_t>(c.steps) * c.n);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // i / n is the step, and steps are grouped by sixteen; the second of every three groups
        // stays clean. In a run of 100 steps these are steps 16 to 31 and 64 to 79, so clean and
        // disturbed blocks follow each other within one run.
        const bool cleanBlock = (i / static_cast<std::size_t>(c.n) / 16) % 3 == 1;
        values[i] = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(top + 1));
        if (c.stored == Stored::outOfRange && !cleanBlock && rng() % 5 == 0) {
            // The modulus is taken in 64 bits because a ufix32 input spans 2^32 values, which
            // would become 0 in a 32-bit type.
            values[i] = lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
        }
        if (c.stored == Stored::strayBits && !cleanBlock && rng() % 7 == 0) {
            // A random byte can set the bits above the word length, such as bits 3 to 7 in the
            // container of a ufix3 value.
            values[i] = static_cast<std::int64_t>(rng() & 0xFFu);
        }
    }
    return values;
}

// Builds codes and selection for one case and compares the runs with and without the vector
// kernel. N is the compile-time width, or 0 to take n at run time. The seeds depend on nothing but
// the number of steps, so both choices of N see identical data.
template <class E, int N>
void compareCase(const BranchCase& c) {
    std::vector<std::int64_t> codes = codeValues(c, 17u + static_cast<std::uint32_t>(c.steps));
    std::mt19937 rng(5);
    std::vector<E> selection(codes.size());
    // For erasures about a fifth of the positions is picked at random, and steps 4, 27, 50 and so
    // on lose all of theirs, which leaves these steps without a counted position.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        // Puncturing keeps three of every four positions; some steps erase every position.
        selection[i] = c.selection == Selection::puncturing ? static_cast<E>(i % 4 != 2)
                                                            : static_cast<E>(rng() % 5 == 0 || (i / c.n) % 23 == 4);
        // An entry means opposite things in the two modes: a one keeps a position under puncturing
        // and drops it under erasures.
        const bool counted = c.selection == Selection::puncturing ? selection[i] != 0 : selection[i] == 0;
        const std::int64_t top = (std::int64_t{1} << c.softBits) - 1;
        if (c.leftOutAtTop) {
            // With three soft bits, counted positions hold at most 6 and the others 7. The largest
            // decision value thus occurs only at positions that are left out, where a batch that
            // took them into account would stand out.
            codes[i] = counted ? std::min(codes[i], top - 1) : top;
        }
    }
    if constexpr (std::is_same_v<E, double>) {
        // NaN is unequal to zero, so it is a case of its own for how an entry is tested, and both
        // ways of calling must treat it alike. Bytes have no such value, hence the compile-time
        // branch. The index needs a run of at least four positions.
        selection[3] = std::numeric_limits<double>::quiet_NaN();
    }
    for (bool vector : {true, false}) {
        SCOPED_TRACE(vector ? "vector kernel allowed" : "plain loop");
        switch (c.selection) {
            case Selection::none:
                compareRuns<N, E, vitdecfixpt::CountEvery>(c, codes, static_cast<const E*>(nullptr), vector);
                break;
            case Selection::erasures:
                compareRuns<N, E, vitdecfixpt::CountErased>(c, codes, selection.data(), vector);
                break;
            case Selection::puncturing:
                compareRuns<N, E, vitdecfixpt::CountKept>(c, codes, selection.data(), vector);
                break;
        }
    }
}

// Checks the kernel choice first and then the results, for one selection type E.
template <class E>
void compareBranchCase(const BranchCase& c) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(c.steps);
    {
        BranchValues v(c, std::vector<std::int64_t>(static_cast<std::size_t>(c.steps) * c.n, 0));
        // Tests for equality in both directions: a case that should stay on the plain loop fails
        // if the kernel claims its formats. The codes are all zero because only the formats matter
        // here.
        EXPECT_EQ(v.raw->hasVectorKernel(), c.expectVector && hasAvx2());
    }
    // The compile-time widths the decoder uses, and the run-time one.
    if (c.n == 2) compareCase<E, 2>(c);
    if (c.n == 3) compareCase<E, 3>(c);
    // Done for every n, so rates 1/4, 1/5 and 1/7 are covered through this call alone.
    compareCase<E, 0>(c);
}

// Collects the whole table first and runs it afterwards. Cases are added in stages: the formats
// and selections at the default length, then the same at other lengths, then the chunked calls.
TEST(RawBatch, BranchMetricsOfARunEqualThePerStepCalls) {
    std::vector<BranchCase> cases;
    auto add = [&cases](BranchCase c) { cases.push_back(c); };
    // Decision widths 1 to 16 on unsigned inputs of the same width.
    for (int w = 1; w <= 16; ++w) {
        // At rate 1/2 the metric has one bit more than the decision. Fourteen soft bits give
        // 15-bit metrics up to 32767, which still fit a signed 16-bit element; fifteen give 16
        // bits, so the elements grow to four bytes.
        add({.name = "ufix input, width = soft bits", .softBits = w, .inputWordLength = w, .elementBytes = w <= 14 ? 2 : 4,
             .expectVector = w <= 8});
    }
    add({.name = "soft3 on ufix8", .inputWordLength = 8, .expectVector = true});
    add({.name = "soft3 on sfix8", .inputWordLength = 8, .inputSigned = true, .expectVector = true});
    add({.name = "soft2 on sfix4", .softBits = 2, .inputWordLength = 4, .inputSigned = true, .expectVector = true});
    add({.name = "hard on ufix1", .softBits = 1, .inputWordLength = 1, .expectVector = true});
    add({.name = "soft3 on sfix16", .inputWordLength = 16, .inputSigned = true});
    add({.name = "soft3 rate 1/3", .n = 3, .expectVector = true});
    add({.name = "soft8 rate 1/3 on ufix8", .n = 3, .softBits = 8, .inputWordLength = 8, .expectVector = true});
    // Three positions of up to 7 can add up to 21, past the 15 that four bits hold, so saturation
    // occurs even with codes in range.
    add({.name = "soft3 rate 1/3 on 4-bit metrics", .n = 3, .branchWordLength = 4});
    add({.name = "hard rate 1/4", .n = 4, .softBits = 1, .inputWordLength = 1});
    add({.name = "soft2 rate 1/5 on ufix8", .n = 5, .softBits = 2, .inputWordLength = 8});
    add({.name = "soft3 rate 1/7", .n = 7, .inputWordLength = 8});
    // Out of range values: differences wrap, narrow branch metrics saturate.
    add({.name = "out of range ufix8", .inputWordLength = 8, .stored = Stored::outOfRange, .expectVector = true});
    add({.name = "out of range sfix8", .inputWordLength = 8, .inputSigned = true, .stored = Stored::outOfRange,
         .expectVector = true});
    add({.name = "out of range sfix8, 3-bit metrics", .inputWordLength = 8, .inputSigned = true, .branchWordLength = 3,
         .stored = Stored::outOfRange});
    add({.name = "out of range ufix16, rate 1/3", .n = 3, .inputWordLength = 16, .stored = Stored::outOfRange,
         .elementBytes = 4});
    // Metrics of 40 bits need the 64-bit elements.
    add({.name = "out of range ufix32, 40-bit metrics", .inputWordLength = 32, .branchWordLength = 40,
         .stored = Stored::outOfRange, .elementBytes = 8});
    add({.name = "out of range sfix8, rate 1/3", .n = 3, .inputWordLength = 8, .inputSigned = true,
         .stored = Stored::outOfRange, .expectVector = true});
    add({.name = "stray bits above ufix3", .stored = Stored::strayBits, .expectVector = true});
    add({.name = "stray bits above ufix3, rate 1/3", .n = 3, .stored = Stored::strayBits, .expectVector = true});
    add({.name = "stray bits above sfix5", .inputWordLength = 5, .inputSigned = true, .stored = Stored::strayBits,
         .expectVector = true});
    // A metric format too narrow for the vector kernel's sums.
    add({.name = "soft3 on 3-bit metrics", .branchWordLength = 3});
    // Selections.
    add({.name = "erasures", .selection = Selection::erasures, .expectVector = true});
    add({.name = "puncturing", .selection = Selection::puncturing, .expectVector = true});
    // Only positions left out hold the largest value.
    add({.name = "erasures, top only where erased", .selection = Selection::erasures, .leftOutAtTop = true,
         .expectVector = true});
    add({.name = "puncturing rate 1/3, top only where punctured", .n = 3, .selection = Selection::puncturing,
         .leftOutAtTop = true, .expectVector = true});
    add({.name = "erasures rate 1/3 out of range", .n = 3, .inputWordLength = 8, .selection = Selection::erasures,
         .stored = Stored::outOfRange, .expectVector = true});
    // Wider buffers than needed.
    add({.name = "soft3 into 32-bit elements", .elementBytes = 4, .expectVector = true});
    add({.name = "soft3 into 64-bit elements", .elementBytes = 8, .expectVector = true});
    // Run lengths around the blocks of sixteen, and runs in chunks.
    const std::vector<BranchCase> base = cases;
    // Loops over the copy because add() appends to cases, which could move its elements during the
    // loop. The lengths lie below, at and just past multiples of sixteen: 33 is two blocks and one
    // step, 257 is sixteen blocks and one step.
    for (int steps : {1, 15, 16, 17, 33, 48, 257}) {
        for (const BranchCase& c : base) {
            // rfind with position 0 matches only at the start of the name. Of the sweep over
            // decision widths only the three-bit case is repeated, which keeps the table small.
            if (std::string(c.name).rfind("ufix input", 0) != 0 || c.softBits == 3) {
                BranchCase s = c;
                s.steps = steps;
                add(s);
            }
        }
    }
    // Over 300 steps, chunks of 16 leave a rest of 12 and chunks of 64 a rest of 44, while chunks
    // of 1 and 5 never fill a block.
    for (int chunk : {1, 5, 16, 23, 64}) {
        add({.name = "soft3 in chunks", .steps = 300, .chunk = chunk, .expectVector = true});
        add({.name = "soft3 rate 1/3 in chunks", .n = 3, .steps = 300, .chunk = chunk, .expectVector = true});
        add({.name = "out of range in chunks", .inputWordLength = 8, .stored = Stored::outOfRange, .steps = 300,
             .chunk = chunk, .expectVector = true});
        add({.name = "erasures in chunks", .selection = Selection::erasures, .steps = 300, .chunk = chunk,
             .leftOutAtTop = true, .expectVector = true});
    }
    for (const BranchCase& c : cases) {
        compareBranchCase<unsigned char>(c);
    }
    // The other cases pass the selection as bytes; these two pass it as doubles, with a NaN among
    // the entries.
    BranchCase doubles{.name = "erasures as doubles", .selection = Selection::erasures, .steps = 90, .expectVector = true};
    compareBranchCase<double>(doubles);
    doubles.selection = Selection::puncturing;
    doubles.name = "puncturing as doubles";
    compareBranchCase<double>(doubles);
}

// Fifteen soft bits at rate 1/2 give 16-bit unsigned metrics, with sums up to 65534, which a
// signed 16-bit element cannot hold. The batched call has to return false.
TEST(RawBatch, BranchMetricsRefuseAnElementTooNarrow) {
    const BranchCase c{.name = "soft15", .softBits = 15, .inputWordLength = 15, .steps = 4};
    BranchValues v(c, std::vector<std::int64_t>(8, 1));
    std::vector<std::int16_t> b(64), lo(20), hi(20);
    EXPECT_EQ(v.raw->branchBytes(), 4);
    EXPECT_FALSE((v.raw->steps<2>(0, 4, static_cast<const unsigned char*>(nullptr), vitdecfixpt::CountEvery{},
                                  b.data(), lo.data(), hi.data())));
    // A refused call must leave no trace: the fill pattern is intact and, after folding, the
    // record still shows no range.
    EXPECT_EQ(v.bm, std::vector<std::uint8_t>(v.bm.size(), 0xA5));
    v.raw->foldStatistics();
    EXPECT_EQ(v.bMetric->getLogRecord().rangeFlag, 0);
}

// One output format for k bits per symbol. The word length, sign and overflow mode apply to the
// work vector and the output alike.
struct SymbolCase {
    const char* name;
    int k = 1;
    int wordLength = 8;
    bool isSigned = false;
    fxpModeOverflow_tag overflow = FXP_OVERFLOW_SATURATE;
};

struct SymbolValues {
    std::vector<std::uint8_t> out;
    std::unique_ptr<Fixpt> bits, output;
    std::unique_ptr<RawSymbols> raw;
    // The output has k elements for each row and starts as 0x5A, so rows that are never written
    // can be told apart from written ones.
    SymbolValues(const SymbolCase& c, int rows) : out(static_cast<std::size_t>(rows * c.k * numformat::containerBytes(c.wordLength)), 0x5A) {
        bits.reset(FixptFactory::createFixpt(integerHandle("bits", c.wordLength, c.isSigned, c.overflow), c.k, 0));
        output.reset(FixptFactory::createFixpt(integerHandle("Output", c.wordLength, c.isSigned, c.overflow),
                                               static_cast<void*>(out.data()), rows * c.k));
        raw = std::make_unique<RawSymbols>(bits.get(), output.get(), c.k);
    }
};

// Writes the same rows singly and in runs, and compares the work vector after each chunk and the
// output and records at the end.
TEST(RawBatch, SymbolsOfARunEqualThePerRowCalls) {
    // The sfix1 format holds only -1 and 0, so a one bit saturates to 0 or wraps to -1; the cases
    // cover both modes.
    const std::vector<SymbolCase> cases = {
        {.name = "one bit into uint8"},
        {.name = "one bit into ufix1", .wordLength = 1},
        {.name = "one bit into saturating sfix1", .wordLength = 1, .isSigned = true},
        {.name = "one bit into wrapping sfix1", .wordLength = 1, .isSigned = true, .overflow = FXP_OVERFLOW_WRAP},
        {.name = "one bit into int16", .wordLength = 16, .isSigned = true},
        {.name = "two bits into uint8", .k = 2},
        {.name = "three bits into wrapping sfix1", .k = 3, .wordLength = 1, .isSigned = true,
         .overflow = FXP_OVERFLOW_WRAP},
        {.name = "three bits into uint32", .k = 3, .wordLength = 32},
    };
    constexpr int kRows = 70;
    std::mt19937 rng(3);
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> symbols(kRows);
        // Keeps the low k bits, so three bits give symbols from 0 to 7.
        for (std::uint32_t& s : symbols) s = rng() & ((1u << c.k) - 1u);
        // Rows written in chunks, one row twice, some left unwritten.
        const std::vector<std::pair<int, int>> chunks = {{0, 1}, {1, 16}, {17, 0}, {17, 40}, {60, 5}, {50, 10}};
        SymbolValues one(c, kRows), run(c, kRows);
        for (const auto& [first, count] : chunks) {
            for (int i = 0; i < count; ++i) {
                one.raw->write(symbols[static_cast<std::size_t>(first + i)], first + i);
            }
            run.raw->writeRows(symbols.data() + first, count, first);
            // Checked after each chunk, the empty one included, since the work vector has to hold
            // what the last row written left there.
            EXPECT_EQ(bytesOf(*run.bits), bytesOf(*one.bits));
        }
        // Covers the unwritten rows as well, so a write beyond the count of a chunk would show up.
        EXPECT_EQ(run.out, one.out);
        one.raw->foldStatistics();
        run.raw->foldStatistics();
        EXPECT_TRUE(sameRecord(*run.bits, *one.bits));
        EXPECT_TRUE(sameRecord(*run.output, *one.output));
    }
}

}  // namespace
