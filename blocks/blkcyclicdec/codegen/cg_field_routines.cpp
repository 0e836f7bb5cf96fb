// CGBerlekamp: the field arithmetic of the generated decoder, expanded in
// place on the block's tables "table1" (antilog) and "table2" (log).
#include "codegen/CGBerlekamp.h"

#include "workvectors/work_vector_layout.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcyclicdec";

}  // namespace

// Multiplies by adding logarithms. table2[v - 1] is the log of v and table1[k - 1] is alpha^k, so
// both tables leave out zero, and a zero operand has to be caught before any lookup. The product
// is returned as a generated variable that is filled by the statements emitted here.
CGBerlekamp::IdxVal CGBerlekamp::gf_mul(IdxVal a, IdxVal b)
{
    const char* p = kPath;
    append(" start of gf_mul: gf_mul multiplies the scalars  a * b", p, __LINE__);
    IdxRef z = localIdxVar(sint32T(), "z");
    IdxRef table1 = param(kRtpAntilog);
    IdxRef table2 = param(kRtpLog);
    IdxRef temp = localIdxVar(sint32T(), "temp");
    beginIf((a == int32Const(0)) || (b == int32Const(0)), p, __LINE__);
    append(z = 0, p, __LINE__);
    beginElse(p, __LINE__);
    append(temp = (table2[a - int32Const(1)] + table2[b - int32Const(1)]) % int32Const(fieldOrder), p, __LINE__);
    // The antilog table begins at alpha^1, so a reduced exponent of 0 is replaced by the
    // equivalent fieldOrder. With fieldOrder = 7, logs 2 and 5 add up to 7, which reduces to 0,
    // becomes 7 and reads table1[6] = 1. Without this step the index would be -1.
    beginIf(temp == int32Const(0), p, __LINE__);
    append(temp = int32Const(fieldOrder), p, __LINE__);
    endIf(p, __LINE__);
    append(z = table1[temp - int32Const(1)], p, __LINE__);
    endIf(p, __LINE__);
    append("end of gf_mul()", p, __LINE__);
    return z;
}

// Multiplies x by the inverse of b. The divisor must be nonzero, because b - 1 is used as an index
// without a test; x may be zero and then yields zero through gf_mul.
CGBerlekamp::IdxVal CGBerlekamp::gf_div(IdxVal x, IdxVal b)
{
    const char* p = kPath;
    append(" start of gf_div():gf_div divides the scalars x/b", p, __LINE__);
    IdxRef z = localIdxVar(sint32T(), "z");
    IdxRef table1 = param(kRtpAntilog);
    IdxRef table2 = param(kRtpLog);
    IdxRef inv = localIdxVar(sint32T(), "inv");
    // The inverse of alpha^k is alpha^(fieldOrder - k). With fieldOrder = 7 and a log of 2 this
    // reads table1[4] = alpha^5, and for b = 1, with log 0, it reads table1[6] = 1. Logs must
    // therefore lie in 0 to fieldOrder - 1.
    append(inv = table1[(int32Const(fieldOrder) - table2[b - int32Const(1)]) - int32Const(1)], p, __LINE__);
    {
        IdxVal product = gf_mul(inv, x);
        append(z = product, p, __LINE__);
    }
    append(" end of gf_div()", p, __LINE__);
    return z;
}

