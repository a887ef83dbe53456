#include "Headless.h"
#include <gtest/gtest.h>
TEST(Placeholder, Builds) { EXPECT_EQ(timeText(123), "12.3"); }
