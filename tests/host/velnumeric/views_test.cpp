// Views over host storage of every container size, real and complex; own
// storage; second values over the same data; a view never frees host memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;

// The low 64 bits of a stored integer, as getUpdatedIntArray gives them.
std::int64_t low64(const fixref::Int& v)
{
    // The remainder keeps the sign of v, so a negative one is moved up by 2^64 before the unsigned
    // cast. For example, -5 becomes 2^64 - 5, which reads as -5 again in 64 signed bits, and an
    // unsigned 2^64 - 1 comes out as -1.
    fixref::Int m = v % (fixref::Int(1) << 64);
    if (m < 0) m += fixref::Int(1) << 64;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m));
}

// One parameter set of the layout test. The fraction length is not part of it, because the test
// uses 0 throughout and compares stored integers.
struct Layout {
    int wl;
    bool isSigned;
    bool complex;
};

class ViewLayouts : public ::testing::TestWithParam<Layout> {};

// Fills host memory through the format helpers, reads it through a read-only view, copies it
// element by element into a writable view and compares the bytes. This checks the views' reading
// and writing against the storage rules of numformat.
TEST_P(ViewLayouts, ReadsAndWritesHostStorage)
{
    const Layout l = GetParam();
    const FixptFormat f{l.isSigned, l.wl, 0};
    const std::size_t part = numformat::containerBytes(l.wl);
    const int count = 3;
    // For 16 real bits this is 2 * 1 * 3 = 6 bytes; a complex layout doubles it.
    const std::size_t used = part * (l.complex ? 2 : 1) * count;
    // Host memory with guard bytes after the elements.
    auto* host = new unsigned char[used + 8];
    // The pattern stays in the 8 guard bytes, so a write past the last element shows up at the
    // end.
    std::memset(host, 0x5a, used + 8);
    const fixref::Int lo = fixref::minOf(ref(f)), hi = fixref::maxOf(ref(f));
    // Stored integers by storage position: element k, part p at position 2k+p (complex).
    std::vector<fixref::Int> want;
    // The values cycle through lowest, highest and the position itself. Six complex positions give
    // lo, hi, 2, lo, hi, 5, so the two parts of an element differ and a swap would be noticed. The
    // positions used, 2 and 5, fit even the 5-bit layout.
    for (int pos = 0; pos < count * (l.complex ? 2 : 1); ++pos) want.push_back(pos % 3 == 0 ? lo : (pos % 3 == 1 ? hi : fixref::Int(pos)));
    for (std::size_t pos = 0; pos < want.size(); ++pos)
        numformat::storeStored(host + pos * part, numformat::fromBigInt(want[pos], f), f);
    {
        const HandleSpec config{.own = f, .complex = l.complex};
        // The pointer type picks the access: const void* makes a read-only view, void* a writable
        // one.
        std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(makeHandle(config), static_cast<const void*>(host), count));
        std::vector<unsigned char> outBytes(used);
        std::unique_ptr<Fixpt> out(FixptFactory::createFixpt(makeHandle(config), static_cast<void*>(outBytes.data()), count));
        ASSERT_TRUE(in && out);
        for (int k = 0; k < count; ++k) {
            // getUpdatedIntArray returns 64 bits, so the wider formats are checked through the
            // byte comparison below.
            if (l.wl <= 64) {
                const std::size_t pos = static_cast<std::size_t>(k) * (l.complex ? 2 : 1);
                EXPECT_EQ(low64(want[pos]), (*in)[k].getUpdatedIntArray())
                    << "element " << k;
                if (l.complex) {
                    EXPECT_EQ(low64(want[pos + 1]), (*in)[k].getUpdatedImagIntArray());
                }
            }
            (*out)[k] = (*in)[k];
        }
        // Same bytes as the host wrote: little-endian, extended, interleaved.
        EXPECT_EQ(0, std::memcmp(host, outBytes.data(), used));
        // A read-only view drops writes.
        (*in)[0] = 0;
        // Read back from host memory and not through the view, to show that the dropped write did
        // not reach the storage.
        EXPECT_EQ(want[0], numformat::toBigInt(numformat::loadStored(host, f), f));
    }
    // The views are gone; the host memory is still the host's (ASan reports a
    // double free or a use after free otherwise).
    for (int i = 0; i < 8; ++i) EXPECT_EQ(0x5a, host[used + i]);
    // The test allocated this block and frees it itself, after both views have been destroyed.
    delete[] host;
}

