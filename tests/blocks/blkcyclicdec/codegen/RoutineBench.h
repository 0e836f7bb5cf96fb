// One routine of the decoder's generator expanded alone into a test
// function, compiled and run on the tables of a field: the generator with
// its routines exposed, and a bench whose storage the test describes.
#pragma once

#include <functional>
#include <utility>

#include "codegen/CGBerlekamp.h"
#include "fixture_bench.h"

class RoutineGen : public CGBerlekamp {
public:
    using Body = std::function<void(RoutineGen&)>;
    // Only m shapes the field routines; the code settings are placeholders.
    RoutineGen(void* context, int32_t m, Body body)
        : CGBerlekamp(context, 3, 1, m, 1, 1, 0, 0, false, false, 3, 1, false), body_(std::move(body))
    {
    }
    void generateOutputFcn() override { body_(*this); }

    using CGBerlekamp::gf_conv;
    using CGBerlekamp::gf_deconv;
    using CGBerlekamp::gf_div;
    using CGBerlekamp::gf_mul;
    using CGBerlekamp::gf_pow;
    using CGBerlekamp::gf_roots;
    using CGBerlekamp::int32Const;

private:
    Body body_;
};

inline constexpr const char* kTestPath = "tests/blocks/blkcyclicdec/codegen";
