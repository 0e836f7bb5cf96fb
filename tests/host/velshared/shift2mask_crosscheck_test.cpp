// "shift2mask" agrees with the host-callable shift/mask conversion
// (fnregformconv) in both directions over whole register periods.
#include <gtest/gtest.h>

#include <vector>

#include "hostcall/call_driver.h"
#include "libzab/zab.h"
#include "test_block.h"
#include "velshared/hostfunctions.h"

using velshared_test::Array;
using velshared_test::literal;

namespace {

// Copies the numbers out, so the result stays usable after the array is freed; the array remains
// the caller's.
std::vector<double> values(const yxArray_tag* a) {
    return std::vector<double>(yxGetPr(a), yxGetPr(a) + yxGetNumberOfElements(a));
}

// Returns the mask for one shift. The copy is made before owned releases the array, and a missing
// result gives an empty vector, which then fails the caller's comparison.
std::vector<double> hostMask(const std::string& poly, int shift) {
    Array p = literal(poly), s = literal(std::to_string(shift));
    yxArray_tag* args[] = {p.get(), s.get()};
    yxArray_tag* out[1] = {nullptr};
    EXPECT_EQ(zabCallCORVAN(1, out, 2, args, "shift2mask"), 0);
    Array owned(out[0]);
    return out[0] ? values(out[0]) : std::vector<double>();
}

}  // namespace

TEST(Shift2MaskCrossCheck, AgreesWithFnregformconv) {
    const char* polys[] = {"[1 0 0 1 1]", "[1 0 1 1]", "[1 1 0 0 0 0 1]", "[1 0 1 1 0 0]", "[1 1 1]"};
    for (const char* poly : polys) {
        Array p = literal(poly);
        // The polynomial has one coefficient more than the register has cells: [1 0 0 1 1] gives L
        // = 4 and a period of 15.
        const std::size_t L = yxGetNumberOfElements(p.get()) - 1;
        const int period = (1 << L) - 1;
        for (int s = 0; s <= period; ++s) {
            const std::vector<double> mine = hostMask(poly, s);
            Array shift = literal(std::to_string(s));
            // A scalar second argument asks for the mask of that shift; the row of L cells passed
            // further down asks for the shift of that mask.
            auto theirs = hostcall::callFunction("fnregformconv", 1, {p.get(), shift.get()});
            ASSERT_TRUE(theirs.at(0));
            EXPECT_EQ(mine, values(theirs[0].get())) << poly << " shift " << s;
            if (s < period && L >= 2) {  // back through the mask direction (a mask of one cell is ambiguous)
                Array mask(yxCreateDoubleMatrix_730(1, L, 0));
                std::copy(mine.begin(), mine.end(), yxGetPr(mask.get()));
                auto back = hostcall::callFunction("fnregformconv", 1, {p.get(), mask.get()});
                ASSERT_TRUE(back.at(0));
                const double found = yxGetScalar(back[0].get());
                // The shift found is not compared with s but turned into a mask again, because
                // different shifts can share one mask when a register repeats early.
                EXPECT_EQ(hostMask(poly, static_cast<int>(found)), mine) << poly << " shift " << s;
            }
        }
    }
}
