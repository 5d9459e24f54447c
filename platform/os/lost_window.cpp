#include "platform/os/lost_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace plat
{
namespace
{
std::atomic<bool> gLost{false};
std::atomic<bool> gGone{false};

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<unsigned long> gWatched{0};
XErrorHandler gPreviousHandler = nullptr;
bool gHandlerInstalled = false;

int onXError(Display* display, XErrorEvent* error)
{
    const unsigned long watched = gWatched.load();
    if (watched != 0 && error->resourceid == watched)
    {
        gLost.store(true);
        gGone.store(true);
        return 0;
    }
    // A request that names a window or drawable that is no longer there
    // (SDL translating coordinates through a window that went with ours, or
    // another client's window) is harmless: Xlib's default handler would end
    // the process for it.
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return gPreviousHandler != nullptr ? gPreviousHandler(display, error) : 0;
}
#endif
} // namespace

void watchForLostWindow(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    gWatched.store(static_cast<unsigned long>(info.info.x11.window));
    // Installed once and kept: requests on a destroyed window may still be
    // in flight until the display closes, and they must stay harmless.
    if (!gHandlerInstalled)
    {
        gHandlerInstalled = true;
        gPreviousHandler = XSetErrorHandler(&onXError);
    }
#else
    (void)window;
#endif
}

bool takeLostWindow()
{
    return gLost.exchange(false);
}

bool windowWasLost()
{
    return gGone.load();
}
} // namespace plat