// Raises x to a power of either sign by multiplying its logarithm. A zero base is allowed for
// exponents of zero or more only, since a negative exponent first inverts the base.
CGBerlekamp::IdxVal CGBerlekamp::gf_pow(IdxVal x, IdxVal y)
{
    const char* p = kPath;
    append(" start of gf_pow():gf_pow raises x^yd ", p, __LINE__);
    IdxRef z = localIdxVar(sint32T(), "z");
    IdxRef table1 = param(kRtpAntilog);
    IdxRef table2 = param(kRtpLog);
    // A separate variable is used because the sign may be flipped below; the caller's exponent,
    // often a loop index, must not change.
    IdxRef yd = localIdxVar(sint32T(), "yd", y, p, __LINE__);
    append(z = x, p, __LINE__);
    beginIf(yd < int32Const(0), p, __LINE__);
    {
        IdxVal inverse = gf_div(int32Const(1), x);
        append(z = inverse, p, __LINE__);
    }
    // With the base inverted and the exponent made positive, the remainder taken below cannot be
    // negative, which a table index could not tolerate.
    append(yd = -yd, p, __LINE__);
    endIf(p, __LINE__);
    beginIf(z == int32Const(0), p, __LINE__);
    beginIf(yd == int32Const(0), p, __LINE__);
    // Zero to the power zero counts as 1. gf_roots relies on this when it tries the candidate 0:
    // the constant term is then kept and the sum equals that term.
    append(z = 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(z = 0, p, __LINE__);
    endIf(p, __LINE__);
    beginElse(p, __LINE__);
    IdxRef temp = localIdxVar(sint32T(), "temp");
    // For a log of 3, an exponent of 5 and fieldOrder = 7, 15 reduces to 1 and table1[0] = alpha
    // is read. The product is formed before the reduction, so it has to fit the 32-bit variable.
    append(temp = (table2[z - int32Const(1)] * yd) % int32Const(fieldOrder), p, __LINE__);
    beginIf(temp == int32Const(0), p, __LINE__);
    append(temp = int32Const(fieldOrder), p, __LINE__);
    endIf(p, __LINE__);
    append(z = table1[temp - int32Const(1)], p, __LINE__);
    endIf(p, __LINE__);
    append(" end of gf_pow() ", p, __LINE__);
    return z;
}

// Multiplies two polynomials, with the field product written out in the inner loop. retValue must
// be a different vector from A and B, because it is cleared first and then added to while both are
// still being read. Entries beyond lenA + lenB - 1 are left as they were.
void CGBerlekamp::gf_conv(IdxRef retValue, IdxRef A, IdxRef B, IdxVal lenA, IdxVal lenB)
{
    const char* p = kPath;
    append(" start of gf_conv():gf_conv convolves A with B and stores the result in retValue ", p, __LINE__);
    IdxRef table1 = param(kRtpAntilog);
    IdxRef table2 = param(kRtpLog);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef k = localIdxVar(sint32T(), "k");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef retValueWidth = localIdxVar(sint32T(), "retValueWidth");
    append(retValueWidth = (lenA + lenB) - int32Const(1), p, __LINE__);
    beginCFor(i = 0, i < retValueWidth, ++i, p, __LINE__);
    append(retValue[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    IdxRef temp = localIdxVar(sint32T(), "temp");
    beginCFor(k = 0, k < lenA, ++k, p, __LINE__);
    beginCFor(j = 0, j < lenB, ++j, p, __LINE__);
    beginIf((A[k] == int32Const(0)) || (B[j] == int32Const(0)), p, __LINE__);
    append(temp = 0, p, __LINE__);
    beginElse(p, __LINE__);
    append(temp = (table2[A[k] - int32Const(1)] + table2[B[j] - int32Const(1)]) % int32Const(fieldOrder), p,
           __LINE__);
    beginIf(temp == int32Const(0), p, __LINE__);
    append(temp = int32Const(fieldOrder), p, __LINE__);
    endIf(p, __LINE__);
    append(temp = table1[temp - int32Const(1)], p, __LINE__);
    endIf(p, __LINE__);
    append(retValue[k + j] = temp ^ retValue[k + j], p, __LINE__);
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);
    append(" end of gf_conv() ", p, __LINE__);
}

// Divides A, in ascending powers, by d0 + d1 z and leaves the quotient in A. Dividing 1 + 5z +
// 4z^2 by 1 + z gives the coefficient 1, turns A[1] into 5 ^ 1 = 4, then gives the coefficient 4
// and a remainder of 0, so A becomes 1 + 4z. d0 must be nonzero.
void CGBerlekamp::gf_deconv(IdxRef A, IdxVal d0, IdxVal d1, IdxRef Q, IdxVal len)
{
    const char* p = kPath;
    append(" start of gf_deconv --- deconvolves A from B ", p, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef frontA = localIdxVar(sint32T(), "frontA", 0, p, __LINE__);
    IdxRef z1 = localIdxVar(sint32T(), "z1");
    IdxRef coeff = localIdxVar(sint32T(), "coeff");
    beginCFor(i = 0, i < len, ++i, p, __LINE__);
    append(Q[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < len - int32Const(1), ++i, p, __LINE__);
    {
        IdxVal quotient = gf_div(A[frontA], d0);
        append(coeff = quotient, p, __LINE__);
    }
    // Q works as a shift register: older coefficients move one place left and the new one enters
    // at the end. After len - 1 passes Q[0] is still 0 and the quotient starts at Q[1], hence the
    // offset in the final copy.
    beginCFor(j = 1, j < len, ++j, p, __LINE__);
    append(Q[j - int32Const(1)] = Q[j], p, __LINE__);
    endCFor(p, __LINE__);
    append(Q[len - int32Const(1)] = coeff, p, __LINE__);
    {
        IdxVal product = gf_mul(coeff, d0);
        append(z1 = product, p, __LINE__);
    }
    append(A[frontA] = A[frontA] ^ z1, p, __LINE__);
    {
        IdxVal product = gf_mul(coeff, d1);
        append(z1 = product, p, __LINE__);
    }
    append(A[frontA + int32Const(1)] = A[frontA + int32Const(1)] ^ z1, p, __LINE__);
    append(frontA = frontA + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < len - int32Const(1), ++i, p, __LINE__);
    append(A[i] = Q[i + int32Const(1)], p, __LINE__);
    endCFor(p, __LINE__);
    append(" end of gf_deconv ", p, __LINE__);
}

// Tries field elements in ascending order and divides out each root found, so later tests work on
// a shorter polynomial. X is in ascending powers, needs a nonzero constant term and is not
// changed, since the work is done on tmp. For 1 + 5z + 4z^2 the root 1 is found first, leaving 1 +
// 4z, and roots finally holds 1 and 4, the inverses of the roots.
CGBerlekamp::IdxVal CGBerlekamp::gf_roots(IdxRef roots, IdxRef X, IdxRef d, IdxRef tmp, IdxRef tmpQuotient,
                                          IdxVal width)
{
    const char* p = kPath;
    append(" start of gf_roots() ", p, __LINE__);
    append("This function takes in vector X, computes the roots and stores them in roots", p, __LINE__);
    append("it returns the number of roots", p, __LINE__);
    IdxRef retValue = localIdxVar(sint32T(), "retValue");
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef isRoot = localIdxVar(sint32T(), "isRoot", 0, p, __LINE__);
    IdxRef mpow = localIdxVar(sint32T(), "mpow", 0, p, __LINE__);
    IdxRef q = localIdxVar(sint32T(), "q", 0, p, __LINE__);
    IdxRef currWidth = localIdxVar(sint32T(), "currWidth", width, p, __LINE__);
    IdxRef numRoot = localIdxVar(sint32T(), "numRoot", 0, p, __LINE__);
    IdxRef factor0 = localIdxVar(sint32T(), "factor0");
    IdxRef factor1 = localIdxVar(sint32T(), "factor1");
    IdxRef z1 = localIdxVar(sint32T(), "z1");
    IdxRef x = localIdxVar(sint32T(), "x");

    beginCFor(i = 0, i < currWidth, ++i, p, __LINE__);
    append(tmp[i] = X[i], p, __LINE__);
    endCFor(p, __LINE__);
    append(i = 0, p, __LINE__);
    beginWhile(i < int32Const(fieldSize), p, __LINE__);
    append(isRoot = 0, p, __LINE__);
    beginCFor(q = 0, q < currWidth, ++q, p, __LINE__);
    append(d[q] = i, p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(mpow = 0, mpow < currWidth, ++mpow, p, __LINE__);
    {
        // d[mpow] becomes the candidate to the power mpow, so the XOR of the products with tmp
        // below is the polynomial's value at the candidate. Zero coefficients at the top of X do
        // no harm.
        IdxVal power = gf_pow(d[mpow], mpow);
        append(d[mpow] = power, p, __LINE__);
    }
    endCFor(p, __LINE__);
    beginCFor(q = 0, q < currWidth, ++q, p, __LINE__);
    {
        IdxVal term = gf_mul(d[q], tmp[q]);
        append(z1 = term, p, __LINE__);
    }
    append(isRoot = isRoot ^ z1, p, __LINE__);
    endCFor(p, __LINE__);
    // A polynomial of degree 0 has no root: with the block's tables its
    // constant is never 0, and with a wrong table (a caller's) the search
    // still ends, with at most width - 1 roots.
    beginIf(isRoot == int32Const(0) && currWidth > int32Const(1), p, __LINE__);
    append(roots[numRoot] = i, p, __LINE__);
    append(numRoot = numRoot + int32Const(1), p, __LINE__);
    append(factor0 = 1, p, __LINE__);
    // The root r corresponds to the factor 1 + z / r, so after the two inversions factor0 is 1 and
    // factor1 is 1 / r. The inversion of factor1 needs r to be nonzero.
    append(factor1 = i, p, __LINE__);
    append(x = 1, p, __LINE__);
    {
        IdxVal inverse = gf_div(x, factor0);
        append(factor0 = inverse, p, __LINE__);
    }
    {
        IdxVal inverse = gf_div(x, factor1);
        append(factor1 = inverse, p, __LINE__);
    }
    gf_deconv(tmp, factor0, factor1, tmpQuotient, currWidth);
    append(currWidth = currWidth - int32Const(1), p, __LINE__);
    // This cancels the increment below, so the same element is tried again on the quotient and a
    // repeated root is counted as often as it occurs.
    append(i = i - int32Const(1), p, __LINE__);
    endIf(p, __LINE__);
    append(i = i + int32Const(1), p, __LINE__);
    endWhile(p, __LINE__);

    append(x = 1, p, __LINE__);
    beginCFor(q = 0, q < numRoot, ++q, p, __LINE__);
    {
        // The roots are replaced by their inverses, which are the error locators that
        // correctErrors expects. This has to wait until the search is over, because it reuses the
        // same entries.
        IdxVal inverse = gf_div(x, roots[q]);
        append(roots[q] = inverse, p, __LINE__);
    }
    endCFor(p, __LINE__);
    append(retValue = numRoot, p, __LINE__);
    append(" end of gf_roots()", p, __LINE__);
    return retValue;
}
