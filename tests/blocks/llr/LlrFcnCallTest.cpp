// The outlined "LLR_", "Approx_LLR_" and "PSK_Opt_Approx_LLR_" functions,
// compiled, against the lnkrt kernels llr_*, approx_llr_* and
// psk_opt_approx_llr_* on the same arguments, bit
// for bit: M from 2 to 128, binary, Gray and permuted labels, random samples,
// axes, sector boundaries and samples just beside them, the origin, NaN and
// infinities, variances from the smallest to large, 0, negative, infinite and
// NaN, tables that label nothing, rows of infinite distances, and an empty
// frame.
#include "fixture_bench.h"
#include "llr/setOutputApproxLLR.h"
#include "llr/setOutputLLR.h"
#include "llr/setOutputPSKOptApproxLLR.h"
#include "llr_tables.h"
#include "lnkrt/llr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

using fixture::Bench;
using fixture::Gen;
using namespace llrtest;

namespace {

// Generates a block that calls the three outlined functions on common inputs and parameters,
// compiles it once per element type and steps it through many cases. For each case the tables,
// sizes, variance and samples are copied into the block, the block is stepped, the kernels are
// called on the same arguments, and the whole output buffers are compared. Before the cases run,
// the generated text is searched for the expected signatures and for repeated definitions. Buffers
// are sized for the largest M, so smaller cases use only the front of them.
constexpr int kMaxM = 128;  // beyond the kernels' cached path (64)
constexpr int kMaxBits = 7;
constexpr int kSamples = 160;
// 160 samples of 7 bits give 1120 values. A case with M = 8 has 3 bits and uses the first 480.
constexpr int kOut = kSamples * kMaxBits;

// Ties an element type to its complex type, its builtin type id, the ending of the generated
// function names and the three kernels, so that one bench body serves both precisions.
template <class T>
struct Types;
template <>
struct Types<double> {
    using C = creal_T;
    static constexpr int id = 0;
    static constexpr const char* suffix = "d";
    static constexpr auto exact = &llr_d;
    static constexpr auto general = &approx_llr_d;
    static constexpr auto approx = &psk_opt_approx_llr_d;
};
template <>
struct Types<float> {
    using C = creal32_T;
    static constexpr int id = 1;
    static constexpr const char* suffix = "r";
    static constexpr auto exact = &llr_r;
    static constexpr auto general = &approx_llr_r;
    static constexpr auto approx = &psk_opt_approx_llr_r;
};

// Comparing bytes tells 0.0 from -0.0, which == would not. Two NaNs match whatever their sign or
// payload, since those bits are not part of the result being tested.
template <class T>
bool sameValue(T a, T b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Random samples, then the axes, the sector boundaries of the rotated
// constellation, the origin and non-finite values.
template <class C>
std::vector<C> samples(int M, double phi, unsigned seed) {
    using T = decltype(C::re);
    // A fixed seed per case keeps the samples, and so a failure, repeatable.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.6, 1.6);
    std::vector<C> x;
    const T inf = std::numeric_limits<T>::infinity();
    const T nan = std::numeric_limits<T>::quiet_NaN();
    for (C c : {C{1, 0}, C{0, 1}, C{-1, 0}, C{0, -1}, C{0, 0}, C{nan, 0}, C{0, nan}, C{inf, 1}, C{-inf, -inf},
                C{1, -inf}})
        x.push_back(c);
    // on the sector boundaries and beside them, inside and outside the
    // margin of the kernel's quick sector test
    const double offsets[] = {0.0, 1e-9, -1e-6, 0.009, -0.0101, 0.5};
    // Each boundary adds six samples to the ten fixed ones. The size limit stops the walk for
    // large M: from M = 16 up it ends after 23 boundaries with 148 samples, leaving 12 random
    // ones. For M = 8 all 16 boundaries fit, giving 106 samples and 54 random ones.
    for (int s = 0; s < 2 * M && x.size() < kSamples - 16; ++s) {
        for (double o : offsets) {
            // Offsets are in sector units of pi / M, and their sign flips on odd boundaries so
            // that both sides get tried. With M = 4, s = 1 and o = 0.5 the angle is 0.5 * pi / 4 +
            // phi, the middle of a sector.
            const double a = (s + (s % 2 ? -o : o)) * kPi / M + phi;
            x.push_back({static_cast<T>(0.8 * std::cos(a)), static_cast<T>(0.8 * std::sin(a))});
        }
    }
    while (x.size() < kSamples) x.push_back({static_cast<T>(u(rng)), static_cast<T>(u(rng))});
    // Exactly kSamples entries, which is what the input buffer holds.
    return x;
}

// Owns the compiled block for one element type. Construction generates and compiles it, after
// which expectEqual may be called any number of times, because M, the bit count and the sample
// count are parameters and not built into the code.
template <class T>
class LlrBench {
public:
    using C = typename Types<T>::C;
    // The positions in these lists are the indexes used everywhere below. Outputs are exact,
    // sector approximation, general approximation, in that order. S0 and S1 need M / 2 entries per
    // bit, at most 448, and the two sector tables get room for 2M entries per bit, at most 1792.
    LlrBench()
        : b_("llr", {{Types<T>::id, kSamples, "in", true}, {Types<T>::id, 1, "var"}},
             {{Types<T>::id, kOut, "llr"}, {Types<T>::id, kOut, "approx"}, {Types<T>::id, kOut, "general"}}, {},
             {{Types<T>::id, kMaxM, "constellation", true},
              {6, kMaxM * kMaxBits / 2, "s0"},
              {6, kMaxM * kMaxBits / 2, "s1"},
              {6, 2 * kMaxM * kMaxBits, "minIdx0"},
              {6, 2 * kMaxM * kMaxBits, "minIdx1"},
              {6, 3, "sizes"},
              {Types<T>::id, 3, "phase"}})
    {
        const CG::Type* t = CG::TypeFactory::builtinForId(Types<T>::id);
        b_.generate([&](Gen& g) {
            // Address of a whole parameter array, for the arguments the functions take as
            // pointers.
            auto at = [&](int p) { return g.addressOf(g.getParamNumRef(p)); };
            auto sizes = g.getParamIdxRef(5);
            auto phase = g.getParamNumRef(6);
            // two generators of one type: one function
            for (int twice = 0; twice < 2; ++twice) {
                // The second pass makes a fresh generator and a second call into the same output.
                // The values are simply written again, while runMatrix checks that the function
                // text appears once.
                setOutputLLR llr(g, t);
                g.append(llr.callOutline(g.addressOf(g.getInputNumRef(0)), sizes[0], g.addressOf(g.getInputNumRef(1)),
                                         sizes[1], sizes[2], at(0), at(1), at(2), g.addressOf(g.getOutputNumRef(0))),
                         "tests/blocks/llr", __LINE__);
            }
            for (int twice = 0; twice < 2; ++twice) {
                setOutputApproxLLR general(g, t);
                // Writes output 2, although it is appended before the sector version, which writes
                // output 1.
                g.append(general.callOutline(g.addressOf(g.getInputNumRef(0)), sizes[0],
                                             g.addressOf(g.getInputNumRef(1)), sizes[1], sizes[2], at(0), at(1), at(2),
                                             g.addressOf(g.getOutputNumRef(2))),
                         "tests/blocks/llr", __LINE__);
            }
            setOutputPSKOptApproxLLR approx(g, t);
            // Takes the sector tables, parameters 3 and 4, in place of the S0 and S1 rows,
            // together with the three phase values in the order scale, cosine, sine.
            g.append(approx.callOutline(g.addressOf(g.getInputNumRef(0)), sizes[0], g.addressOf(g.getInputNumRef(1)),
                                        sizes[1], sizes[2], phase[0], phase[1], phase[2], at(0), at(3), at(4),
                                        g.addressOf(g.getOutputNumRef(1))),
                     "tests/blocks/llr", __LINE__);
        });
        b_.compile();
    }

    // The generated source, for the text checks in runMatrix.
    const std::string& c() const { return b_.c(); }

    // Runs both sides on one case; every output equal bit for bit.
    // points: the constellation when it is not t's.
    void expectEqual(const PskTables& t, const std::vector<C>& x, int n, T variance, const std::string& what,
                     const std::vector<C>* points_ = nullptr)
    {
        SCOPED_TRACE(what);
        // Points are converted to C once, and the block and the kernels both get that same rounded
        // copy.
        const std::vector<C> points = points_ ? *points_ : pointsAs<C>(t);
        // The copies fill only the front of each parameter array. Entries from an earlier, larger
        // case stay behind them, so the sizes below must describe this case.
        std::copy(points.begin(), points.end(), b_.param<C>(0));
        std::copy(t.s0.begin(), t.s0.end(), b_.param<int32_t>(1));
        std::copy(t.s1.begin(), t.s1.end(), b_.param<int32_t>(2));
        std::copy(t.minIdx0.begin(), t.minIdx0.end(), b_.param<int32_t>(3));
        std::copy(t.minIdx1.begin(), t.minIdx1.end(), b_.param<int32_t>(4));
        // The order must match sizes[0] to sizes[2] as the constructor passes them: samples, M,
        // bits.
        const int32_t sizes[3] = {n, t.M, t.k};
        std::copy(sizes, sizes + 3, b_.param<int32_t>(5));
        // Rounded to T before either side sees it, so both start from identical bits. For M = 8 it
        // is about 2.546 sectors per radian.
        const T scale = static_cast<T>(t.M / kPi);
        const T cosPhi = static_cast<T>(t.cosPhi), sinPhi = static_cast<T>(t.sinPhi);
        b_.param<T>(6)[0] = scale;
        b_.param<T>(6)[1] = cosPhi;
        b_.param<T>(6)[2] = sinPhi;
        // Copies all of x even when n is smaller, so x may hold at most kSamples entries.
        std::copy(x.begin(), x.end(), b_.in<C>(0));
        b_.in<T>(1)[0] = variance;
        const T sentinel = static_cast<T>(-12345.0);
        // Every output starts as the sentinel, and so do the expected arrays. Comparing all kOut
        // entries then also catches a write past n * k; with n = 0 all 1120 must still be the
        // sentinel.
        std::fill(b_.out<T>(0), b_.out<T>(0) + kOut, sentinel);
        std::fill(b_.out<T>(1), b_.out<T>(1) + kOut, sentinel);
        std::fill(b_.out<T>(2), b_.out<T>(2) + kOut, sentinel);
        b_.step();

        std::vector<T> exact(kOut, sentinel), approx(kOut, sentinel), general(kOut, sentinel);
        // The kernels read x and the tables directly and not the block's buffers, so a step that
        // altered its inputs could not hide a difference.
        Types<T>::exact(x.data(), n, &variance, t.M, t.k, points.data(), t.s0.data(), t.s1.data(), exact.data());
        Types<T>::general(x.data(), n, &variance, t.M, t.k, points.data(), t.s0.data(), t.s1.data(), general.data());
        Types<T>::approx(x.data(), n, &variance, t.M, t.k, scale, &cosPhi, &sinPhi, points.data(), t.minIdx0.data(),
                         t.minIdx1.data(), approx.data());
        for (int i = 0; i < kOut; ++i) {
            // A fatal failure leaves expectEqual at the first differing value, and the caller goes
            // on with the next case.
            ASSERT_TRUE(sameValue(b_.out<T>(0)[i], exact[i])) << "LLR " << i << ": " << b_.out<T>(0)[i] << " vs " << exact[i];
            ASSERT_TRUE(sameValue(b_.out<T>(2)[i], general[i]))
                << "general approx " << i << ": " << b_.out<T>(2)[i] << " vs " << general[i];
            ASSERT_TRUE(sameValue(b_.out<T>(1)[i], approx[i]))
                << "approx " << i << ": " << b_.out<T>(1)[i] << " vs " << approx[i];
        }
    }

private:
    Bench b_;
};

// Compiles one bench, checks its text, then runs 7 sizes with 3 labelings under each variance,
// followed by the special cases.
template <class T>
void runMatrix(const std::vector<T>& variances)
{
    LlrBench<T> bench;
    const std::string s = Types<T>::suffix;
    const std::string cT = Types<T>::id == 0 ? "cg_cdouble" : "cg_csingle";
    const std::string fT = Types<T>::id == 0 ? "double" : "float";
    const std::string& c = bench.c();
    EXPECT_NE(c.find("static void LLR_" + s + "(" + cT + "* inSignal, int32_t numElements, " + fT +
                     "* noiseVar, int32_t M, int32_t nBits, " + cT + "* constellation, int32_t* S0, int32_t* S1, " +
                     fT + "* llr)"),
              std::string::npos)
        << c;
    EXPECT_NE(c.find("static void PSK_Opt_Approx_LLR_" + s + "(" + cT + "* inSignal, int32_t numElements, " + fT +
                     "* noiseVar, int32_t M, int32_t nBits, " + fT + " scaleFactor, " + fT + " cosInitPhase, " + fT +
                     " sinInitPhase, " + cT + "* constellation, int32_t* MinIdx0, int32_t* MinIdx1, " + fT +
                     "* approxllr)"),
              std::string::npos)
        << c;
    EXPECT_NE(c.find("static void Approx_LLR_" + s + "(" + cT + "* inSignal, int32_t numElements, " + fT +
                     "* noiseVar, int32_t M, int32_t nBits, " + cT + "* constellation, int32_t* S0, int32_t* S1, " +
                     fT + "* approxllr)"),
              std::string::npos)
        << c;
    // Equal first and last positions mean a single occurrence. Two absent matches would be equal
    // too, but the signature checks above rule that out.
    EXPECT_EQ(c.find("static void LLR_" + s + "("), c.rfind("static void LLR_" + s + "("));  // declared once
    EXPECT_EQ(c.find("static void Approx_LLR_" + s + "("), c.rfind("static void Approx_LLR_" + s + "("));
    EXPECT_NE(c.find("/* toolbox/comm/src/sfun/include/cgsharedllrsfcncache:78 */"), std::string::npos);
    EXPECT_NE(c.find("/* toolbox/comm/src/sfun/include/cgsharedllrsfcncache:611 */"), std::string::npos);

    const double phases[] = {0.0, kPi / 4, 0.3, -2.0};
    unsigned seed = 1;
    for (int M = 2; M <= kMaxM; M *= 2) {
        for (Labels kind : {Labels::binary, Labels::gray, Labels::random}) {
            // Reads the seed before the samples call advances it. Three labelings against four
            // phases shift the pairing at each M: M = 2 gets pi / 4, 0.3 and -2.0, and M = 4
            // starts with 0.
            const double phi = phases[seed % 4];
            const PskTables t = makePskTables(M, makeLabels(M, kind), phi);
            const auto x = samples<typename Types<T>::C>(M, phi, seed++);
            for (T v : variances)
                bench.expectEqual(t, x, kSamples, v,
                                  "M " + std::to_string(M) + " " + labelName(kind) + " var " + std::to_string(v));
        }
    }
    const PskTables t = makePskTables(8, makeLabels(8, Labels::gray), 0.0);
    // A full set of samples is copied in, but the count of 0 must leave all outputs untouched.
    bench.expectEqual(t, samples<typename Types<T>::C>(8, 0.0, 99), 0, T(1), "numElements 0");

    // Rows that label nothing: balanced bits with repeated labels, and rows
    // left short by labels that are not a permutation.
    for (const std::vector<int>& labels : {std::vector<int>{1, 1, 2, 2, 4, 4, 7, 7}, std::vector<int>{0, 0, 0, 0, 0, 1, 2, 3}}) {
        // In the first list each of the three bits is set in exactly four labels, although labels
        // 0, 3, 5 and 6 are missing. In the second the top bit is never set and the others are set
        // only twice, so their rows for 1 cannot reach four entries.
        const PskTables odd = makePskTables(8, labels, 0.3);
        for (T v : {T(0.1), T(1)}) bench.expectEqual(odd, samples<typename Types<T>::C>(8, 0.3, 5), kSamples, v, "odd labels");
    }
    // Half the points so far off that their distances overflow: rows whose
    // every distance is infinite, beside rows with finite ones.
    using C = typename Types<T>::C;
    const PskTables gray = makePskTables(8, makeLabels(8, Labels::gray), 0.3);
    std::vector<C> far = pointsAs<C>(gray);
    // Finite itself, but its square is about four times the largest T and overflows to infinity.
    const T huge = static_cast<T>(std::sqrt(std::numeric_limits<T>::max()) * 2);
    // A row holds M / 2 = 4 points, so four far points are enough to fill one completely.
    for (int i = 4; i < 8; ++i) far[i] = C{huge, -huge};
    bench.expectEqual(gray, samples<C>(8, 0.3, 6), kSamples, T(0.5), "infinite distances", &far);
}

TEST(LlrFcnCall, DoubleFunctionsEqualTheKernels)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // For the variances 0, -1, infinity and NaN no particular result is required, only the one the
    // kernel gives.
    runMatrix<double>({1e-300, 1e-4, 0.1, 1.0, 1e3, 0.0, -1.0, inf, nan});
}

TEST(LlrFcnCall, SingleFunctionsEqualTheKernels)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    runMatrix<float>({1e-37f, 1e-3f, 0.1f, 1.0f, 1e3f, 0.0f, -1.0f, inf, nan});
}

}  // namespace
