// The scoped guards put their value back on every way out, nested scopes included.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/scoped_value.h"

namespace glyphery {
namespace {

TEST(ScopedValue, NestedScopesAndExceptionsLeaveTheValueAsTheyFoundIt) {
    bool inside = false;
    int depth = 0;
    {
        const ScopedFlag outer(inside);
        const ScopedIncrement one(depth);
        EXPECT_TRUE(inside);
        {
            const ScopedFlag inner(inside);
            const ScopedIncrement two(depth);
            EXPECT_EQ(depth, 2);
        }
        EXPECT_TRUE(inside);  // the inner scope put back the outer one's value, not false
        EXPECT_EQ(depth, 1);
    }
    EXPECT_FALSE(inside);
    EXPECT_EQ(depth, 0);

    try {
        const ScopedFlag during(inside);
        const ScopedIncrement counted(depth);
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(inside);
    EXPECT_EQ(depth, 0);

    int value = 7;
    {
        const ScopedAssign<int> set(value, 3);
        EXPECT_EQ(value, 3);
    }
    EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace glyphery
