// Primitive polynomials over GF(2) of degrees 3 to 16, as the dialog's
// vector [1 p1 ... pL] (highest power first): x^L + p1 x^(L-1) + ... + pL.
// Taken from published tables of primitive trinomials and pentanomials.
#pragma once

#include <vector>

struct PrimitivePolynomial {
    int degree;
    std::vector<int> exponents;  // the nonzero terms, x^0 included

    // The dialog vector: element i is the coefficient of x^(degree - i).
    std::vector<int> dialogVector() const {
        std::vector<int> v(static_cast<std::size_t>(degree) + 1, 0);
        for (int e : exponents) v[static_cast<std::size_t>(degree - e)] = 1;
        return v;
    }
};

inline const std::vector<PrimitivePolynomial>& primitivePolynomials() {
    static const std::vector<PrimitivePolynomial> table = {
        {3, {3, 1, 0}},          {4, {4, 1, 0}},         {5, {5, 2, 0}},          {6, {6, 1, 0}},
        {7, {7, 1, 0}},          {8, {8, 4, 3, 2, 0}},   {9, {9, 4, 0}},          {10, {10, 3, 0}},
        {11, {11, 2, 0}},        {12, {12, 6, 4, 1, 0}}, {13, {13, 4, 3, 1, 0}},  {14, {14, 10, 6, 1, 0}},
        {15, {15, 1, 0}},        {16, {16, 12, 3, 1, 0}},
    };
    return table;
}
