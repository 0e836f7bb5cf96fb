// The four section forms on integers, step for step as the section
// objects' kernels run them (see sos_fixpt_caches.h): each assignment and
// each accumulation a quantisation to its receiver's format, each product
// one to the left operand's product format. A plan holds the steps' shifts
// and ranges, worked out once; section() runs one section of one sample.
#pragma once

#include <cstdint>

#include "diffeq/int_quantizer.h"
#include "sos_int_frame.h"

namespace diffeq::sosint {

using intq::add;
using intq::multiply;
using intq::quantize;
using intq::subtract;
using std::int64_t;

// The scale-value steps every form shares: sectionIn <- g[0] x at the
// start of a sample, sectionIn <- g[i+1] sectionOut after each section, the
// output <- g[M] sectionOut (or g[0] x without sections).
struct ScalePlan {
    // Both products land in prodG, so the two conversions below serve x and a section's output
    // alike. Inside section() the scale step uses gOut and then inFromProdG.
    intq::Quant gx, gOut, inFromProdG, outFromProdG;
    void make(const SosFormats& f, intq::Planner& p) {
        gx = p.product(f.g, f.in, f.prodG);
        gOut = p.product(f.g, f.so, f.prodG);
        inFromProdG = p.convert(f.prodG, f.si);
        outFromProdG = p.convert(f.prodG, f.out);
    }
};

// Direct form I: the numerator sum over the input and z is finished first, then the feedback over
// p is taken off it. Inputs and outputs are delayed separately, in their own formats f.z and f.p.
struct Df1Plan : ScalePlan {
    intq::Quant bIn, bZ, aP, naFromProdB, daFromNa, soFromDa, zFromSi, pFromSo;
    intq::Sum naPlusProdB, daPlusProdA;
    void make(const SosFormats& f, intq::Planner& p) {
        // This make() hides the base one and nothing is virtual, so the base call has to stay:
        // without it gOut and inFromProdG, which section() uses, are never worked out.
        ScalePlan::make(f, p);
        bIn = p.product(f.b, f.si, f.prodB);
        bZ = p.product(f.b, f.z, f.prodB);
        aP = p.product(f.a, f.p, f.prodA);
        naFromProdB = p.convert(f.prodB, f.na);
        naPlusProdB = p.sum(f.na, f.prodB);
        daFromNa = p.convert(f.na, f.da);
        daPlusProdA = p.sum(f.da, f.prodA);
        soFromDa = p.convert(f.da, f.so);
        zFromSi = p.convert(f.si, f.z);
        pFromSo = p.convert(f.so, f.p);
    }
    // z, p: the section's zero and pole states.
    template <bool S>
    void section(const int64_t* b, const int64_t* a, int64_t g, int64_t* z, int64_t* p, int64_t& in,
                 int64_t& out) const {
        // The first product is assigned to the accumulator, not added to zero, so it takes a
        // conversion plan; the later terms take the sum plan.
        int64_t num = quantize<S>(multiply<S>(b[0], in, bIn), naFromProdB);
        num = add<S>(num, multiply<S>(b[1], z[0], bZ), naPlusProdB);
        num = add<S>(num, multiply<S>(b[2], z[1], bZ), naPlusProdB);
        int64_t den = quantize<S>(num, daFromNa);
        // a holds just the two feedback coefficients, with a leading 1 implied: a[0] goes with the
        // previous output and a[1] with the one before it.
        den = subtract<S>(den, multiply<S>(a[0], p[0], aP), daPlusProdA);
        den = subtract<S>(den, multiply<S>(a[1], p[1], aP), daPlusProdA);
        out = quantize<S>(den, soFromDa);
        // The older state moves first; the other way round, both would end up holding the new
        // sample. The input is stored before the last step overwrites it with the next section's
        // input.
        z[1] = z[0];
        z[0] = quantize<S>(in, zFromSi);
        p[1] = p[0];
        // The state is taken from the rounded output, not from den, so feedback sees the value the
        // section gave out.
        p[0] = quantize<S>(out, pFromSo);
        in = quantize<S>(multiply<S>(g, out, gOut), inFromProdG);
    }
};

struct Df1tPlan : ScalePlan {
    intq::Quant daFromSi, mFromDa, bW, aW, naFromProdB, soFromNa, naFromZ, zFromNa, daFromP, pFromDa, daFromProdA;
    intq::Sum daMinusP, naPlusZ, naPlusProdB, daPlusProdA;
    void make(const SosFormats& f, intq::Planner& p) {
        ScalePlan::make(f, p);
        daFromSi = p.convert(f.si, f.da);
        daMinusP = p.sum(f.da, f.p);
        mFromDa = p.convert(f.da, f.m);
        bW = p.product(f.b, f.m, f.prodB);
        aW = p.product(f.a, f.m, f.prodA);
        naFromProdB = p.convert(f.prodB, f.na);
        naPlusZ = p.sum(f.na, f.z);
        soFromNa = p.convert(f.na, f.so);
        naFromZ = p.convert(f.z, f.na);
        naPlusProdB = p.sum(f.na, f.prodB);
        zFromNa = p.convert(f.na, f.z);
        daFromP = p.convert(f.p, f.da);
        daPlusProdA = p.sum(f.da, f.prodA);
        pFromDa = p.convert(f.da, f.p);
        daFromProdA = p.convert(f.prodA, f.da);
    }
    template <bool S>
    void section(const int64_t* b, const int64_t* a, int64_t g, int64_t* z, int64_t* p, int64_t& in,
                 int64_t& out) const {
        int64_t den = quantize<S>(in, daFromSi);
        // p[0] already holds the whole feedback sum for this sample, stored with a plus sign, so
        // it is subtracted here once.
        den = subtract<S>(den, p[0], daMinusP);
        const int64_t w = quantize<S>(den, mFromDa);
        int64_t num = quantize<S>(multiply<S>(b[0], w, bW), naFromProdB);
        num = add<S>(num, z[0], naPlusZ);
        out = quantize<S>(num, soFromNa);
        in = quantize<S>(multiply<S>(g, out, gOut), inFromProdG);
        // z[0] is built from the old z[1], so it must be updated before z[1] is replaced. The
        // input was free to be overwritten above, as w now carries it.
        num = quantize<S>(z[1], naFromZ);
        num = add<S>(num, multiply<S>(b[1], w, bW), naPlusProdB);
        z[0] = quantize<S>(num, zFromNa);
        num = quantize<S>(multiply<S>(b[2], w, bW), naFromProdB);
        z[1] = quantize<S>(num, zFromNa);
        den = quantize<S>(p[1], daFromP);
        // Added, because the minus comes with the next sample. With b = {1, 0, 0}, a = {-0.5, 0}
        // and no rounding, input 1, 0 gives w = 1 and p[0] = -0.5, then w = 0 - (-0.5) = 0.5.
        den = add<S>(den, multiply<S>(a[0], w, aW), daPlusProdA);
        p[0] = quantize<S>(den, pFromDa);
        den = quantize<S>(multiply<S>(a[1], w, aW), daFromProdA);
        p[1] = quantize<S>(den, pFromDa);
    }
};

// Direct form II: one delay line of past t values serves both the feedback and the numerator sum.
struct Df2Plan : ScalePlan {
    intq::Quant daFromSi, aZ, tFromDa, bT, bZ, naFromProdB, soFromNa, zFromT;
    intq::Sum daPlusProdA, naPlusProdB;
    void make(const SosFormats& f, intq::Planner& p) {
        ScalePlan::make(f, p);
        daFromSi = p.convert(f.si, f.da);
        aZ = p.product(f.a, f.z, f.prodA);
        daPlusProdA = p.sum(f.da, f.prodA);
        tFromDa = p.convert(f.da, f.t);
        // The current t is multiplied in format f.t but its delayed copies in f.z, hence two
        // product plans for b.
        bT = p.product(f.b, f.t, f.prodB);
        bZ = p.product(f.b, f.z, f.prodB);
        naFromProdB = p.convert(f.prodB, f.na);
        naPlusProdB = p.sum(f.na, f.prodB);
        soFromNa = p.convert(f.na, f.so);
        zFromT = p.convert(f.t, f.z);
    }
    // s: the section's two states; the second state argument is unused.
    template <bool S>
    void section(const int64_t* b, const int64_t* a, int64_t g, int64_t* s, int64_t*, int64_t& in, int64_t& out) const {
        int64_t den = quantize<S>(in, daFromSi);
        den = subtract<S>(den, multiply<S>(a[0], s[0], aZ), daPlusProdA);
        den = subtract<S>(den, multiply<S>(a[1], s[1], aZ), daPlusProdA);
        const int64_t t = quantize<S>(den, tFromDa);
        int64_t num = quantize<S>(multiply<S>(b[0], t, bT), naFromProdB);
        // s[0] is still the previous t. With b = {1, 2, 0}, a = {-0.5, 0} and no rounding, input
        // 1, 0 gives t = 1, then t = 0.5 and an output of 0.5 + 2 * 1 = 2.5.
        num = add<S>(num, multiply<S>(b[1], s[0], bZ), naPlusProdB);
        num = add<S>(num, multiply<S>(b[2], s[1], bZ), naPlusProdB);
        out = quantize<S>(num, soFromNa);
        in = quantize<S>(multiply<S>(g, out, gOut), inFromProdG);
        // The shift waits until both sums have read the old states, and moves the older one first.
        s[1] = s[0];
        s[0] = quantize<S>(t, zFromT);
    }
};

// Direct form II transposed: two states hold partial sums that mix numerator and feedback terms,
// so the output needs just s[0] and one product.
struct Df2tPlan : ScalePlan {
    intq::Quant naFromZ, bIn, aOut, soFromNa, daFromNa, zFromDa, naFromProdB, zFromNa;
    intq::Sum naPlusProdB, daPlusProdA, naPlusProdA;
    void make(const SosFormats& f, intq::Planner& p) {
        ScalePlan::make(f, p);
        naFromZ = p.convert(f.z, f.na);
        bIn = p.product(f.b, f.si, f.prodB);
        naPlusProdB = p.sum(f.na, f.prodB);
        soFromNa = p.convert(f.na, f.so);
        daFromNa = p.convert(f.na, f.da);
        aOut = p.product(f.a, f.so, f.prodA);
        daPlusProdA = p.sum(f.da, f.prodA);
        zFromDa = p.convert(f.da, f.z);
        naFromProdB = p.convert(f.prodB, f.na);
        naPlusProdA = p.sum(f.na, f.prodA);
        zFromNa = p.convert(f.na, f.z);
    }
    template <bool S>
    void section(const int64_t* b, const int64_t* a, int64_t g, int64_t* s, int64_t*, int64_t& in, int64_t& out) const {
        int64_t num = quantize<S>(s[0], naFromZ);
        num = add<S>(num, multiply<S>(b[0], in, bIn), naPlusProdB);
        out = quantize<S>(num, soFromNa);
        // Reads s[1] from the previous sample, so this update of s[0] has to come before s[1] is
        // replaced.
        num = quantize<S>(s[1], naFromZ);
        num = add<S>(num, multiply<S>(b[1], in, bIn), naPlusProdB);
        int64_t den = quantize<S>(num, daFromNa);
        // Feedback uses the output already rounded to f.so, so out must be set before either state
        // is updated.
        den = subtract<S>(den, multiply<S>(a[0], out, aOut), daPlusProdA);
        s[0] = quantize<S>(den, zFromDa);
        num = quantize<S>(multiply<S>(b[2], in, bIn), naFromProdB);
        // Unlike s[0], this state subtracts its feedback in the numerator accumulator and never
        // passes through f.da; sending it that way could round differently.
        num = subtract<S>(num, multiply<S>(a[1], out, aOut), naPlusProdA);
        // With b = {1, 2, 3}, a = {-0.5, 0.25}, zero states and no rounding, input 1 gives out =
        // 1, s[0] = 2 + 0.5 = 2.5 and s[1] = 3 - 0.25 = 2.75. The input is replaced after this,
        // since all three b products read it.
        s[1] = quantize<S>(num, zFromNa);
        in = quantize<S>(multiply<S>(g, out, gOut), inFromProdG);
    }
};

}  // namespace diffeq::sosint
