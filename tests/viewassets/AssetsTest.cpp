#include <gtest/gtest.h>
// Replaced by the display-side asset access tests.
TEST(ViewAssetsPlaceholder, Builds) { SUCCEED(); }