// The widths cover containers from 8 to 128 bits, both filled exactly (8, 16, 32, 64, 128) and
// with spare bits that need extension (5, 12, 24, 48, 100).
INSTANTIATE_TEST_SUITE_P(Containers, ViewLayouts,
                         ::testing::Values(Layout{5, true, false}, Layout{8, false, true}, Layout{12, true, true},
                                           Layout{16, false, false}, Layout{24, true, true}, Layout{32, false, true},
                                           Layout{48, true, false}, Layout{64, false, true}, Layout{64, true, true},
                                           Layout{100, true, true}, Layout{128, false, true}, Layout{128, true, false}),
                         [](const auto& info) {
                             // Builds names such as s12c or u16r. They must be unique within the
                             // suite, so a new layout has to differ in sign, width or complexity.
                             return (info.param.isSigned ? std::string("s") : std::string("u")) +
                                    std::to_string(info.param.wl) + (info.param.complex ? "c" : "r");
                         });

TEST(Views, ComplexElementKOccupiesPositions2kAnd2kPlus1)
{
    std::int16_t host[6] = {1, -2, 3, -4, 5, -6};
    std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(makeHandle({.own = {true, 16, 0}, .complex = true}),
                                                       static_cast<void*>(host), 3));
    EXPECT_EQ(3, (*v)[1].real().storedReal());
    EXPECT_EQ(-4, (*v)[1].imag().storedReal());
    // A value holds one current element, which operator[] selects. Copying between two elements of
    // the same storage therefore uses a second value, so that selecting the source does not move
    // the destination.
    std::unique_ptr<Fixpt> cursor(FixptFactory::createFixpt(*v, VELDSPFixpt::copyShareData));
    (*v)[2] = (*cursor)[0];
    // Element 2 lies at positions 4 and 5 and takes both parts of element 0, 1 and -2.
    EXPECT_EQ(1, host[4]);
    EXPECT_EQ(-2, host[5]);
}

// Valid indices run from 0 to count - 1. Index 2 is the first one past the end, and -1 checks the
// lower side.
TEST(Views, OutOfRangeElementsReadZeroAndDropWrites)
{
    std::int8_t host[2] = {7, 9};
    std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}}), static_cast<void*>(host), 2));
    EXPECT_TRUE((*v)[2].isZero());
    EXPECT_TRUE((*v)[-1].isZero());
    (*v)[2] = 5;
    (*v)[-1] = 5;
    EXPECT_EQ(7, host[0]);
    EXPECT_EQ(9, host[1]);
    // A null data pointer with a count of 4 still gives a usable value, whose elements behave like
    // those out of range.
    std::unique_ptr<Fixpt> empty(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}}), static_cast<void*>(nullptr), 4));
    (*empty)[0] = 1;
    EXPECT_TRUE((*empty)[0].isZero());
}

TEST(Views, SetValPtrRepointsAndNeverFrees)
{
    auto* first = new std::int16_t[2]{10, 20};
    auto* second = new std::int16_t[2]{30, 40};
    std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(makeHandle({.own = {true, 16, 0}}), static_cast<void*>(first), 2));
    EXPECT_EQ(20, (*v)[1].getSignedValue());
    // Replaces the data pointer but keeps the format, so index 1 now reads 40 from the second
    // array.
    v->setValPtr(second);
    EXPECT_EQ(40, (*v)[1].getSignedValue());
    v.reset();
    // The first array is still readable after both the switch and the end of the view. Ownership
    // stays with the test, which deletes both arrays.
    EXPECT_EQ(10, first[0]);
    delete[] first;
    delete[] second;
}

