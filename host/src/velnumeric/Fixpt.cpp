// Fixpt off the inline fast paths: construction, publication of the logs,
// and the general (multiprecision, complex and floating) writes.
#include "velnumeric/Fixpt.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "hostutil/memory_shortfall.h"

#include "ExactOps.h"

namespace VELDSPFixpt {
namespace {

using A = ValueAccess;
using numformat::ExactValue;
using numformat::FixptFormat;

// Size of one real or imaginary part. Fixed-point words occupy a whole container, which may be
// wider than the word itself.
std::size_t partBytesOf(const detail::Attributes& a)
{
    switch (a.kind) {
    case Kind::doubleFloat: return sizeof(double);
    case Kind::singleFloat: return sizeof(float);
    default: return static_cast<std::size_t>(numformat::containerBytes(a.own.wordLength));
    }
}

// Part 0 or 1 of a value as an exact value (the imaginary part of a real
// value is 0); false for a floating part.
bool exactOf(const FixptValue& v, int part, ExactValue& out)
{
    if (A::floating(v)) return false;
    if (part == 1 && !A::complex(v)) {
        out.mant = 0;
        out.fracLength = 0;
        return true;
    }
    out.mant = A::big(v, part);
    out.fracLength = A::format(v).fracLength;
    return true;
}

// The double counterpart of exactOf, also usable for floating values, with the same zero for a
// missing imaginary part.
double doubleOf(const FixptValue& v, int part)
{
    return (part == 1 && !A::complex(v)) ? 0.0 : A::toDouble(v, part);
}

}  // namespace

// Later initialisers read attrs_, fmt_, kind_ and extended_, so the class must declare those
// members first. A null buffer or non-positive count gives an empty view, and readOnly makes the
// write count 0 while reads keep theirs. extended_ holds for owned buffers and for words that fill
// their container; otherwise the load kind is reextend, because the spare bits of foreign memory
// cannot be relied on.
Fixpt::Fixpt(const DSPDataAttributesHandle& handle, unsigned char* data, int count, bool owns, bool readOnly)
    : attrs_(std::make_unique<detail::Attributes>(handle)),
      data_(data),
      count_(data != nullptr && count > 0 ? count : 0),
      partBytes_(partBytesOf(*attrs_)),
      fmt_(attrs_->own),
      kind_(attrs_->kind),
      complex_(attrs_->complex),
      owns_(owns),
      readOnly_(readOnly),
      extended_(owns || (!detail::isFloating(kind_) && fmt_.wordLength == 8 * static_cast<int>(partBytes_))),
      loadKind_(extended_ ? numformat::loadKindOf(static_cast<int>(partBytes_), fmt_.isSigned)
                          : numformat::LoadKind::reextend),
      fastReal_(kind_ == Kind::fixedFast && !complex_),
      fastProduct_(fastReal_ && attrs_->prodFast),
      writeCount_(readOnly ? 0 : count_),
      requestedCount_(count > 0 ? count : 0)
{
    stride_ = partBytes_ * (complex_ ? 2 : 1);
    if (kind_ == Kind::fixedFast) {
        const int wl = fmt_.wordLength;  // 1..63
        // A signed 12-bit word gets shift 52 and a full mask; an unsigned one gets shift 0 and
        // mask 0xFFF. The 63-bit limit of fixedFast keeps the shift by wl defined.
        fastShift_ = fmt_.isSigned ? static_cast<unsigned>(64 - wl) : 0u;
        fastMask_ = fmt_.isSigned ? ~std::uint64_t{0} : (std::uint64_t{1} << wl) - 1;
    }
    ownTrack_ = attrs_->ownLog.trackRange();
    prodTrack_ = attrs_->prodLog.trackRange();
    ownMin64_ = attrs_->ownMin64;
    ownSpan64_ = attrs_->ownSpan64;
    refreshFastKeys();
}

// Precomputes the fraction lengths that decide whether a multiply-accumulate shortcut applies,
// with kNoMac values standing for "not available". The keys depend on loadKind_, so they must be
// refreshed whenever it changes, as setValPtr does.
void Fixpt::refreshFastKeys()
{
    const detail::Attributes& a = *attrs_;
    const bool productOnGrid = fastProduct_ && a.prodKind == Kind::fixedFast;
    macFrac_ = fastReal_ ? fmt_.fracLength : kNoMacFrac;
    // This is the fraction length the other operand needs for the raw product to land on the
    // product grid without a shift: 30 product bits minus 15 own bits asks for 15.
    macOperandFrac_ = productOnGrid ? a.prod.fracLength - fmt_.fracLength : kNoMacProduct;
    macProductFrac_ = productOnGrid ? a.prod.fracLength : kNoMacProduct;
    const bool word16 = fastReal_ && loadKind_ == numformat::LoadKind::s16;
    mac16Frac_ = word16 ? fmt_.fracLength : kNoMacFrac;
    // The product of two signed 16-bit words is at most 2^30 in magnitude, so a signed product of
    // 32 bits or more cannot overflow.
    mac16OperandFrac_ = word16 && productOnGrid && a.prod.isSigned && a.prod.wordLength >= 32
                            ? a.prod.fracLength - fmt_.fracLength
                            : kNoMacProduct;
    mac64Frac_ = fastReal_ && loadKind_ == numformat::LoadKind::s64 ? fmt_.fracLength : kNoMacFrac;
}

Fixpt::~Fixpt()
{
    // The value's own log is published even when empty, while product and accumulator logs appear
    // only if something was recorded.
    detail::Attributes& a = *attrs_;
    SysObjAdaptorSFun* block = a.handle.getBlock();
    try {
        publishLogRecord(block, a.handle.getLabel(), a.ownLog.record());
        if (a.prodLog.recordedAnything()) publishLogRecord(block, a.handle.getProdLabel(), a.prodLog.record());
        if (a.accumLog.recordedAnything()) publishLogRecord(block, a.handle.getAccumLabel(), a.accumLog.record());
    } catch (const std::bad_alloc&) {
        // forming or keeping a record may need memory; a destructor cannot
        // throw, so the shortfall is noted and the block's end ends the run
        // as out of memory
        hostutil::noteMemoryShortfall();
    }
    // Freed after the catch, so the buffer is released even when publishing ran out of memory.
    if (owns_) delete[] data_;
}

void Fixpt::storePartDouble(int part, double v)
{
    unsigned char* p = element() + part * partBytes_;
    if (kind_ == Kind::singleFloat) {
        // Narrowing comes before logging, so the range log sees the float that was stored and not
        // the wider input.
        const auto f = static_cast<float>(v);
        std::memcpy(p, &f, sizeof f);
        attrs_->ownLog.noteDouble(f);
    } else {
        std::memcpy(p, &v, sizeof v);
        attrs_->ownLog.noteDouble(v);
    }
}

// Stores an exact value with the receiver's own rounding and overflow modes. A floating receiver
// goes through double and roundTo instead.
void Fixpt::writeExact(int part, const ExactValue& v)
{
    if (detail::isFloating(kind_)) {
        storePartDouble(part, roundTo(kind_, numformat::toDouble(v.mant, v.fracLength)));
        return;
    }
    const numformat::Quantized q = numformat::quantize(v, fmt_, static_cast<fxpModeRounding_tag>(attrs_->rounding),
                                                       static_cast<fxpModeOverflow_tag>(attrs_->overflow));
    storePart(part, numformat::fromBigInt(q.stored, fmt_), q.events());
}

void Fixpt::writeFloat(int part, double v)
{
    if (detail::isFloating(kind_)) {
        storePartDouble(part, roundTo(kind_, v));
        return;
    }
    // A floating source entering a fixed-point receiver is cut toward zero and saturated by
    // convertFromFloat, whatever modes the attributes hold. This is the difference from
    // writeExact.
    const numformat::Quantized q = numformat::convertFromFloat(v, fmt_);
    storePart(part, numformat::fromBigInt(q.stored, fmt_), q.events());
}

Fixpt& Fixpt::operator=(int v)
{
    if (!writable()) return *this;
    // The integer enters with fraction length 0, so 3 assigned to a type with 4 fraction bits
    // stores 48.
    writeExact(0, ExactValue{BigInt(v), 0});
    if (complex_) writeExact(1, ExactValue{BigInt(0), 0});
    return *this;
}

namespace {

// Whether exact arithmetic between a receiver and a fixed-point source fits
// the 128-bit kernel: both at most 63 bits, fraction lengths close enough
// to align.
bool fitsKernel(Kind receiver, const numformat::FixptFormat& own, const FixptValue& v)
{
    // With magnitudes below 2^63, aligning by up to 62 bits stays below 2^125 and the sum below
    // 2^126, which __int128 holds.
    const int shift = A::format(v).fracLength - own.fracLength;
    return receiver == Kind::fixedFast && A::kind(v) == Kind::fixedFast && shift >= -62 && shift <= 62;
}

}  // namespace

template <class I>
void Fixpt::assignFixed(const FixptValue& v)
{
    // The receiver decides how many parts are written: a real one drops the source's imaginary
    // part, and a complex one gets 0 from a real source.
    for (int part = 0; part < (complex_ ? 2 : 1); ++part) {
        unsigned events = 0;
        const I s = exact::quantize(exact::load<I>(v, part), A::format(v).fracLength, fmt_, attrs_->rounding,
                                    attrs_->overflow, events);
        storePart(part, exact::toStored(s, fmt_), events);
    }
}

template <class I>
void Fixpt::accumulateFixed(const FixptValue& cur, const FixptValue& v, bool subtract)
{
    const int fa = fmt_.fracLength, fb = A::format(v).fracLength;
    // Both operands move to the finer grid, so the sum is exact and rounding happens once. With
    // fraction lengths 8 and 12, the current value is multiplied by 16 and the other stays as it
    // is.
    const int frac = std::max(fa, fb);
    for (int part = 0; part < (complex_ ? 2 : 1); ++part) {
        const I x = exact::scaleUp(exact::load<I>(cur, part), frac - fa);
        const I y = exact::scaleUp(exact::load<I>(v, part), frac - fb);
        unsigned events = 0;
        const I s = exact::quantize(subtract ? I(x - y) : I(x + y), frac, fmt_, attrs_->rounding, attrs_->overflow,
                                    events);
        storePart(part, exact::toStored(s, fmt_), events);
    }
}

template <class I>
void Fixpt::multiplyFixed(const FixptValue& cur, const FixptValue& v)
{
    const int frac = fmt_.fracLength + A::format(v).fracLength;
    // All four parts are loaded and both products formed before the first store, so writing the
    // real part cannot disturb the imaginary result.
    const I ar = exact::load<I>(cur, 0), ai = exact::load<I>(cur, 1);
    const I br = exact::load<I>(v, 0), bi = exact::load<I>(v, 1);
    const I products[2] = {I(ar * br - ai * bi), I(ar * bi + ai * br)};
    for (int part = 0; part < (complex_ ? 2 : 1); ++part) {
        unsigned events = 0;
        const I s = exact::quantize(products[part], frac, fmt_, attrs_->rounding, attrs_->overflow, events);
        storePart(part, exact::toStored(s, fmt_), events);
    }
}

void Fixpt::assignGeneral(const FixptValue& v)
{
    if (!writable()) return;
    if (!A::floating(v) && !detail::isFloating(kind_)) {
        // Assignment needs no alignment with the old value, so unlike accumulation it can use the
        // 128-bit kernel for a 64-bit receiver, and no shift limit is tested.
        if (A::kind(v) == Kind::fixedFast && fmt_.wordLength <= 64) assignFixed<__int128>(v);
        else assignFixed<BigInt>(v);
        return;
    }
    // At least one side is floating here. A fixed-point source keeps its exact value up to
    // writeExact, while a floating one takes the writeFloat path with its fixed modes.
    for (int part = 0; part < (complex_ ? 2 : 1); ++part) {
        ExactValue e;
        if (exactOf(v, part, e)) writeExact(part, e);
        else writeFloat(part, doubleOf(v, part));
    }
}

void Fixpt::accumulateGeneral(const FixptValue& v, bool subtract)
{
    if (!writable()) return;
    const FixptValue cur = value();
    if (!A::floating(v) && !detail::isFloating(kind_)) {
        if (fitsKernel(kind_, fmt_, v)) accumulateFixed<__int128>(cur, v, subtract);
        else accumulateFixed<BigInt>(cur, v, subtract);
        return;
    }
    // A floating receiver sets the precision of the arithmetic; a fixed-point receiver leaves it
    // to the operands, one of which must then be floating.
    const Kind k = detail::isFloating(kind_) ? kind_ : floatingKind(cur, v);
    for (int part = 0; part < (complex_ ? 2 : 1); ++part) {
        const double x = doubleOf(cur, part);
        const double y = doubleOf(v, part);
        writeFloat(part, roundTo(k, subtract ? x - y : x + y));
    }
}

Fixpt& Fixpt::operator*=(const FixptValue& v)
{
    if (!writable()) return *this;
    const FixptValue cur = value();
    if (!A::floating(v) && !detail::isFloating(kind_)) {
        // Operands of at most 63 bits: each product below 2^126, their sum below 2^127.
        if (kind_ == Kind::fixedFast && A::kind(v) == Kind::fixedFast) multiplyFixed<__int128>(cur, v);
        else multiplyFixed<BigInt>(cur, v);
        return *this;
    }
    const Kind k = detail::isFloating(kind_) ? kind_ : floatingKind(cur, v);
    // Each intermediate is rounded to the working kind, so results match arithmetic carried out
    // step by step in that precision rather than in double throughout.
    auto r = [k](double x) { return roundTo(k, x); };
    const double ar = doubleOf(cur, 0), ai = doubleOf(cur, 1);
    const double br = doubleOf(v, 0), bi = doubleOf(v, 1);
    writeFloat(0, r(r(ar * br) - r(ai * bi)));
    if (complex_) writeFloat(1, r(r(ar * bi) + r(ai * br)));
    return *this;
}

FixptValue Fixpt::multiplySlow(const Fixpt& q) const
{
    return value() * q.value();
}

void Fixpt::divide(const Fixpt& num, const Fixpt& den)
{
    divide(num.value(), den.value());
}

// Divides in floating point as soon as one operand or the receiver is floating, otherwise as an
// exact rational rounded once per part. The operand parts are read before anything is stored.
void Fixpt::divide(const FixptValue& num, const FixptValue& den)
{
    if (!writable()) return;
    const bool cd = A::complex(den);
    const int parts = complex_ ? 2 : 1;
    if (A::floating(num) || A::floating(den) || detail::isFloating(kind_)) {
        const Kind k = detail::isFloating(kind_) ? kind_ : floatingKind(num, den);
        auto r = [k](double x) { return roundTo(k, x); };
        const double a = doubleOf(num, 0), b = doubleOf(num, 1);
        const double c = doubleOf(den, 0), d = doubleOf(den, 1);
        double re = 0, im = 0;
        if (!cd) {
            // A zero divisor is not tested: the IEEE result is infinity or NaN, which writeFloat
            // turns into saturation or 0 for a fixed-point receiver.
            re = r(a / c);
            im = r(b / c);
        } else if (std::fabs(c) >= std::fabs(d)) {  // Smith's algorithm
            // Dividing by the larger part keeps the ratio at most 1 in magnitude and avoids
            // forming c*c + d*d, which could overflow. For (1 + 2i) / (4 + 2i) the ratio is 0.5
            // and denom 5, giving 0.4 + 0.3i.
            const double ratio = r(d / c);
            const double denom = r(c + r(d * ratio));
            re = r(r(a + r(b * ratio)) / denom);
            im = r(r(b - r(a * ratio)) / denom);
        } else {
            const double ratio = r(c / d);
            const double denom = r(d + r(c * ratio));
            re = r(r(r(a * ratio) + b) / denom);
            im = r(r(r(b * ratio) - a) / denom);
        }
        writeFloat(0, re);
        if (parts == 2) writeFloat(1, im);
        return;
    }
    // Both operands are fixed-point at this point, so exactOf succeeds and its result needs no
    // check.
    ExactValue a, b, c, d;
    exactOf(num, 0, a);
    exactOf(num, 1, b);
    exactOf(den, 0, c);
    exactOf(den, 1, d);
    // (a + bi) / (c + di) = ((ac + bd) + (bc - ad)i) / (c^2 + d^2), exactly;
    // a real divisor divides each part.
    const BigInt nre = cd ? BigInt(a.mant * c.mant + b.mant * d.mant) : a.mant;
    const BigInt nim = cd ? BigInt(b.mant * c.mant - a.mant * d.mant) : b.mant;
    const BigInt dd = cd ? BigInt(c.mant * c.mant + d.mant * d.mant) : c.mant;
    // Multiplying adds fraction lengths, and a complex divisor's parts share one, hence 2 *
    // c.fracLength. A real numerator has b as 0 with fraction length 0; its products vanish, so
    // a's length serves both parts. With a real divisor the imaginary numerator is b itself and
    // keeps its own length.
    const int numFrac = cd ? a.fracLength + c.fracLength : a.fracLength;
    const int imFrac = cd ? a.fracLength + c.fracLength : b.fracLength;
    const int denFrac = cd ? 2 * c.fracLength : c.fracLength;
    for (int part = 0; part < parts; ++part) {
        const numformat::Quantized q = numformat::quantizeQuotient(
            part == 0 ? nre : nim, part == 0 ? numFrac : imFrac, dd, denFrac, fmt_,
            static_cast<fxpModeRounding_tag>(attrs_->rounding), static_cast<fxpModeOverflow_tag>(attrs_->overflow));
        unsigned events = q.events();
        // quantizeQuotient saturates on a zero divisor even in wrap mode, so the event is counted
        // as a saturation here and its flag cleared, or storePart would receive it again under the
        // configured mode.
        if (dd == 0) {
            attrs_->ownLog.countSaturation();  // whatever the overflow mode
            events &= ~NF_EVENT_OVERFLOW;
        }
        storePart(part, numformat::fromBigInt(q.stored, fmt_), events);
    }
}

// Forms the product in p's product format and then adds or subtracts it. The product takes its
// attributes from p, so p and q are not interchangeable when their product formats differ.
Fixpt& Fixpt::accumulateProductGeneral(const Fixpt& p, const Fixpt& q, bool subtract)
{
    if (p.fastProduct_ && q.fastReal_ && p.selected() && q.selected()) {
        detail::Attributes* pa = p.attrs_.get();
        // Both words have at most 63 bits, so the raw product fits 128 bits; its fraction length
        // is the sum of the operands'.
        const __int128 m =
            FixptValue::productStored(pa, p.loadFast(), q.loadFast(), p.fmt_.fracLength + q.fmt_.fracLength);
        return accumulate(FixptValue::makeProduct(pa, m), subtract);
    }
    return accumulate(p.multiplySlow(q), subtract);
}

// Points the object at outside memory. An owned buffer is freed, and the new one is not owned, so
// the caller must keep it alive and release it.
void Fixpt::setValPtr(void* data)
{
    if (owns_) delete[] data_;
    owns_ = false;
    // Ownership no longer vouches for the spare container bits, so extended_ now rests on the word
    // filling its container, and the load kind and shortcut keys must follow.
    extended_ = !detail::isFloating(kind_) && fmt_.wordLength == 8 * static_cast<int>(partBytes_);
    loadKind_ = extended_ ? numformat::loadKindOf(static_cast<int>(partBytes_), fmt_.isSigned)
                          : numformat::LoadKind::reextend;
    refreshFastKeys();
    data_ = static_cast<unsigned char*>(data);
    // The count comes from the size first requested, so attaching a buffer after a null one
    // restores the full length. The new buffer must hold that many elements.
    count_ = data_ != nullptr ? requestedCount_ : 0;
    writeCount_ = readOnly_ ? 0 : count_;
}

}  // namespace VELDSPFixpt
