// The generated field routines, each expanded alone, compiled and run,
// against the run-time field operations on the same tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RoutineBench.h"
#include "galois/GFTables.h"
#include "galois/gf_arith.h"

using fixture::Bench;

namespace {

// Checks expanded field code by running it: a test expands a routine into a bench, compiles it,
// loads the field tables and operands, runs one step and reads the results back. Most expectations
// come from calling the run-time function on the same operands and tables, while a few are fixed
// values worked by hand. The scalar helpers build a new bench per batch of operand pairs. The
// polynomial tests build one bench and step it repeatedly, passing lengths and divisor
// coefficients as inputs. Tables go in after compiling and before the first step, and inputs
// before the step that reads them.
constexpr int kInt32 = 6;

// The bits of each number are the polynomial's coefficients: 11 is binary 1011, x^3 + x + 1. Any
// degree other than 3, 4 and 8 gets the one for m = 16, so a test of another field needs its own
// case here.
int32_t primitiveFor(int32_t m)
{
    switch (m) {
    case 3: return 11;
    case 4: return 19;
    case 8: return 285;
    default: return 69643;  // m = 16
    }
}

// Operand pairs through one scalar routine: y0[k] = routine(u0[k], u1[k]).
enum class Scalar { Mul, Div, Pow };

// Runs the whole batch in a single step, since the loop over k is part of the generated code. The
// count comes from a, so b must have the same length.
std::vector<int32_t> runScalar(Scalar which, int32_t m, const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    const GFTables tables(m, primitiveFor(m));
    // The number of nonzero field elements, which is the length of both tables: 7 for m = 3, 65535
    // for m = 16.
    const int64_t n = (int64_t{1} << m) - 1;
    const auto count = static_cast<int64_t>(a.size());
    Bench bench("gfscalar", {{kInt32, count}, {kInt32, count}}, {{kInt32, count}}, {},
                {{kInt32, n, "table1"}, {kInt32, n, "table2"}});
    // The lambda runs at generation time: its loop and assignment are recorded as generated code,
    // not carried out here.
    bench.generateWith<RoutineGen>(m, [&](RoutineGen& g) {
        auto k = g.localIdxVar(g.sint32T(), "k");
        auto u0 = g.getInputIdxRef(0);
        auto u1 = g.getInputIdxRef(1);
        auto y0 = g.getOutputIdxRef(0);
        g.beginCFor(k = 0, k < g.int32Const(count), ++k, kTestPath, __LINE__);
        // The choice is made while generating, so the compiled code holds only the one routine
        // under test and no branch on which.
        RoutineGen::IdxVal r = which == Scalar::Mul   ? g.gf_mul(u0[k], u1[k])
                               : which == Scalar::Div ? g.gf_div(u0[k], u1[k])
                                                      : g.gf_pow(u0[k], u1[k]);
        g.append(y0[k] = r, kTestPath, __LINE__);
        g.endCFor(kTestPath, __LINE__);
    });
    // A cheap check that the expanded expressions have balanced parentheses. It is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(std::count(bench.c().begin(), bench.c().end(), '('), std::count(bench.c().begin(), bench.c().end(), ')'));
    bench.compile();
    // Antilog goes first and log second, the order in which the run-time functions take them too.
    // Swapping the two would make every lookup use the wrong table.
    std::copy(tables.antilog, tables.antilog + n, bench.param<int32_t>(0));
    std::copy(tables.log, tables.log + n, bench.param<int32_t>(1));
    std::copy(a.begin(), a.end(), bench.in<int32_t>(0));
    std::copy(b.begin(), b.end(), bench.in<int32_t>(1));
    bench.step();
    return std::vector<int32_t>(bench.out<int32_t>(0), bench.out<int32_t>(0) + count);
}

// The run-time result is computed pair by pair and serves as the expected value for the generated
// batch.
void expectScalarAgrees(Scalar which, int32_t m, const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    const GFTables t(m, primitiveFor(m));
    const std::vector<int32_t> generated = runScalar(which, m, a, b);
    for (size_t k = 0; k < a.size(); ++k) {
        const int32_t want = which == Scalar::Mul   ? gf_mul(a[k], b[k], m, t.antilog, t.log)
                             : which == Scalar::Div ? gf_div(a[k], b[k], m, t.antilog, t.log)
                                                    : gf_pow(a[k], b[k], m, t.antilog, t.log);
        // A mismatch leaves only this helper, so the caller still goes on to its remaining
        // routines.
        ASSERT_EQ(generated[k], want) << "m " << m << " operands " << a[k] << ", " << b[k];
    }
}

// Every pair of a small field; for the quotient a nonzero divisor, for the
// power exponents from -2^m to 2^m (a nonzero base when negative).
void expectAllPairs(int32_t m)
{
    // For m = 3, q is 8, which gives 64 products, 56 quotients and 128 powers: 17 exponents for
    // each of the 7 nonzero bases and 9 for base 0.
    const int32_t q = 1 << m;
    std::vector<int32_t> a, b, da, db, pa, pb;
    for (int32_t x = 0; x < q; ++x) {
        for (int32_t y = 0; y < q; ++y) {
            a.push_back(x);
            b.push_back(y);
            if (y != 0) {
                da.push_back(x);
                db.push_back(y);
            }
        }
        // The range passes the group order q - 1 on both sides, so exponents that wrap around are
        // covered: in GF(8), exponent 8 must give the same as 1.
        for (int32_t e = -q; e <= q; ++e) {
            // A negative power of zero would need the inverse of zero, which does not exist.
            if (x == 0 && e < 0) continue;
            pa.push_back(x);
            pb.push_back(e);
        }
    }
    expectScalarAgrees(Scalar::Mul, m, a, b);
    expectScalarAgrees(Scalar::Div, m, da, db);
    expectScalarAgrees(Scalar::Pow, m, pa, pb);
}

// Samples fields too large for every pair. The fixed seed makes each run use the same 2000 pairs.
void expectRandomPairs(int32_t m, unsigned seed)
{
    std::mt19937 rng(seed);
    const int32_t q = 1 << m;
    std::vector<int32_t> a, b, nonzero, exponent;
    for (int k = 0; k < 2000; ++k) {
        a.push_back(static_cast<int32_t>(rng() % static_cast<unsigned>(q)));
        b.push_back(static_cast<int32_t>(rng() % static_cast<unsigned>(q)));
        // Draws from 1 to q - 1. These values serve both as divisors and as the bases of powers,
        // whose exponents may be negative.
        nonzero.push_back(1 + static_cast<int32_t>(rng() % static_cast<unsigned>(q - 1)));
        // Exponents run from -2000 to 2000. In GF(256), with order 255, they wrap several times;
        // in GF(65536) they stay below the order.
        exponent.push_back(static_cast<int32_t>(rng() % 4001u) - 2000);
    }
    // With 65536 elements a random zero among 2000 draws is unlikely, so one is placed by hand.
    a[0] = 0;  // a zero operand among the pairs
    expectScalarAgrees(Scalar::Mul, m, a, b);
    expectScalarAgrees(Scalar::Div, m, a, nonzero);
    expectScalarAgrees(Scalar::Pow, m, nonzero, exponent);
}

TEST(GeneratedFieldRoutines, EveryPairOfGF8AndGF16)
{
    expectAllPairs(3);
    expectAllPairs(4);
}

TEST(GeneratedFieldRoutines, RandomPairsOfGF256AndGF65536)
{
    expectRandomPairs(8, 8);
    expectRandomPairs(16, 16);
}

TEST(GeneratedFieldRoutines, HandWorkedValuesOfGF8)
{
    // gf_mul(3, 5) = 4, gf_div(1, 3) = 6, 3^-1 = 6, 0^0 = 1, 0^3 = 0, alpha^7 = 1, alpha^8 = alpha.
    EXPECT_EQ(runScalar(Scalar::Mul, 3, {3, 1, 0}, {5, 1, 4}), (std::vector<int32_t>{4, 1, 0}));
    // In GF(8), 3 times 6 is (x + 1)(x^2 + x) = x^3 + x = 1, hence the quotient 6.
    EXPECT_EQ(runScalar(Scalar::Div, 3, {1, 0}, {3, 5}), (std::vector<int32_t>{6, 0}));
    EXPECT_EQ(runScalar(Scalar::Pow, 3, {3, 0, 0, 2, 2}, {-1, 0, 3, 7, 8}), (std::vector<int32_t>{6, 1, 0, 1, 2}));
}

// A polynomial routine on three int32 work vectors of `width` entries:
// "A", "B" and "C", with the lengths read from input 0.
struct PolyBench {
    // The members are initialised in their declared order, and bench takes its table lengths from
    // n, so n must stay declared before bench.
    explicit PolyBench(int32_t m, int64_t width)
        : m(m), tables(m, primitiveFor(m)), n((int64_t{1} << m) - 1),
          bench("gfpoly", {{kInt32, 4}}, {{kInt32, 1}},
                {{kInt32, width, "A"}, {kInt32, width, "B"}, {kInt32, width, "C"}, {kInt32, width, "D"},
                 {kInt32, width, "E"}},
                {{kInt32, n, "table1"}, {kInt32, n, "table2"}})
    {
    }
    // Call this once before the first step. The tables then stay in place for all later steps.
    void build(const RoutineGen::Body& body)
    {
        bench.generateWith<RoutineGen>(m, body);
        bench.compile();
        std::copy(tables.antilog, tables.antilog + n, bench.param<int32_t>(0));
        std::copy(tables.log, tables.log + n, bench.param<int32_t>(1));
    }
    // Copies as many entries as v holds, without a bounds check, so v must not be longer than the
    // width. Entries past its end keep their earlier values.
    void set(int index, const std::vector<int32_t>& v) { std::copy(v.begin(), v.end(), bench.dwork<int32_t>(index)); }
    // Returns a copy, so a later step does not alter a result already read. The cast is there so
    // that a const method can reach the work vector.
    std::vector<int32_t> get(int index, size_t count) const
    {
        auto& b = const_cast<Bench&>(bench);
        return std::vector<int32_t>(b.dwork<int32_t>(index), b.dwork<int32_t>(index) + count);
    }
    int32_t m;
    GFTables tables;
    int64_t n;
    Bench bench;
};

TEST(GeneratedFieldRoutines, ConvolutionEqualsTheRunTimeProduct)
{
    for (int32_t m : {3, 8}) {
        PolyBench pb(m, 12);
        // The lengths are read from the input at each step, so one compiled routine serves all 36
        // pairs of lengths.
        pb.build([](RoutineGen& g) {
            auto u0 = g.getInputIdxRef(0);
            g.gf_conv(g.getDWorkIdxRef(2), g.getDWorkIdxRef(0), g.getDWorkIdxRef(1), u0[0], u0[1]);
        });
        std::mt19937 rng(static_cast<unsigned>(m));
        for (int32_t lenA = 1; lenA <= 6; ++lenA) {
            for (int32_t lenB = 1; lenB <= 6; ++lenB) {
                // A and B are random over all 12 entries, so reading past a length would change
                // the product. The longest product has 6 + 6 - 1 = 11 coefficients, and the 77s in
                // C expose a stray write.
                std::vector<int32_t> A(12), B(12), C(12, 77);
                for (int32_t k = 0; k < 12; ++k) {
                    A[k] = static_cast<int32_t>(rng() % static_cast<unsigned>(1 << m));
                    B[k] = static_cast<int32_t>(rng() % static_cast<unsigned>(1 << m));
                }
                pb.set(0, A);
                pb.set(1, B);
                pb.set(2, C);
                pb.bench.in<int32_t>(0)[0] = lenA;
                pb.bench.in<int32_t>(0)[1] = lenB;
                pb.bench.step();
                // This overwrites C, which held the same starting values as the bench's copy, so
                // the whole vector can be compared, including entries beyond the product.
                gf_conv(C.data(), A.data(), B.data(), lenA, lenB, m, pb.tables.antilog, pb.tables.log);
                ASSERT_EQ(pb.get(2, 12), C) << "m " << m << " lengths " << lenA << ", " << lenB;
            }
        }
    }
}

// gf_deconv(A, d0, d1, Q, len) with A "A", Q "B", d0 and d1 from input 0.
PolyBench& deconvBench(int32_t m)
{
    // Keeps each bench alive until the program ends. The vector holds pointers, so its growth does
    // not move a bench and references returned earlier stay valid.
    static std::vector<std::unique_ptr<PolyBench>> benches;
    benches.push_back(std::make_unique<PolyBench>(m, 8));
    PolyBench& pb = *benches.back();
    pb.build([](RoutineGen& g) {
        auto u0 = g.getInputIdxRef(0);
        g.gf_deconv(g.getDWorkIdxRef(0), u0[0], u0[1], g.getDWorkIdxRef(1), u0[2]);
    });
    return pb;
}

// A and Q are both input and output: on return they hold what the routine left in the work
// vectors.
void runDeconv(PolyBench& pb, std::vector<int32_t>& A, int32_t d0, int32_t d1, std::vector<int32_t>& Q, int32_t len)
{
    pb.set(0, A);
    pb.set(1, Q);
    pb.bench.in<int32_t>(0)[0] = d0;
    pb.bench.in<int32_t>(0)[1] = d1;
    pb.bench.in<int32_t>(0)[2] = len;
    pb.bench.step();
    A = pb.get(0, A.size());
    Q = pb.get(1, Q.size());
}

TEST(GeneratedFieldRoutines, DeconvolutionOfTheHandWorkedProductAndOfLengthOne)
{
    PolyBench& pb = deconvBench(4);
    const GFTables& t = pb.tables;
    const int32_t a = 7, c = 11;
    // Here 1/7 = 6 and 1/11 = 5, so the product is 1 + 3z + 13z^2. Dividing by 1 + 6z gives 1,
    // then 3 ^ 6 = 5, then 13 ^ (5 times 6) = 0, so A ends as 1, 5, 0.
    const int32_t ia = gf_div(1, a, 4, t.antilog, t.log), ic = gf_div(1, c, 4, t.antilog, t.log);
    // (1 + z/a)(1 + z/c) = 1 + (1/a + 1/c) z + z^2/(ac)
    std::vector<int32_t> A = {1, ia ^ ic, gf_mul(ia, ic, 4, t.antilog, t.log), 0, 0, 0, 0, 0};
    std::vector<int32_t> Q(8, 0);
    runDeconv(pb, A, 1, ia, Q, 3);
    EXPECT_EQ(A[0], 1);
    EXPECT_EQ(A[1], ic);
    EXPECT_EQ(A[2], 0);

    std::vector<int32_t> single = {9, 5, 5, 5, 5, 5, 5, 5};
    std::vector<int32_t> q1 = {3, 3, 3, 3, 3, 3, 3, 3};
    runDeconv(pb, single, 1, ia, q1, 1);
    EXPECT_EQ(single, (std::vector<int32_t>{9, 5, 5, 5, 5, 5, 5, 5}));  // nothing divided, nothing moved
    EXPECT_EQ(q1, (std::vector<int32_t>{0, 3, 3, 3, 3, 3, 3, 3}));      // Q[0] cleared only
}

TEST(GeneratedFieldRoutines, DeconvolutionEqualsTheRunTimeDivision)
{
    for (int32_t m : {3, 8}) {
        PolyBench& pb = deconvBench(m);
        std::mt19937 rng(static_cast<unsigned>(m) + 100u);
        const unsigned q = 1u << m;
        for (int round = 0; round < 40; ++round) {
            const auto len = static_cast<int32_t>(1 + rng() % 8u);
            std::vector<int32_t> A(8), Q(8, 0);
            for (auto& v : A) v = static_cast<int32_t>(rng() % q);
            // The constant coefficient is what the division divides by, so it is never zero; d1
            // may be.
            const auto d0 = static_cast<int32_t>(1 + rng() % (q - 1));
            const auto d1 = static_cast<int32_t>(rng() % q);
            // Copied before runDeconv overwrites A and Q. The random A is usually not a multiple
            // of the factor, so inexact divisions are compared too.
            std::vector<int32_t> wantA = A, wantQ = Q;
            const int32_t factor[2] = {d0, d1};
            gf_deconv(wantA.data(), factor, wantQ.data(), len, m, pb.tables.antilog, pb.tables.log);
            runDeconv(pb, A, d0, d1, Q, len);
            ASSERT_EQ(A, wantA) << "m " << m << " round " << round;
            ASSERT_EQ(Q, wantQ) << "m " << m << " round " << round;
        }
    }
}

// The product of (1 + z / r) over the roots r, ascending, padded to len.
std::vector<int32_t> polyWithRoots(const GFTables& t, int32_t m, const std::vector<int32_t>& roots, int32_t len)
{
    // Each root r turns poly into poly + (z / r) poly, so roots must be nonzero. In GF(8), roots 2
    // and 3 have inverses 5 and 6: 1 becomes 1, 5 and then 1, 3, 3.
    std::vector<int32_t> poly = {1};
    for (int32_t r : roots) {
        const int32_t inv = gf_div(1, r, m, t.antilog, t.log);
        std::vector<int32_t> next(poly.size() + 1, 0);
        for (size_t k = 0; k < poly.size(); ++k) {
            next[k] ^= poly[k];
            next[k + 1] ^= gf_mul(poly[k], inv, m, t.antilog, t.log);
        }
        poly = next;
    }
    // len must be at least the number of roots plus one, or the resize would cut off the highest
    // coefficients.
    poly.resize(static_cast<size_t>(len), 0);
    return poly;
}

// A quadratic 1 + a z + b z^2 with no root in the field (found by trial).
std::vector<int32_t> rootlessQuadratic(const GFTables& t, int32_t m, int32_t len)
{
    const int32_t q = 1 << m;
    for (int32_t a = 1; a < q; ++a) {
        for (int32_t b = 1; b < q; ++b) {
            bool root = false;
            // Zero needs no trial, as the polynomial is 1 there. In GF(8) the first candidate, 1 +
            // z + z^2, already has no root; in GF(16) and GF(256) it has, so the search goes on.
            for (int32_t x = 1; x < q && !root; ++x) {
                root = (1 ^ gf_mul(a, x, m, t.antilog, t.log) ^ gf_mul(b, gf_mul(x, x, m, t.antilog, t.log), m, t.antilog, t.log)) == 0;
            }
            if (!root) {
                std::vector<int32_t> poly = {1, a, b};
                poly.resize(static_cast<size_t>(len), 0);
                return poly;
            }
        }
    }
    return {};
}

TEST(GeneratedFieldRoutines, RootSearchEqualsTheRunTimeSearch)
{
    constexpr int32_t kLen = 7;
    for (int32_t m : {3, 4, 8}) {
        PolyBench pb(m, kLen);
        pb.build([](RoutineGen& g) {
            // roots "A", polynomial "B", d "C", tmp "D", tmpQuotient "E"
            auto count = g.gf_roots(g.getDWorkIdxRef(0), g.getDWorkIdxRef(1), g.getDWorkIdxRef(2),
                                    g.getDWorkIdxRef(3), g.getDWorkIdxRef(4), g.int32Const(kLen));
            // The count is stored in the output because that is where the test can read it after
            // the step.
            g.append(g.getOutputIdxRef(0)[0] = count, kTestPath, __LINE__);
        });
        const GFTables& t = pb.tables;
        // Powers of the element 2 give distinct nonzero roots in all three fields: 2, 3 and 7 in
        // GF(8), 2, 8 and 6 in GF(16).
        const int32_t alpha3 = gf_pow(2, 3, m, t.antilog, t.log), alpha5 = gf_pow(2, 5, m, t.antilog, t.log);
        struct Case {
            const char* name;
            std::vector<int32_t> poly;
            int32_t count;
        };
        const std::vector<Case> cases = {
            {"three distinct roots", polyWithRoots(t, m, {2, alpha3, alpha5}, kLen), 3},
            {"a double root", polyWithRoots(t, m, {alpha3, alpha3, 2}, kLen), 3},
            {"no root in the field", rootlessQuadratic(t, m, kLen), 0},
            {"a constant", polyWithRoots(t, m, {}, kLen), 0},
        };
        for (const Case& c : cases) {
            // The 55s mark scratch entries that are not written. Both searches start from the same
            // contents, so the scratch vectors can be compared as well as the roots.
            std::vector<int32_t> roots(kLen, 0), d(kLen, 55), tmp(kLen, 55), quotient(kLen, 55);
            pb.set(0, roots);
            pb.set(1, c.poly);
            pb.set(2, d);
            pb.set(3, tmp);
            pb.set(4, quotient);
            pb.bench.step();
            const int32_t want = gf_roots(roots.data(), c.poly.data(), d.data(), tmp.data(), quotient.data(), kLen, m,
                                          t.antilog, t.log);
            // Checks the run-time search against the known count, in which a double root counts
            // twice, so that two equally wrong searches do not pass.
            EXPECT_EQ(want, c.count) << c.name;
            EXPECT_EQ(pb.bench.out<int32_t>(0)[0], want) << c.name << " m " << m;
            EXPECT_EQ(pb.get(0, kLen), roots) << c.name << " m " << m;
            EXPECT_EQ(pb.get(1, kLen), c.poly) << c.name << " m " << m;  // the polynomial is not changed
            EXPECT_EQ(pb.get(2, kLen), d) << c.name << " m " << m;
            EXPECT_EQ(pb.get(3, kLen), tmp) << c.name << " m " << m;
            EXPECT_EQ(pb.get(4, kLen), quotient) << c.name << " m " << m;
        }
        // Last run was the constant; run the distinct roots again: their
        // inverses, in increasing order of the roots.
        std::vector<int32_t> sorted = {2, alpha3, alpha5};
        // Sorting is needed because powers of 2 do not grow with the exponent: in GF(16) the order
        // is 2, 6, 8, and the expected inverses are 9, 7, 15.
        std::sort(sorted.begin(), sorted.end());
        // Only the polynomial is set again. The roots and scratch vectors keep what the previous
        // run left, so the result must not depend on cleared vectors.
        pb.set(1, cases[0].poly);
        pb.bench.step();
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(pb.get(0, 3)[k], gf_div(1, sorted[k], m, t.antilog, t.log)) << "m " << m;
        }
    }
}

}  // namespace
