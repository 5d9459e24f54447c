#pragma once
#include <cstdint>

namespace plat
{
// Milliseconds since an arbitrary start; wraps around after about 49.7 days,
// so callers take differences as unsigned 32-bit values.
uint32_t getTimeMs();
// Calendar time in whole seconds since the Unix epoch.
int64_t getCalendarSeconds();
// Sleeps the calling thread; 0 just yields.
void sleepMs(uint32_t ms);
} // namespace plat
