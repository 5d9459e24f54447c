/*
 * Reads two clocks: the steady one for intervals, which calendar changes cannot move, and the
 * system one for dates.
 */
#include "platform/os/clock.h"

#include <chrono>
#include <thread>

namespace plat
{
uint32_t getTimeMs()
{
    using namespace std::chrono;
    // Unsigned differences survive the wrap: 5 - 4294967290 gives 11.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t getCalendarSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void sleepMs(uint32_t ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace plat
