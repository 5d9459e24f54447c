#pragma once
#include "platform/os/events.h"

#include <memory>
#include <string>
#include <vector>

namespace plat
{
struct ScreenSize
{
    int width = 0;
    int height = 0;
};

// The program's one top-level window over SDL2. The window is made for
// OpenGL 3.3 core (double buffer, depth 24, stencil 8); when no screen can
// be reached it runs headless: nothing is shown, events come only from
// injectEvent, and nativeHandle() is null so the renderer takes its null
// device. Mode, title and cursor calls made off the main thread are queued
// for the main thread's next pump.
class Window
{
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size of the primary screen; measured once, on first use.
    static ScreenSize desktopSize();

    // Creates the window centred, not resizable, with the client size given.
    // False when a screen is in use but no window could be made on it.
    bool create(const std::string& titleUtf8, int width, int height);

    // Windowed at the client size, centred; or borderless at desktop size.
    void setMode(int width, int height, bool fullscreen);
    void setTitle(const std::string& titleUtf8);
    void setCursorVisible(bool visible);

    bool isHeadless() const;
    // What the screen shows now (main thread): the window's fullscreen flag
    // and client size, and whether the system cursor is shown. A window that
    // has no screen answers false, 0 by 0 and false.
    bool isShownFullscreen() const;
    void shownSize(int& width, int& height) const;
    bool isCursorShown() const;
    // The SDL_Window* for the GPU layer, or null when there is no GL window.
    void* nativeHandle() const;
    std::string title() const;

    // Runs the queued main-thread calls, then appends every waiting event.
    void pollEvents(std::vector<Event>& out);

    struct State;

  private:
    std::shared_ptr<State> m_state;
};
} // namespace plat
