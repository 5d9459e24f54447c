/*
 * Wraps the platform window, keeps the chosen mode in its own fields and works out how a
 * fullscreen picture sits on the screen. The constructor measures the screen into two file-wide
 * values, which updateLetterbox reads and setScreenSize can replace. The size fields are set
 * before create, which ends in setMode; that refreshes the letterbox mapPointer later undoes.
 */
#include "engine/core/app_window.h"

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "platform/os/message_box.h"
#include "platform/os/window.h"

#include <algorithm>

namespace
{
int gScreenWidth = 0;
int gScreenHeight = 0;

// Unlike KCCallback::call, it takes no argument and drops the result; an empty slot is skipped.
void callDirect(KCCallback* slot)
{
    if (slot != nullptr && slot->m_function != nullptr)
        slot->m_function(slot->m_userValue);
}
} // namespace

KCAppWindow::KCAppWindow() : m_window(std::make_unique<plat::Window>())
{
    const plat::ScreenSize screen = plat::Window::desktopSize();
    gScreenWidth = screen.width;
    gScreenHeight = screen.height;
}

KCAppWindow::~KCAppWindow() = default;

int KCAppWindow::create(const std::string& titleUtf8)
{
    if (!m_window->create(titleUtf8, m_width, m_height))
        return 0;
    applyStyle();
    setMode(m_width, m_height, m_fullscreen, m_useDesktopSize);
    return 1;
}

void KCAppWindow::applyStyle()
{
    // SDL gives the window its caption and its fixed size at creation; here
    // only the choice is kept.
    if (m_fullscreen)
        return;
    m_styleHasFrame = m_caption;
}

void KCAppWindow::setMode(int width, int height, bool fullscreen, bool useDesktopSize)
{
    // Stored first, because applyStyle and updateLetterbox read the fields, not the arguments.
    m_width = width;
    m_height = height;
    m_fullscreen = fullscreen;
    m_useDesktopSize = useDesktopSize;
    if (!fullscreen)
        applyStyle();
    m_window->setMode(width, height, fullscreen);
    updateLetterbox();
}

void KCAppWindow::updateLetterbox()
{
    // Windowed mode leaves the old values in place; mapPointer doesn't use them then.
    if (!m_fullscreen)
        return;
    if (m_width == gScreenWidth && m_height == gScreenHeight)
    {
        m_letterboxScale = 1.0f;
        m_letterboxOffsetX = 0.0f;
        m_letterboxOffsetY = 0.0f;
        return;
    }
    // Guards the divisions below; the previous letterbox stays.
    if (m_width <= 0 || m_height <= 0)
        return;
    const float sw = static_cast<float>(gScreenWidth);
    const float sh = static_cast<float>(gScreenHeight);
    // The smaller ratio makes the whole picture fit. 1024x768 on 1920x1080 gives min(1.875,
    // 1.40625) = 1.40625, so the picture is 1440 wide with offsets 240 and 0.
    m_letterboxScale = std::min(sw / static_cast<float>(m_width), sh / static_cast<float>(m_height));
    m_letterboxOffsetX = (sw - static_cast<float>(m_width) * m_letterboxScale) * 0.5f;
    m_letterboxOffsetY = (sh - static_cast<float>(m_height) * m_letterboxScale) * 0.5f;
}

void KCAppWindow::showMessage(const std::string& caption, const std::string& text)
{
    plat::showMessageBox(caption, text);
}

void KCAppWindow::setTitle(const std::string& titleUtf8)
{
    m_window->setTitle(titleUtf8);
}

void KCAppWindow::setCursorVisible(bool visible)
{
    m_cursorVisible = visible;
    m_window->setCursorVisible(visible);
}

KES::KS_POINT KCAppWindow::mapPointer(int x, int y) const
{
    // A screen size of 0 gives a scale of 0, which must not be divided by.
    if (!(m_fullscreen && m_useDesktopSize) || m_letterboxScale <= 0.0f)
        return KES::KS_POINT(x, y);
    // With scale 1.40625 and offset 240, x 960 becomes 512. A point on the bars falls outside the
    // design area, since nothing is clamped: x 100 becomes -99.
    return KES::KS_POINT(static_cast<int>((static_cast<float>(x) - m_letterboxOffsetX) / m_letterboxScale),
                         static_cast<int>((static_cast<float>(y) - m_letterboxOffsetY) / m_letterboxScale));
}

void* KCAppWindow::nativeHandle() const
{
    return m_window->nativeHandle();
}

bool KCAppWindow::isHeadless() const
{
    return m_window->isHeadless();
}

std::string KCAppWindow::getTitle() const
{
    return m_window->title();
}

void KCAppWindow::pollEvents(std::vector<plat::Event>& out)
{
    m_window->pollEvents(out);
}

KES::KS_POINT getDesktopSize()
{
    return KES::KS_POINT(gScreenWidth, gScreenHeight);
}

KES::KS_POINT getScreenSize()
{
    return KES::KS_POINT(gScreenWidth, gScreenHeight);
}

void setScreenSize(const KES::KS_POINT& size)
{
    // The letterbox isn't recomputed here; it follows at the next setMode or updateLetterbox.
    gScreenWidth = size.x;
    gScreenHeight = size.y;
}

void windowProc(const plat::Event& event)
{
    switch (event.type)
    {
    case plat::EventType::FocusGained:
        callDirect(activateCallback);
        break;
    case plat::EventType::FocusLost:
        callDirect(deactivateCallback);
        break;
    case plat::EventType::Close:
        callDirect(closeCallback);
        break;
    default:
        break;
    }
}
