// VELDSPFixpt::Fltpt: views and owning arrays of the four element types, the
// record's field order, and deletion that frees only what the record owns
// (AddressSanitizer reports a freed view or a leaked owning array).
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "callbackbridge/types.h"
#include "velnumeric/Fltpt.h"

using VELDSPFixpt::Fltpt;

namespace {

template <typename T>
struct RecordBytes {
    void* elements;
    bool owns;
    std::int32_t count;
};

// The three fields as they lie in memory: pointer, owns flag, count.
template <typename T>
RecordBytes<T> fieldsOf(const Fltpt<T>& a)
{
    static_assert(sizeof(Fltpt<T>) == 16 && std::is_standard_layout_v<Fltpt<T>>);
    RecordBytes<T> r;
    std::memcpy(&r.elements, &a, sizeof r.elements);
    std::memcpy(&r.owns, reinterpret_cast<const unsigned char*>(&a) + 8, sizeof r.owns);
    std::memcpy(&r.count, reinterpret_cast<const unsigned char*>(&a) + 12, sizeof r.count);
    return r;
}

template <typename T>
void expectFilled(const Fltpt<T>& a, std::int32_t count, const T& value)
{
    const auto f = fieldsOf(a);
    EXPECT_EQ(f.elements, static_cast<const void*>(a.data()));
    EXPECT_TRUE(f.owns);
    EXPECT_EQ(f.count, count);
    for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(a[i], value);
}

}  // namespace

TEST(Fltpt, FillConstructorsOfTheFourElementTypes)
{
    expectFilled(Fltpt<double>(3, -1.25), 3, -1.25);
    expectFilled(Fltpt<float>(2, 0.5f), 2, 0.5f);
    expectFilled(Fltpt<std::complex<double>>(4, {1.0, -2.0}), 4, std::complex<double>(1.0, -2.0));
    expectFilled(Fltpt<std::complex<float>>(1, std::complex<float>(3.0f, 4.0f)), 1, std::complex<float>(3.0f, 4.0f));
    expectFilled(Fltpt<double>(1, 0.0), 1, 0.0);
    expectFilled(Fltpt<float>(0, 1.0f), 0, 1.0f);  // an empty owning array is still freed
}

TEST(Fltpt, EightByteFillStoresTheBitPattern)
{
    using CF = std::complex<float>;
    expectFilled(Fltpt<CF>(1, Fltpt<CF>::Bits{0}), 1, CF(0.0f, 0.0f));
    const CF v(1.5f, -2.0f);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    expectFilled(Fltpt<CF>(3, Fltpt<CF>::Bits{bits}), 3, v);
    expectFilled(Fltpt<double>(2, Fltpt<double>::Bits{0x4004000000000000u}), 2, 2.5);
}

TEST(Fltpt, NegativeCountFailsWithTheAllocatorsException)
{
    EXPECT_THROW(Fltpt<double>(-1, 0.0), std::bad_alloc);
    EXPECT_THROW((Fltpt<std::complex<double>>(-5, {0.0, 0.0})), std::bad_alloc);
    EXPECT_THROW(Fltpt<std::complex<float>>(-1, Fltpt<std::complex<float>>::Bits{0}), std::bad_alloc);
}

TEST(Fltpt, ViewsLieOverHostBuffersAndNeverFreeThem)
{
    // Host storage of two complex doubles, real part first, as creal_T.
    auto host = std::make_unique<creal_T[]>(2);
    host[0] = {1.0, 2.0};
    host[1] = {3.0, 4.0};
    auto* view = new Fltpt<std::complex<double>>(reinterpret_cast<std::complex<double>*>(host.get()), 2);
    const auto f = fieldsOf(*view);
    EXPECT_EQ(f.elements, static_cast<void*>(host.get()));
    EXPECT_FALSE(f.owns);
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ((*view)[1], std::complex<double>(3.0, 4.0));
    (*view)[0] = {5.0, 6.0};  // writes reach the host buffer
    EXPECT_EQ(host[0].re, 5.0);
    EXPECT_EQ(host[0].im, 6.0);
    delete view;  // the record only
    EXPECT_EQ(host[1].im, 4.0);

    const std::vector<float> in{1.0f, 2.0f, 3.0f};
    auto* readOnly = new Fltpt<const float>(in.data(), 3);
    EXPECT_FALSE(readOnly->owns());
    EXPECT_EQ(readOnly->count(), 3);
    EXPECT_EQ((*readOnly)[2], 3.0f);
    static_assert(std::is_same_v<decltype((*readOnly)[0]), const float&>);
    delete readOnly;
    EXPECT_EQ(in[0], 1.0f);

    // Single complex over creal32_T.
    creal32_T z[1] = {{7.0f, -8.0f}};
    const Fltpt<const std::complex<float>> zv(reinterpret_cast<const std::complex<float>*>(z), 1);
    EXPECT_EQ(zv[0], std::complex<float>(7.0f, -8.0f));
}

TEST(Fltpt, DeletingAnOwningRecordFreesItsElements)
{
    // LeakSanitizer reports the elements if the record kept them.
    delete new Fltpt<std::complex<double>>(16, {1.0, 1.0});
    delete new Fltpt<float>(1, 0.0f);
    std::unique_ptr<Fltpt<double>> acc(new Fltpt<double>(1, 0.0));
    (*acc)[0] += 2.5;
    EXPECT_EQ((*acc)[0], 2.5);
}

TEST(Fltpt, ReleaseAndDeleteByFlag)
{
    // An owning record released keeps nothing; LeakSanitizer sees the rest.
    Fltpt<double> owned(4, 1.0);
    releaseOwnedArray(owned);
    EXPECT_EQ(owned.data(), nullptr);
    EXPECT_FALSE(owned.owns());
    EXPECT_EQ(owned.count(), 0);
    releaseOwnedArray(owned);  // a second release does nothing

    // Flag 0 frees the elements only; the record stays usable as an empty view.
    auto* record = new Fltpt<float>(3, 2.0f);
    EXPECT_EQ(deleteOwnedArray(record, 0u), record);
    EXPECT_EQ(record->count(), 0);
    // Flag 1 frees the record too; a view's elements are never freed.
    deleteOwnedArray(record, 1u);
    double host[2] = {1.0, 2.0};
    deleteOwnedArray(new Fltpt<double>(host, 2), 1u);
    EXPECT_EQ(host[1], 2.0);
}

TEST(Fltpt, RepointMovesAViewAndFreesWhatTheRecordOwned)
{
    // A view re-pointed at a replaced run-time parameter keeps its count and
    // never frees either buffer.
    const double before[3] = {1.0, 2.0, 3.0};
    const double after[3] = {4.0, 5.0, 6.0};
    Fltpt<const double> view(before, 3);
    view.repoint(after);
    EXPECT_EQ(view.data(), after);
    EXPECT_EQ(view.count(), 3);
    EXPECT_FALSE(view.owns());
    // An owning record gives up its elements (LeakSanitizer sees a leak
    // otherwise) and becomes a view.
    double host[2] = {7.0, 8.0};
    Fltpt<double> owned(2, 0.0);
    owned.repoint(host);
    EXPECT_FALSE(owned.owns());
    EXPECT_EQ(owned[1], 8.0);
}