// The initial integer is a real-world value, converted to the format: 3 with two fraction bits is
// stored as 3 * 4 = 12. It goes to the real part, and the imaginary part starts at 0.
TEST(OwnStorage, EveryElementStartsAtTheInitialInteger)
{
    LogCapture logs;
    {
        // The largest 3-bit code value, 2^3 - 1, in an unsigned 3-bit integer type.
        std::unique_ptr<Fixpt> maxInput(
            FixptFactory::createFixpt(makeHandle({.own = {false, 3, 0}, .label = "tmpInput"}), 1, 7));
        EXPECT_EQ(7u, (*maxInput)[0].getUnsignedValue());
        std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(
            makeHandle({.own = {true, 8, 2}, .overflow = 1, .complex = true, .label = "own"}), 4, 3));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(12, (*v)[k].getUpdatedIntArray());  // 3 at FL 2
            EXPECT_EQ(0, (*v)[k].getUpdatedImagIntArray());
        }
        // 1000 * 4 = 4000 exceeds the signed 8-bit range, so each element starts at 127.
        std::unique_ptr<Fixpt> sat(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 2}, .overflow = 1, .label = "sat"}), 2, 1000));
        EXPECT_EQ(127, (*sat)[1].getSignedValue());
    }
    // Initial values are not logged.
    ASSERT_NE(nullptr, logs.find("sat"));
    // Saturating the initial value leaves the counter at 0, so the statistics cover later
    // assignments alone.
    EXPECT_EQ(0u, logs.find("sat")->counters[1]);
    EXPECT_EQ(0, logs.find("own")->rangeFlag);
}

// copyShareData gives a second value over the same memory, so writes through either are seen by
// both. copyOwnStorage takes the contents at that moment into separate memory.
TEST(CopyTypes, SecondValueSharesDataWithItsOwnCurrentElement)
{
    std::int16_t host[3] = {1, 2, 3};
    std::unique_ptr<Fixpt> states(FixptFactory::createFixpt(makeHandle({.own = {true, 16, 0}}), static_cast<void*>(host), 3));
    std::unique_ptr<Fixpt> cursor(FixptFactory::createFixpt(*states, VELDSPFixpt::copyShareData));
    // s1 <- s0 through the cursor while the first view selects another element.
    (*states)[1] = (*cursor)[0];
    EXPECT_EQ(1, host[1]);
    (*cursor)[2] = 9;
    EXPECT_EQ(9, (*states)[2].getSignedValue());
    // Taken after the cursor's write, so it holds 1, 1, 9. Writing 5 to its element 0 leaves
    // host[0] at 1.
    std::unique_ptr<Fixpt> copy(FixptFactory::createFixpt(*states, VELDSPFixpt::copyOwnStorage));
    (*copy)[0] = 5;
    EXPECT_EQ(1, host[0]);
    EXPECT_EQ(9, (*copy)[2].getSignedValue());
    cursor.reset();
    copy.reset();
    EXPECT_EQ(9, host[2]);  // still readable: the cursor did not free it
}

// The factory reports a format it cannot hold by returning null, so callers must check the
// pointer. The limit is 128 bits: the layout test uses 128, and 129 is refused here.
TEST(Factory, RefusesHandlesItCannotHold)
{
    std::int8_t host[1] = {0};
    EXPECT_EQ(nullptr, FixptFactory::createFixpt(makeHandle({.own = {true, 0, 0}}), static_cast<void*>(host), 1));
    EXPECT_EQ(nullptr, FixptFactory::createFixpt(makeHandle({.own = {true, 129, 0}}), 1, 0));
    // The product format is checked too, even though no product is formed. A product length of 0,
    // the default in HandleSpec, is accepted, unlike a word length of 0 for the value itself.
    EXPECT_EQ(nullptr, FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .prod = {true, 200, 0}}), 1, 0));
    // A negative count is not a refusal: the value is created with no elements.
    std::unique_ptr<Fixpt> none(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}}), -5, 0));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->getCount());
}

}  // namespace
