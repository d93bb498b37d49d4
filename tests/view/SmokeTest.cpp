/*
 * Checks that the core library links by converting "12x" to its leading number, 12.
 */
#include <gtest/gtest.h>
#include "kit/core/Conversions.h"
TEST(Smoke, Builds) { EXPECT_EQ(core::toInt(core::Value("12x")), 12); }
