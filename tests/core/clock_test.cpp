/*
 * Checks that the millisecond clock advances over a real sleep and that the calendar is plausible.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

TEST(Clock, MillisecondsAdvanceAcrossASleep)
{
    uint32_t before = plat::getTimeMs();
    plat::sleepMs(20);
    uint32_t elapsed = plat::getTimeMs() - before;
    // One millisecond of slack allows for readings cut to whole milliseconds.
    EXPECT_GE(elapsed, 19u);
    EXPECT_GT(plat::getCalendarSeconds(), 1700000000);
}
