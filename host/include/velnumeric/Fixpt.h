// A fixed-point value: a run of elements in host storage (a view) or in its
// own storage, one of which is the current element that the operations act
// on. Every write quantises to the value's own format with its rounding and
// overflow modes and is logged (see FixptLog.h). Made by FixptFactory.
//
// A value has one current element, so an expression that needs two elements
// of the same storage selects the second through a second value over it
// (FixptFactory::createFixpt(value, copyShareData)).
//
// Word lengths up to 63 bits run on 64/128-bit integers inline; wider
// formats, complex and floating values take the multiprecision and floating
// paths in the library. Rounding and overflow are those of
// numformat/QuantizeKernel.h on every path. `acc += p * q` has one-step
// paths keyed by fraction lengths and container kinds worked out when a
// value is made (see accumulateProduct): anything they cannot finish
// exactly (a product off its grid or out of range, a sum out of range)
// goes on to the general steps, so results and logs are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "numformat/Storage.h"
#include "velnumeric/DSPDataAttributesHandle.h"
#include "velnumeric/FixptLog.h"
#include "velnumeric/FixptValue.h"

namespace VELDSPFixpt {

class FixptFactory;
class FixptProduct;

class Fixpt {
public:
    Fixpt(const Fixpt&) = delete;
    // Publishes the logs (see setFixptLogSink); frees own storage, never the
    // memory behind a view.
    virtual ~Fixpt();

    // Selects element k (for a complex value, storage positions 2k and 2k+1)
    // and returns this value. Outside 0..count-1 reads give 0 and writes are
    // dropped.
    Fixpt& operator[](int k) { cur_ = k; return *this; }
    const Fixpt& operator[](int k) const { cur_ = k; return *this; }

    // The current element.
    FixptValue value() const;
    operator FixptValue() const { return value(); }

    // Current element <- src, quantised with this value's modes. A real
    // receiver takes the real part of a complex source; a complex receiver
    // of a real source gets imaginary part 0. A floating source converts
    // toward zero with saturation (NaN gives 0).
    Fixpt& operator=(const Fixpt& src) { return assign(src.value()); }
    Fixpt& operator=(const FixptValue& src) { return assign(src); }
    // Stores the integer value v.
    Fixpt& operator=(int v);
    // Current element <- current element +, -, * v, exact, then quantised.
    Fixpt& operator+=(const FixptValue& v) { return accumulate(v, false); }
    Fixpt& operator-=(const FixptValue& v) { return accumulate(v, true); }
    Fixpt& operator*=(const FixptValue& v);

    // Products (see FixptValue::operator*). The product of two values'
    // current elements is formed where it is used (assigned, accumulated,
    // converted to a FixptValue), so `acc += x[k] * h[k]` runs as one step.
    FixptValue operator*(const FixptValue& q) const { return value() * q; }
    FixptProduct operator*(const Fixpt& q) const;
    Fixpt& operator=(const FixptProduct& pq);
    Fixpt& operator+=(const FixptProduct& pq) { return accumulateProduct(pq, false); }
    Fixpt& operator-=(const FixptProduct& pq) { return accumulateProduct(pq, true); }
    // The product with q of the current elements, formed now.
    FixptValue multiplyNow(const Fixpt& q) const;
    FixptValue multiplySlow(const Fixpt& q) const;
    FixptValue operator-() const { return -value(); }
    FixptValue conj() const { return value().conj(); }
    FixptValue real() const { return value().real(); }
    FixptValue imag() const { return value().imag(); }

    // Current element <- num / den, exact, quantised with this value's modes.
    // A zero divisor saturates by the numerator's sign (0/0 gives 0) and
    // counts as a saturation.
    virtual void divide(const Fixpt& num, const Fixpt& den);
    void divide(const FixptValue& num, const FixptValue& den);

    bool isPositive() const { return value().isPositive(); }
    bool isNegative() const { return value().isNegative(); }
    bool isZero() const { return value().isZero(); }
    bool isNonPositive() const { return value().isNonPositive(); }

    // Stored integer of the current element (low 64 bits).
    std::uint64_t getUnsignedValue() const { return static_cast<std::uint64_t>(value().storedReal()); }
    std::int64_t getSignedValue() const { return value().storedReal(); }
    std::int64_t getUpdatedIntArray() const { return value().storedReal(); }
    std::int64_t getUpdatedImagIntArray() const { return value().storedImag(); }

