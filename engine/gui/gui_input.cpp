/*
 * Gives widgets the pointer position and left-button edges, with a scoped override that moves the
 * pointer away.
 */
#include "engine/gui/gui_input.h"

#include "engine/core/input.h"

namespace
{
bool g_pointerAway = false;
// Far outside any design screen a widget can stand on.
constexpr float kAwayCoordinate = -1.0e6f;
} // namespace

KCGuiPointerAway::KCGuiPointerAway(bool away) : m_previous(g_pointerAway)
{
    // Nested guards can only add to the override: false inside true stays away. Each restores what
    // it found, so they must end in reverse order.
    g_pointerAway = g_pointerAway || away;
}

KCGuiPointerAway::~KCGuiPointerAway()
{
    g_pointerAway = m_previous;
}

void guiPointerPosition(float& x, float& y)
{
    if (g_pointerAway)
    {
        x = kAwayCoordinate;
        y = kAwayCoordinate;
        return;
    }
    if (!gInput)
    {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    x = static_cast<float>(gInput->m_pointer.x);
    y = static_cast<float>(gInput->m_pointer.y);
}

bool guiLeftButtonPressed()
{
    return gInput && gInput->isKeyPressed(1);
}
bool guiLeftButtonReleased()
{
    return gInput && gInput->isKeyReleased(1);
}
