/*
 * Forwards clock, sleep and shell requests to the platform layer. The millisecond clock and the
 * sleep first look for an installed replacement function, which setTimeSource and setSleepHandler
 * swap in.
 */
#include "engine/core/os_services.h"

#include "platform/os/clock.h"
#include "platform/os/shell.h"

namespace
{
// Heap-held so that no destructor runs at exit while a thread may still
// read the clock.
std::function<unsigned()>& timeSource()
{
    static auto* source = new std::function<unsigned()>;
    return *source;
}

std::function<void(unsigned)>& sleepHandler()
{
    static auto* handler = new std::function<void(unsigned)>;
    return *handler;
}
} // namespace

unsigned getTimeMs()
{
    // An empty std::function tests false, so before any source is installed the platform clock
    // answers.
    if (timeSource())
        return timeSource()();
    return plat::getTimeMs();
}

int64_t getCurrentTime()
{
    // Calendar time ignores the installed source, which replaces the millisecond clock alone.
    return plat::getCalendarSeconds();
}

void sleepMs(unsigned milliseconds)
{
    if (sleepHandler())
    {
        sleepHandler()(milliseconds);
        return;
    }
    plat::sleepMs(milliseconds);
}

bool shellOpen(const std::string& target)
{
    return plat::shellOpen(target);
}

const char* getLocaleName()
{
    return "no locale";
}

void setTimeSource(std::function<unsigned()> source)
{
    timeSource() = std::move(source);
}

void setSleepHandler(std::function<void(unsigned)> handler)
{
    sleepHandler() = std::move(handler);
}
