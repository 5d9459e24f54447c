#pragma once
#include "engine/core/value_types.h"

#include <memory>
#include <string>
#include <vector>

namespace plat
{
class Window;
struct Event;
} // namespace plat

// The one top-level window: windowed (client size, centred, caption with a
// minimise box, not resizable) or fullscreen at the desktop size, the
// letterbox that maps the pointer back to design pixels in fullscreen, the
// message box, the title and the cursor.
class KCAppWindow
{
  public:
    // Measures the screen (once per process) for getDesktopSize.
    KCAppWindow();
    ~KCAppWindow();

    // 1 on success, 0 when no window could be made on the screen in use.
    int create(const std::string& titleUtf8);
    void setMode(int width, int height, bool fullscreen, bool useDesktopSize);
    void applyStyle();
    void updateLetterbox();
    void showMessage(const std::string& caption, const std::string& text);
    void setTitle(const std::string& titleUtf8);
    void setCursorVisible(bool visible);
    // The platform window as the screen shows it (see plat::Window).
    const plat::Window* platformWindow() const { return m_window.get(); }

    // Client coordinates to design pixels: letterbox-mapped only in
    // fullscreen at the desktop size.
    KES::KS_POINT mapPointer(int x, int y) const;

    // SDL_Window* for the renderer, or null when there is no GL window.
    void* nativeHandle() const;
    bool isHeadless() const;
    std::string getTitle() const;
    void pollEvents(std::vector<plat::Event>& out);

    int m_width = 1024;
    int m_height = 768;
    bool m_fullscreen = false;
    bool m_caption = true;
    bool m_resizable = false;
    bool m_minimizeBox = true;
    bool m_maximizeBox = false;
    bool m_cursorVisible = true;
    float m_letterboxScale = 1.0f;
    float m_letterboxOffsetX = 0.0f;
    float m_letterboxOffsetY = 0.0f;
    bool m_useDesktopSize = false;
    // What applyStyle chose, kept for whoever wants to know the frame kind.
    bool m_styleHasFrame = true;

  private:
    std::unique_ptr<plat::Window> m_window;
};

// The screen size measured when the first window object was built.
KES::KS_POINT getDesktopSize();
KES::KS_POINT getScreenSize();
// Replaces the measured size (tests use it to stand for other screens).
void setScreenSize(const KES::KS_POINT& size);

// Focus and close events: fire the activate, deactivate and close slots,
// each slot's function called directly with its user value.
void windowProc(const plat::Event& event);
