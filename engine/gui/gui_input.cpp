#include "engine/gui/gui_input.h"

#include "engine/core/input.h"

void guiPointerPosition(float& x, float& y)
{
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
