// The static check of generated C for value arithmetic through unsigned
// wrapping casts: hand-written units with and without such a sum or
// product, and the code the facade now emits for int32 values (clean)
// beside int32 indices over the same storage (C's wrapping form, found).
#include "fixture_bench.h"
#include "wrapped_value_arithmetic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixture::Bench;
using fixture::Gen;
using fixture::kPath;

namespace {

// A filter's loop as the emitter printed it before value sums took the
// binary-point form: the accumulator, read from the input, wraps.
const char* const kWrappingAccumulator = R"(
static inline int32_t cg_div_s32(int32_t a, int32_t b)
{
    if (b == -1) return (int32_t)(0u - (uint32_t)a);
    return a / b;
}
void f_output(f_ctx* ctx, const int* taskHits)
{
    int32_t accum = 0;
    int32_t k = 0;
    int32_t ioIdx = 0;
    for (k = 0; k < 2; k = (int32_t)((uint32_t)k + 1u)) {
        accum = ctx->u0[ioIdx];
        /* comment: (int32_t)((uint32_t)accum + 1u) */
        accum = (int32_t)((uint32_t)accum + (uint32_t)ctx->dw0[(int32_t)((uint32_t)k + (uint32_t)ioIdx)]);
        ctx->y0[ioIdx] = accum;
        ctx->y0[(int32_t)((uint32_t)ioIdx * 2u)] = (int32_t)((uint32_t)accum * (uint32_t)ctx->u0[k]);
        ioIdx = (int32_t)((uint32_t)ioIdx + 1u);
    }
}
)";

TEST(WrappedValueArithmetic, FindsAValueSumAndLeavesIndicesAndHelpersAlone)
{
    const std::vector<std::string> found = sweep::wrappedValueArithmetic(kWrappingAccumulator);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].rfind("(int32_t)((uint32_t)accum + (uint32_t)ctx->dw0[", 0), 0u) << found[0];
    EXPECT_EQ(found[1].rfind("(int32_t)((uint32_t)accum * (uint32_t)ctx->u0[k])", 0), 0u) << found[1];
}

TEST(WrappedValueArithmetic, ValuesFlowThroughLocalsOfTheirOwnFunction)
{
    const std::string unit = R"(
void g_output(g_ctx* ctx)
{
    int32_t x = 0;
    int32_t y = 0;
    x = ctx->u1[0];
    y = x;
    ctx->y0[0] = (int32_t)(0u - (uint32_t)y);
    ctx->y0[1] = (int32_t)cg_sat_s64((int64_t)y + (int64_t)x, (-INT64_C(2147483648)), INT64_C(2147483647));
}
void g_initialize(g_ctx* ctx)
{
    int32_t y = 0;
    y = (int32_t)((uint32_t)y - 1u);
}
)";
    const std::vector<std::string> found = sweep::wrappedValueArithmetic(unit);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], "(int32_t)(0u - (uint32_t)y)  in: ctx->y0[0] = (int32_t)(0u - (uint32_t)y)");
}

// int32 values summed, negated and multiplied through the facade's
// operators saturate without a wrapping form; the same storage read as
// indices keeps C's.
TEST(WrappedValueArithmetic, TheFacadesInt32ValueSumsAndProductsAreClean)
{
    auto generate = [](bool asIndices) {
        Bench b(asIndices ? "wvi" : "wvv", {{6, 2}}, {{6, 3}});
        return b.generate([&](Gen& g) {
            g.setNumOverflowMode(FXP_OVERFLOW_SATURATE);
            const Gen::NumRef x = g.getInputNumRef(0);
            const Gen::NumRef y = g.getOutputNumRef(0);
            if (asIndices) {
                const Gen::IdxRef i = x;
                g.append(y[0] = i[0] + i[1], kPath, 1);
                g.append(y[1] = -i[0], kPath, 2);
                g.append(y[2] = i[0] * i[1], kPath, 3);
            } else {
                g.append(y[0] = x[0] + x[1], kPath, 1);
                g.append(y[1] = -x[0], kPath, 2);
                g.append(y[2] = x[0] * x[1], kPath, 3);
            }
        });
    };
    EXPECT_EQ(sweep::wrappedValueArithmetic(generate(false)), std::vector<std::string>{});
    EXPECT_EQ(sweep::wrappedValueArithmetic(generate(true)).size(), 3u);
}

}  // namespace
