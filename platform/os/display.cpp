/*
 * Decides from environment variables and one process-wide flag whether a screen can be used. The
 * flag only goes from false to true, so a run once found without a display stays that way.
 */
#include "platform/os/display.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat
{
namespace
{
std::atomic<bool> gNoDisplay{false};

bool envIs(const char* name, const char* value)
{
    const char* text = std::getenv(name);
    return text != nullptr && std::strcmp(text, value) == 0;
}

bool envSet(const char* name)
{
    const char* text = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return text != nullptr && text[0] != '\0';
}
} // namespace

bool headlessRequested()
{
    return envIs("KES_HEADLESS", "1") || envIs("SDL_VIDEODRIVER", "dummy");
}

bool displayAvailable()
{
    if (gNoDisplay.load() || headlessRequested())
        return false;
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

void setDisplayUnavailable()
{
    gNoDisplay.store(true);
}
} // namespace plat
