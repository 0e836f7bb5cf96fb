// The cascade of second-order sections as the tests compute it: scale value
// g[0], section 0, g[1], ..., section M-1, g[M], each section a direct-form
// filter (through IT++, or with coefficients that change at a sample).
#pragma once

#include <vector>

#include "reference_filters.h"

struct Section {
    Cx b0, b1, b2, a1, a2;
};

CxVec cascade(const std::vector<Section>& sections, const CxVec& g, const CxVec& x);
// The sections and scale values change to `after` from sample `change` on.
CxVec cascadeChanging(const std::vector<Section>& before, const CxVec& gBefore, const std::vector<Section>& after,
                      const CxVec& gAfter, std::size_t change, const CxVec& x);
// The 5 x M matrix literal, one column per section.
std::string sosLiteral(const std::vector<Section>& sections);
