// Requantising a fixed-point value under every rounding and overflow code
// against NumPy's own rounding functions (run through the system Python; the
// test is skipped where python3-scipy is missing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "scipy_reference.h"
#include "velnumeric/velnumeric.h"

using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

TEST(NumpyRounding, Sfix32En8ToSfix8UnderEveryCode)
{
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    // Stored integers of sfix32_En8: random ones, exact halves of both signs,
    // values next to the halves, and values beyond the 8-bit range.
    std::vector<std::int32_t> stored{128, -128, 384, -384, 127, 129, -127, -129, 0, 256, -256,
                                     32767 * 2 + 128, -33000 * 2 - 128, 70000, -70000};
    std::mt19937 gen(11);
    for (int i = 0; i < 200; ++i) stored.push_back(static_cast<std::int32_t>(gen() % 80001) - 40000);
    std::vector<double> x(stored.begin(), stored.end());

    // q: the value rounded to an integer by each code; then saturated or
    // wrapped into int8; all 14 combinations in a row, code by code.
    const std::vector<double> expected = testsupport::scipyReference(R"(
v = x / 256.0
a = np.abs(v)
rounded = [np.trunc(v), np.floor(v + 0.5), np.ceil(v), np.floor(v), np.sign(v) * np.ceil(a - 0.5),
           np.sign(v) * np.floor(a + 0.5), np.rint(v)]
y = np.concatenate([np.concatenate((np.mod(q + 128, 256) - 128, np.clip(q, -128, 127))) for q in rounded]))",
                                                                     x);
    ASSERT_EQ(expected.size(), 14 * stored.size());

    const VELDSPFixpt::DSPDataAttributesHandle in({.wordLength = 32, .fracLength = 8, .label = "in"});
    const std::unique_ptr<Fixpt> src(
        FixptFactory::createFixpt(in, static_cast<const void*>(stored.data()), static_cast<int>(stored.size())));
    std::size_t k = 0;
    for (int r = 0; r < 7; ++r)
        for (int o = 0; o < 2; ++o) {
            const VELDSPFixpt::DSPDataAttributesHandle out({.wordLength = 8,
                                                            .overflow = static_cast<fxpModeOverflow_tag>(o),
                                                            .rounding = static_cast<fxpModeRounding_tag>(r),
                                                            .label = "out"});
            const std::unique_ptr<Fixpt> dst(FixptFactory::createFixpt(out, 1, 0));
            for (std::size_t i = 0; i < stored.size(); ++i, ++k) {
                (*dst)[0] = (*src)[static_cast<int>(i)];
                ASSERT_EQ(static_cast<double>(dst->getSignedValue()), expected[k])
                    << "rounding " << r << ", overflow " << o << ", stored " << stored[i];
            }
        }
}

TEST(NumpyRounding, ValuesCrossThePythonBoundaryExactly)
{
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    const std::vector<double> x{-0.0, 4.9e-324, 0.1, -1e308, std::numeric_limits<double>::infinity()};
    const std::vector<double> y = testsupport::scipyReference("y = np.concatenate((x, args[0]))", x, {{2.5}});
    ASSERT_EQ(y.size(), 6u);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(std::memcmp(&x[i], &y[i], sizeof(double)), 0) << i;
    EXPECT_EQ(y[5], 2.5);
    const std::vector<double> nan = testsupport::scipyReference("y = [np.nan]", {});
    ASSERT_EQ(nan.size(), 1u);
    EXPECT_TRUE(std::isnan(nan[0]));
    // A complex result comes back as real, imaginary pairs.
    EXPECT_EQ(testsupport::scipyReference("y = np.array([1 + 2j, -3j])", {}), (std::vector<double>{1, 2, 0, -3}));
    EXPECT_THROW(testsupport::scipyReference("raise ValueError('no')", {}), std::runtime_error);
}
