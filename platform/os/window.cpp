#include "platform/os/window.h"

#include "platform/os/display.h"
#include "platform/os/key_map.h"
#include "platform/os/lost_window.h"
#include "platform/os/main_thread.h"
#include "platform/os/utf8.h"

#include <SDL.h>

#include <deque>
#include <mutex>

namespace plat
{
struct Window::State
{
    SDL_Window* window = nullptr;
    bool gl = false;
    bool headless = true;
    std::string title;
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
};

namespace
{
std::mutex gInjectMutex;
std::deque<Event> gInjected;

// Brings up SDL's video: the dummy driver when a headless run was asked
// for, the display's otherwise. Returns false when SDL video is not usable;
// a run that wants a real window then has none (it never silently becomes
// a headless one).
bool ensureVideo()
{
    static bool tried = false;
    static bool ok = false;
    if (tried)
        return ok;
    tried = true;
    if (headlessRequested())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const char* driver = ok ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!ok || driver == nullptr || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)
        setDisplayUnavailable();
    return ok;
}

int buttonCode(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

void pushClose(std::vector<Event>& out, size_t batchStart)
{
    // The window's close button and the SDL quit request it causes (or a
    // SIGTERM) arrive together; one close per pump is enough.
    for (size_t i = batchStart; i < out.size(); ++i)
    {
        if (out[i].type == EventType::Close)
            return;
    }
    out.push_back(Event{});
}

// Text without a key-down before it (an input method's commit, a synthetic
// key): each character goes down and up as a key of its own.
void pushTextOnly(const std::wstring& text, std::vector<Event>& out)
{
    for (wchar_t c : text)
    {
        Event down;
        down.type = EventType::KeyDown;
        down.key = kTextOnlyKey;
        down.text.assign(1, c);
        out.push_back(down);
        Event up;
        up.type = EventType::KeyUp;
        up.key = kTextOnlyKey;
        out.push_back(up);
    }
}

void translate(const std::vector<SDL_Event>& in, std::vector<Event>& out)
{
    const size_t batchStart = out.size();
    for (size_t i = 0; i < in.size(); ++i)
    {
        const SDL_Event& e = in[i];
        Event ev;
        switch (e.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            ev.key = virtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            ev.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            ev.capsLock = (e.key.keysym.mod & KMOD_CAPS) != 0;
            ev.repeat = e.key.repeat != 0;
            // The text a key typed follows its key-down in the queue; the
            // key-down handler needs it, so the two become one event.
            if (e.type == SDL_KEYDOWN && i + 1 < in.size() && in[i + 1].type == SDL_TEXTINPUT)
            {
                ev.text = decodeUtf8(in[i + 1].text.text, SDL_strlen(in[i + 1].text.text));
                ++i;
            }
            if (ev.key == 0)
            {
                // A key the layout table does not know still types its text.
                pushTextOnly(ev.text, out);
                break;
            }
            if (ev.text.size() > 1)
            {
                // One character per key-down: the rest follow on their own.
                const std::wstring rest = ev.text.substr(1);
                ev.text.resize(1);
                out.push_back(ev);
                pushTextOnly(rest, out);
                break;
            }
            out.push_back(ev);
            break;
        case SDL_TEXTINPUT:
            pushTextOnly(decodeUtf8(e.text.text, SDL_strlen(e.text.text)), out);
            break;
        case SDL_MOUSEMOTION:
            ev.type = EventType::MouseMove;
            ev.x = e.motion.x;
            ev.y = e.motion.y;
            out.push_back(ev);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
            ev.key = buttonCode(e.button.button);
            ev.x = e.button.x;
            ev.y = e.button.y;
            if (ev.key != 0)
                out.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            {
                ev.type = EventType::FocusGained;
                out.push_back(ev);
            }
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            {
                ev.type = EventType::FocusLost;
                out.push_back(ev);
            }
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                pushClose(out, batchStart);
            }
            break;
        case SDL_QUIT:
            pushClose(out, batchStart);
            break;
        default:
            break;
        }
    }
}

void applyMode(Window::State& s)
{
    if (s.window == nullptr)
        return;
    if (s.fullscreen)
    {
        SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    else
    {
        SDL_SetWindowFullscreen(s.window, 0);
        SDL_SetWindowSize(s.window, s.width, s.height);
        SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}
} // namespace

void injectEvent(const Event& event)
{
    std::lock_guard<std::mutex> lock(gInjectMutex);
    gInjected.push_back(event);
}

Window::Window() : m_state(std::make_shared<State>()) {}

Window::~Window()
{
    if (m_state->window != nullptr && !windowWasLost())
        SDL_DestroyWindow(m_state->window);
    m_state->window = nullptr;
}

ScreenSize Window::desktopSize()
{
    static ScreenSize size = []
    {
        ScreenSize measured{1024, 768};
        SDL_DisplayMode mode;
        if (ensureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
            measured = ScreenSize{mode.w, mode.h};
        return measured;
    }();
    return size;
}

bool Window::create(const std::string& titleUtf8, int width, int height)
{
    State& s = *m_state;
    s.title = titleUtf8;
    s.width = width;
    s.height = height;
    if (s.window != nullptr)
        return true;
    const bool headless = headlessRequested();
    if (!ensureVideo())
    {
        s.headless = true;
        return headless;
    }
    // Without a display a window can only be a headless one, and only a
    // run that asked for headless may get that.
    s.headless = !displayAvailable();
    if (s.headless && !headless)
        return false;
    const Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!s.headless)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The GL device draws into a target of its own, with its own depth
        // and stencil; the window's buffer only receives the finished
        // picture and needs neither.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        s.window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags | SDL_WINDOW_OPENGL);
        s.gl = s.window != nullptr;
        if (s.window == nullptr)
            return false;
        watchForLostWindow(s.window);
    }
    else
    {
        // The dummy driver still keeps a window record, which lets SDL deliver
        // window events in tests; failing that, the headless window is ours alone.
        s.window = SDL_CreateWindow(titleUtf8.c_str(), 0, 0, width, height, flags);
    }
    applyMode(s);
    if (s.window != nullptr)
        SDL_ShowWindow(s.window);
    return true;
}

void Window::setMode(int width, int height, bool fullscreen)
{
    std::weak_ptr<State> weak = m_state;
    runOnMainThread(
        [weak, width, height, fullscreen]
        {
            if (auto s = weak.lock())
            {
                s->width = width;
                s->height = height;
                s->fullscreen = fullscreen;
                applyMode(*s);
            }
        });
}

bool Window::isShownFullscreen() const
{
    return m_state->window != nullptr && (SDL_GetWindowFlags(m_state->window) &
                                          SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::shownSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (m_state->window != nullptr)
        SDL_GetWindowSize(m_state->window, &width, &height);
}

bool Window::isCursorShown() const
{
    return m_state->window != nullptr && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void Window::setTitle(const std::string& titleUtf8)
{
    std::weak_ptr<State> weak = m_state;
    runOnMainThread(
        [weak, titleUtf8]
        {
            if (auto s = weak.lock())
            {
                s->title = titleUtf8;
                if (s->window != nullptr)
                    SDL_SetWindowTitle(s->window, titleUtf8.c_str());
            }
        });
}

void Window::setCursorVisible(bool visible)
{
    runOnMainThread(
        [visible]
        {
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
                SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        });
}

bool Window::isHeadless() const
{
    return m_state->headless;
}

void* Window::nativeHandle() const
{
    return m_state->gl ? m_state->window : nullptr;
}

std::string Window::title() const
{
    return m_state->title;
}

void Window::pollEvents(std::vector<Event>& out)
{
    runQueuedMainThreadCalls();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        std::vector<SDL_Event> raw;
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            raw.push_back(e);
        const size_t batchStart = out.size();
        translate(raw, out);
        // Destroyed from outside: the same as a click on its close button.
        if (takeLostWindow())
            pushClose(out, batchStart);
    }
    std::deque<Event> injected;
    {
        std::lock_guard<std::mutex> lock(gInjectMutex);
        injected.swap(gInjected);
    }
    out.insert(out.end(), injected.begin(), injected.end());
}
} // namespace plat
