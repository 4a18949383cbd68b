// The allocator settings are made in every glibc build: a missed preprocessor
// test once left them out without a sound, and every picture browsed then
// stayed resident.

#include "app/Allocator.h"

#include <cstddef>
#include <gtest/gtest.h>

TEST(Allocator, SettingsAreMadeWithGlibc) {
#if defined(__GLIBC__)
    EXPECT_TRUE(korvane::app::tunesAllocator());
#else
    GTEST_SKIP() << "no allocator settings known for this C library";
#endif
}
