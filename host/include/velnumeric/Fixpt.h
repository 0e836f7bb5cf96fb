// A fixed-point value: a run of elements in host storage (a view) or in its
// own storage, one of which is the current element that the operations act
// on. Every write quantises to the value's own format with its rounding and
// overflow modes and is logged (see FixptLog.h). Made by FixptFactory.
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

    FixptValue operator*(const FixptValue& q) const { return value() * q; }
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
    Fixpt(const DSPDataAttributesHandle& handle, unsigned char* data, int count, bool owns, bool readOnly);

    bool writable() const { return !readOnly_ && static_cast<unsigned>(cur_) < static_cast<unsigned>(count_); }
    unsigned char* element() const { return data_ + static_cast<std::size_t>(cur_) * stride_; }
    Fixpt& assign(const FixptValue& v);
    Fixpt& accumulate(const FixptValue& v, bool subtract);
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
    int requestedCount_;  // element count of a view, kept for setValPtr
};

inline FixptValue Fixpt::value() const
{
    FixptValue v;
    v.attrs_ = attrs_.get();
    v.fmt_ = fmt_;
    v.kind_ = kind_;
    v.complex_ = complex_;
    if (static_cast<unsigned>(cur_) >= static_cast<unsigned>(count_)) return v;
    const unsigned char* p = element();
    switch (kind_) {
    case detail::Kind::fixedFast:
    case detail::Kind::fixedWide:
        v.re_ = numformat::loadStored(p, fmt_);
        if (complex_) v.im_ = numformat::loadStored(p + partBytes_, fmt_);
        break;
    case detail::Kind::doubleFloat:
        std::memcpy(&v.fre_, p, sizeof(double));
        if (complex_) std::memcpy(&v.fim_, p + sizeof(double), sizeof(double));
        break;
    case detail::Kind::singleFloat: {
        float f[2] = {0, 0};
        std::memcpy(f, p, complex_ ? 2 * sizeof(float) : sizeof(float));
        v.fre_ = f[0];
        v.fim_ = f[1];
        break;
    }
    }
    return v;
}

inline void Fixpt::storePart(int part, __int128 stored, unsigned events)
{
    numformat::storeStored(element() + part * partBytes_, stored, fmt_);
    attrs_->ownLog.noteStored(stored, fmt_, events, attrs_->overflow);
}

inline Fixpt& Fixpt::assign(const FixptValue& v)
{
    if (kind_ == detail::Kind::fixedFast && v.kind_ == detail::Kind::fixedFast && !complex_ && !v.complex_ &&
        writable()) {
        unsigned events = 0;
        const __int128 s = nfQuantizeI128(v.re_, v.fmt_.fracLength, fmt_.isSigned, fmt_.wordLength,
                                          fmt_.fracLength, attrs_->rounding, attrs_->overflow, &events);
        numformat::storeStored(element(), s, fmt_);
        attrs_->ownLog.note(s, events, attrs_->overflow);
        return *this;
    }
    assignGeneral(v);
    return *this;
}

inline Fixpt& Fixpt::accumulate(const FixptValue& v, bool subtract)
{
    const int shift = v.fmt_.fracLength - fmt_.fracLength;
    if (kind_ == detail::Kind::fixedFast && v.kind_ == detail::Kind::fixedFast && !complex_ && !v.complex_ &&
        shift >= -62 && shift <= 62 && writable()) {
        // Both operands have at most 63 bits; aligned, the sum fits 127 bits.
        __int128 a = numformat::loadStored(element(), fmt_);
        __int128 b = v.re_;
        int frac = fmt_.fracLength;
        if (shift >= 0) {
            a = static_cast<__int128>(static_cast<unsigned __int128>(a) << shift);
            frac = v.fmt_.fracLength;
        } else {
            b = static_cast<__int128>(static_cast<unsigned __int128>(b) << -shift);
        }
        unsigned events = 0;
        const __int128 s = nfQuantizeI128(subtract ? a - b : a + b, frac, fmt_.isSigned, fmt_.wordLength,
                                          fmt_.fracLength, attrs_->rounding, attrs_->overflow, &events);
        numformat::storeStored(element(), s, fmt_);
        attrs_->ownLog.note(s, events, attrs_->overflow);
        return *this;
    }
    accumulateGeneral(v, subtract);
    return *this;
}

}  // namespace VELDSPFixpt
