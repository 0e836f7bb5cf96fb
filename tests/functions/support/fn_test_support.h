// Calling host-callable functions from tests: arguments written as array
// literals, results as owned arrays, errors as their identifiers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcall/call_driver.h"
#include "libyx/literal.h"

namespace fntest {

using hostcall::ArrayPtr;

inline ArrayPtr lit(const std::string& text) { return ArrayPtr(yx::parseLiteral(text)); }

inline std::vector<ArrayPtr> callArrays(const std::string& fn, int nlhs, const std::vector<const yxArray_tag*>& args) {
    return hostcall::callFunction(fn, nlhs, args);
}

inline std::vector<ArrayPtr> call(const std::string& fn, int nlhs, const std::vector<std::string>& literals) {
    std::vector<ArrayPtr> owned;
    std::vector<const yxArray_tag*> args;
    for (const auto& l : literals) {
        owned.push_back(lit(l));
        args.push_back(owned.back().get());
    }
    return callArrays(fn, nlhs, args);
}

// The first result of a call with one result asked for.
inline ArrayPtr call1(const std::string& fn, const std::vector<std::string>& literals) {
    auto r = call(fn, 1, literals);
    return std::move(r.at(0));
}

// The identifier of the error a call raises, or "" when it succeeds.
inline std::string errorId(const std::string& fn, int nlhs, const std::vector<std::string>& literals) {
    try {
        call(fn, nlhs, literals);
    } catch (const zab::CallError& e) {
        return e.id();
    }
    return "";
}

// The "identifier: text" of the error a call raises, or "" when it succeeds.
inline std::string errorMessage(const std::string& fn, int nlhs, const std::vector<std::string>& literals) {
    try {
        call(fn, nlhs, literals);
    } catch (const zab::CallError& e) {
        return e.id() + ": " + e.text();
    }
    return "";
}

inline std::string errorIdArrays(const std::string& fn, int nlhs, const std::vector<const yxArray_tag*>& args) {
    try {
        callArrays(fn, nlhs, args);
    } catch (const zab::CallError& e) {
        return e.id();
    }
    return "";
}

// Every element as a double, in storage order.
inline std::vector<double> values(const yxArray_tag* a) {
    std::vector<double> v;
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) v.push_back(yxGetRealElementAsDouble(a, i));
    return v;
}

inline std::vector<double> values(const std::string& literal) { return values(lit(literal).get()); }

// Class, shape and values of a result against a literal of the expectation.
inline void expectSameArray(const yxArray_tag* actual, const std::string& expected) {
    ASSERT_NE(actual, nullptr);
    const ArrayPtr e = lit(expected);
    EXPECT_EQ(yxGetClassId(actual), yxGetClassId(e.get())) << expected;
    EXPECT_EQ(yxIsComplex(actual), yxIsComplex(e.get())) << expected;
    EXPECT_EQ(yxGetM(actual), yxGetM(e.get())) << expected;
    EXPECT_EQ(yxGetN(actual), yxGetN(e.get())) << expected;
    EXPECT_EQ(values(actual), values(e.get())) << expected;
}

}  // namespace fntest