    // Re-points a view at other storage of the same layout and count.
    void setValPtr(void* data);

    // The five sub-values the log merge walks, index 0..4: always null here.
    Fixpt* getSubValue(int index) const { return nullptr; }
    // This value's statistics record (the merge adds into it).
    FixptLogRecord& getLogRecord() { return attrs_->ownLog.record(); }

    const DSPDataAttributesHandle& getAttributes() const { return attrs_->handle; }
    const numformat::FixptFormat& format() const { return attrs_->own; }
    bool isComplex() const { return attrs_->complex; }
    int getCount() const { return count_; }
    int getIndex() const { return cur_; }
    const void* data() const { return data_; }

private:
    friend class FixptFactory;
    friend class FixptProduct;
    Fixpt(const DSPDataAttributesHandle& handle, unsigned char* data, int count, bool owns, bool readOnly);

    bool selected() const { return static_cast<unsigned>(cur_) < static_cast<unsigned>(count_); }
    bool writable() const { return static_cast<unsigned>(cur_) < static_cast<unsigned>(writeCount_); }
    // The current element of a fixedFast real value.
    std::int64_t loadFast() const { return loadFastAt(element()); }
    // Reads the container: the common extended containers directly, the
    // others re-extended from the word length by mask and shifts (right
    // whatever the container holds beyond the word). No table dispatch in
    // the hot loops.
    std::int64_t loadFastAt(const unsigned char* p) const
    {
        if (loadKind_ == numformat::LoadKind::s16) [[likely]] {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        if (loadKind_ == numformat::LoadKind::s64) {
            std::int64_t v;
            std::memcpy(&v, p, 8);
            return v;
        }
        std::uint64_t raw;
        if (partBytes_ == 2) [[likely]] {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            raw = v;
        } else if (partBytes_ == 4) {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            raw = v;
        } else if (partBytes_ == 8) {
            std::memcpy(&raw, p, 8);
        } else {
            raw = *p;
        }
        return static_cast<std::int64_t>((raw & fastMask_) << fastShift_) >> fastShift_;
    }
    // Writes a stored integer of this (fixedFast) format into its container.
    void storeFastAt(unsigned char* p, std::int64_t stored) const
    {
        if (partBytes_ == 8) {
            std::memcpy(p, &stored, 8);
        } else if (partBytes_ == 2) {
            const auto v = static_cast<std::uint16_t>(stored);
            std::memcpy(p, &v, 2);
        } else if (partBytes_ == 4) {
            const auto v = static_cast<std::uint32_t>(stored);
            std::memcpy(p, &v, 4);
        } else {
            *p = static_cast<unsigned char>(stored);
        }
    }
    unsigned char* element() const { return data_ + static_cast<std::size_t>(cur_) * stride_; }
    Fixpt& assign(const FixptValue& v);
    Fixpt& accumulate(const FixptValue& v, bool subtract);
    Fixpt& accumulateProduct(const FixptProduct& pq, bool subtract);
    Fixpt& accumulateProductGeneral(const Fixpt& p, const Fixpt& q, bool subtract);
    void assignGeneral(const FixptValue& v);
    void accumulateGeneral(const FixptValue& v, bool subtract);
    // Writes into part 0 (re) or 1 (im) of the current element and logs:
    // a stored integer of this format; a floating value of this floating
    // kind; an exact value (quantised with this value's modes, or rounded to
    // a floating receiver); a floating source (converted toward zero with
    // saturation, or rounded to a floating receiver).
    void storePart(int part, __int128 stored, unsigned events);
    void storePartDouble(int part, double v);
    void writeExact(int part, const numformat::ExactValue& v);
    void writeFloat(int part, double v);
    // Fixed-point source and receiver, with intermediates of type I.
    template <class I> void assignFixed(const FixptValue& v);
    template <class I> void accumulateFixed(const FixptValue& cur, const FixptValue& v, bool subtract);
    template <class I> void multiplyFixed(const FixptValue& cur, const FixptValue& v);

    std::unique_ptr<detail::Attributes> attrs_;
    unsigned char* data_;
    int count_;
    mutable int cur_ = 0;
    std::size_t stride_;  // bytes per element
    std::size_t partBytes_;
    numformat::FixptFormat fmt_;
    detail::Kind kind_;
    bool complex_;
    bool owns_;
    bool readOnly_;
    // The storage holds every stored integer extended to its container (the
    // word fills the container, or the storage is this value's own).
    bool extended_;
    numformat::LoadKind loadKind_;  // reextend unless extended_
    // fixedFast formats: a stored integer is ((container & fastMask_) <<
    // fastShift_) >> fastShift_ (arithmetic): signed formats keep every bit
    // and shift by 64 - wordLength, unsigned ones mask to the word.
    std::uint64_t fastMask_ = ~std::uint64_t{0};
    unsigned fastShift_ = 0;
    // Keys of the one-step multiply-accumulate (acc += p * q): it applies
    // when q.macFrac_ == p.macOperandFrac_ and acc.macFrac_ ==
    // p.macProductFrac_, that is when p, q and acc are fixedFast and real,
    // p's product format is fixedFast, p * q lands exactly on its grid and
    // acc shares that grid. Values that cannot take part hold distinct
    // sentinels (fraction lengths never come near them).
    static constexpr int kNoMacFrac = INT32_MIN;
    static constexpr int kNoMacProduct = INT32_MIN + 1;
    int macFrac_ = kNoMacFrac;
    int macOperandFrac_ = kNoMacProduct;
    int macProductFrac_ = kNoMacProduct;
    // The narrower case of a 16-bit multiply-accumulate, with fewer loads:
    // q.mac16Frac_ == p.mac16OperandFrac_ when p and q are real 16-bit
    // values in extended 2-byte containers and p's product format is signed,
    // of 32 to 63 bits and on the grid of p * q (so every product of two
    // such values is exact and in range); acc.mac64Frac_ == p.macProductFrac_
    // when acc is real, on that grid and in an extended 8-byte container.
    int mac16Frac_ = kNoMacFrac;
    int mac16OperandFrac_ = kNoMacProduct;
    int mac64Frac_ = kNoMacFrac;
    // Whether the own and product logs keep minimum and maximum (fixed when
    // the value is made), and the own range: read without the attributes.
    bool ownTrack_ = false;
    bool prodTrack_ = false;
    std::int64_t ownMin64_ = 0;
    std::uint64_t ownSpan64_ = 0;
    // Sets the keys above from the formats and loadKind_.
    void refreshFastKeys();
    bool fastReal_;     // fixedFast and real
    bool fastProduct_;  // fastReal_ with a product format of up to 64 bits
    int writeCount_;    // count_, or 0 for a read-only value
    int requestedCount_;  // element count of a view, kept for setValPtr
};

inline FixptValue Fixpt::value() const
{
    FixptValue v;
    v.attrs_ = attrs_.get();
    v.fmt_ = fmt_;
    v.kind_ = kind_;
    v.complex_ = complex_;
    v.fastReal_ = fastReal_;
    if (static_cast<unsigned>(cur_) >= static_cast<unsigned>(count_)) return v;
    const unsigned char* p = element();
    switch (kind_) {
    case detail::Kind::fixedFast:
        v.re_ = loadFastAt(p);
        if (complex_) v.im_ = loadFastAt(p + partBytes_);
        break;
    case detail::Kind::fixedWide:
        v.re_ = numformat::loadStored(p, fmt_);
        if (complex_) v.im_ = numformat::loadStored(p + partBytes_, fmt_);
        break;
    case detail::Kind::doubleFloat: {
        double d[2] = {0, 0};
        std::memcpy(d, p, complex_ ? 2 * sizeof(double) : sizeof(double));
        v.re_ = FixptValue::doubleToBits(d[0]);
        v.im_ = FixptValue::doubleToBits(d[1]);
        break;
    }
    case detail::Kind::singleFloat: {
        float f[2] = {0, 0};
        std::memcpy(f, p, complex_ ? 2 * sizeof(float) : sizeof(float));
        v.re_ = FixptValue::doubleToBits(f[0]);
        v.im_ = FixptValue::doubleToBits(f[1]);
        break;
    }
    }
    return v;
}

// A product of the current elements of two values, not yet formed. Each use
// forms it anew (and logs it): bind it to a FixptValue to use it twice.
// Like every element selection, it reads the elements current when it is used.
class FixptProduct {
public:
    FixptValue value() const { return p_->multiplyNow(*q_); }
    operator FixptValue() const { return value(); }
    FixptValue operator*(const FixptValue& r) const { return value() * r; }
    FixptValue operator-() const { return -value(); }
    FixptValue conj() const { return value().conj(); }
    FixptValue real() const { return value().real(); }
    FixptValue imag() const { return value().imag(); }
    bool isPositive() const { return value().isPositive(); }
    bool isNegative() const { return value().isNegative(); }
    bool isZero() const { return value().isZero(); }
    bool isNonPositive() const { return value().isNonPositive(); }
    double realDouble() const { return value().realDouble(); }
    double imagDouble() const { return value().imagDouble(); }
    std::int64_t storedReal() const { return value().storedReal(); }
    std::int64_t storedImag() const { return value().storedImag(); }

private:
    friend class Fixpt;
    FixptProduct(const Fixpt* p, const Fixpt* q) : p_(p), q_(q) {}
    const Fixpt* p_;
    const Fixpt* q_;
};

inline FixptProduct Fixpt::operator*(const Fixpt& q) const
{
    return FixptProduct(this, &q);
}

inline FixptValue Fixpt::multiplyNow(const Fixpt& q) const
{
    if (fastProduct_ && q.fastReal_ && selected() && q.selected()) [[likely]] {
        return FixptValue::productFast(attrs_.get(), loadFast(), q.loadFast(), fmt_.fracLength + q.fmt_.fracLength);
    }
    return multiplySlow(q);
}

inline Fixpt& Fixpt::operator=(const FixptProduct& pq)
{
    return assign(pq.value());
}

inline void Fixpt::storePart(int part, __int128 stored, unsigned events)
{
    numformat::storeStored(element() + part * partBytes_, stored, fmt_);
    attrs_->ownLog.noteStored(stored, fmt_, events, attrs_->overflow);
}

inline Fixpt& Fixpt::assign(const FixptValue& v)
{
    if (fastReal_ && v.fastReal_ && writable()) [[likely]] {
        const detail::Attributes& a = *attrs_;
        const std::int64_t x = static_cast<std::int64_t>(v.re_);
        __int128 s = x;
        unsigned events = 0;
        if (v.fmt_.fracLength != fmt_.fracLength || x < a.ownMin64 || x > a.ownMax64) {
            s = detail::quantizeKernel(s, v.fmt_.fracLength, fmt_, a.rounding, a.overflow, &events);
        }
        storeFastAt(element(), static_cast<std::int64_t>(s));
        attrs_->ownLog.note(s, events, a.overflow);
        return *this;
    }
    assignGeneral(v);
    return *this;
}

inline Fixpt& Fixpt::accumulate(const FixptValue& v, bool subtract)
{
    const int shift = v.fmt_.fracLength - fmt_.fracLength;
    if (fastReal_ && v.fastReal_ && shift >= -62 && shift <= 62 && writable()) [[likely]] {
        const detail::Attributes& a = *attrs_;
        unsigned char* const p = element();
        const std::int64_t x64 = loadFastAt(p);
        const std::int64_t y64 = static_cast<std::int64_t>(v.re_);
        std::int64_t s64;
        if (shift == 0 && !(subtract ? __builtin_sub_overflow(x64, y64, &s64) : __builtin_add_overflow(x64, y64, &s64)) &&
            s64 >= a.ownMin64 && s64 <= a.ownMax64) [[likely]] {
            // Same grid, in range: the exact result is the stored one.
            storeFastAt(p, s64);
            attrs_->ownLog.note64(s64, 0, a.overflow);
            return *this;
        }
        // Both operands have at most 63 bits; aligned, the sum fits 127 bits.
        __int128 x = x64;
        __int128 y = y64;
        int frac = fmt_.fracLength;
        if (shift > 0) {
            x = static_cast<__int128>(static_cast<unsigned __int128>(x) << shift);
            frac = v.fmt_.fracLength;
        } else if (shift < 0) {
            y = static_cast<__int128>(static_cast<unsigned __int128>(y) << -shift);
        }
        __int128 s = subtract ? x - y : x + y;
        unsigned events = 0;
        if (shift > 0 || s < a.ownMin || s > a.ownMax) {
            s = detail::quantizeKernel(s, frac, fmt_, a.rounding, a.overflow, &events);
        }
        storeFastAt(element(), static_cast<std::int64_t>(s));
        attrs_->ownLog.note(s, events, a.overflow);
        return *this;
    }
    accumulateGeneral(v, subtract);
    return *this;
}

namespace detail {
// lo <= v <= lo + span, with one comparison.
inline bool inRange64(std::int64_t v, std::int64_t lo, std::uint64_t span)
{
    return static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(lo) <= span;
}
}  // namespace detail

inline Fixpt& Fixpt::accumulateProduct(const FixptProduct& pq, bool subtract)
{
    const Fixpt& p = *pq.p_;
    const Fixpt& q = *pq.q_;
    if (q.mac16Frac_ == p.mac16OperandFrac_ && mac64Frac_ == p.macProductFrac_ && p.selected() && q.selected() &&
        writable()) [[likely]] {
        // |p * q| <= 2^30 is exact in the product format, and the sum of a
        // stored integer of at most 63 bits and it cannot overflow int64.
        std::int16_t x, y;
        std::memcpy(&x, p.data_ + static_cast<std::size_t>(p.cur_) * 2, 2);
        std::memcpy(&y, q.data_ + static_cast<std::size_t>(q.cur_) * 2, 2);
        const std::int64_t m = static_cast<std::int64_t>(static_cast<std::int32_t>(x) * y);
        if (p.prodTrack_) p.attrs_->prodLog.note64(m, 0, 0);
        unsigned char* const e = data_ + static_cast<std::size_t>(cur_) * 8;
        std::int64_t acc;
        std::memcpy(&acc, e, 8);
        const std::int64_t sum = subtract ? acc - m : acc + m;
        if (detail::inRange64(sum, ownMin64_, ownSpan64_)) [[likely]] {
            std::memcpy(e, &sum, 8);
            if (ownTrack_) attrs_->ownLog.note64(sum, 0, 0);
            return *this;
        }
        return accumulate(FixptValue::makeProduct(p.attrs_.get(), m), subtract);
    }
    if (q.macFrac_ == p.macOperandFrac_ && macFrac_ == p.macProductFrac_ && p.selected() && q.selected() &&
        writable()) [[likely]] {
        // Operands of at most 63 bits on grids that put their product on
        // p's product grid, and this value on the same grid: when the
        // product fits 64 bits and its format, and the sum fits this
        // format, nothing rounds, wraps or saturates.
        detail::Attributes& pa = *p.attrs_;
        std::int64_t m;
        if (!__builtin_mul_overflow(p.loadFast(), q.loadFast(), &m) && detail::inRange64(m, pa.prodMin64, pa.prodSpan64))
            [[likely]] {
            pa.prodLog.note64(m, 0, pa.overflow);
            detail::Attributes& a = *attrs_;
            unsigned char* const e = element();
            const auto sumFits = [&](std::int64_t x, std::int64_t& sum) {
                return !(subtract ? __builtin_sub_overflow(x, m, &sum) : __builtin_add_overflow(x, m, &sum)) &&
                       detail::inRange64(sum, a.ownMin64, a.ownSpan64);
            };
            std::int64_t sum;
            // Accumulators wider than 32 bits (8-byte containers holding
            // extended integers) without any dispatch; the others through
            // the general load and store.
            if (loadKind_ == numformat::LoadKind::s64) [[likely]] {
                std::int64_t x;
                std::memcpy(&x, e, 8);
                if (sumFits(x, sum)) [[likely]] {
                    std::memcpy(e, &sum, 8);
                    a.ownLog.note64(sum, 0, a.overflow);
                    return *this;
                }
            } else if (sumFits(loadFastAt(e), sum)) [[likely]] {
                storeFastAt(e, sum);
                a.ownLog.note64(sum, 0, a.overflow);
                return *this;
            }
            return accumulate(FixptValue::makeProduct(&pa, m), subtract);
        }
    }
    return accumulateProductGeneral(p, q, subtract);
}

}  // namespace VELDSPFixpt
