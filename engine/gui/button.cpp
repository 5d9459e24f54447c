/*
 * Turns pointer passes into the states of a five-frame button and reports enter, leave, press and
 * click. State changes go through setState, which keeps the shown frame equal to m_state. The
 * hover test lights the button and sets m_active, onPress needs both, and onRelease needs the
 * pressed state, so a click takes these steps in that order. Until a texture has loaded there is
 * no quad and the pointer handlers do nothing.
 */
#include "engine/gui/button.h"

#include "engine/core/lifecycle.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

static constexpr int kStripFrames = 5;

KC_GUI_BUTTON5::KC_GUI_BUTTON5(int32_t id, const std::string& textureName)
    : KC_GUI_OBJECT(id), m_textureName(textureName)
{
    m_typeId = kGuiTypeButton5;
}

KC_GUI_BUTTON5::~KC_GUI_BUTTON5()
{
    widgetReleaseTexture(m_quad);
    delete m_quad;
}

// Without a quad the state is only stored; loadResources applies it once it has built one.
void KC_GUI_BUTTON5::setState(int32_t state)
{
    m_state = state;
    if (m_quad)
        m_quad->setGridFrame(kStripFrames, 1, state, false);
}

void KC_GUI_BUTTON5::loadResources()
{
    if (!m_quad)
    {
        KS_TEXTURE* texture = widgetAcquireTexture(m_textureName);
        if (!texture)
            return;
        m_quad = new KC_QUAD_MESH();
        m_quad->setTexture(texture, m_transform);
        // One fifth of the strip is one frame: a texture 640 wide gives a button 128 wide.
        m_quad->setSize(float(texture->width) * 0.2f, float(texture->height));
        m_quad->setHotSpot(4);
        setState(m_state);
    }
    else
    {
        widgetRebindTexture(m_quad, m_textureName);
    }
    // setAlpha drops its value while there is no quad, so the alpha kept in m_alpha is applied
    // here.
    setAlpha(m_alpha);
}

void KC_GUI_BUTTON5::releaseResources()
{
    widgetReleaseTexture(m_quad);
}

// Needs m_quad, which both callers check first. The comparisons are strict, so a point exactly on
// an edge is outside.
bool KC_GUI_BUTTON5::pointerInside() const
{
    float x = 0.0f;
    float y = 0.0f;
    guiPointerPosition(x, y);
    m_transform->worldToLocal(x, y);
    return 0.0f < x && x < m_quad->getWidth() && 0.0f < y && y < m_quad->getHeight();
}

// kDisabled matches neither branch, which is how a disabled-looking button ignores the pointer.
// The state changes before the callback runs, so the callback sees the new one.
void KC_GUI_BUTTON5::hoverTest()
{
    if (!m_quad)
        return;
    if (pointerInside())
    {
        if (m_state == kNormal)
        {
            setState(kHover);
            callEnter();
            m_event.code = kGuiEventEntered;
            m_active = true;
        }
    }
    else if (m_state == kHover || m_state == kPressed)
    {
        setState(kNormal);
        callLeave();
        m_event.code = kGuiEventLeft;
        m_active = false;
    }
}

KS_GUI_EVENT* KC_GUI_BUTTON5::update()
{
    m_hoverTimer += gFrameTime;
    // With frames of 0.04 seconds the timer reads 0.04, 0.08, 0.12, so the third frame tests and
    // the count restarts at 0.
    if (m_hoverTimer >= kHoverInterval)
    {
        hoverTest();
        m_hoverTimer = 0.0f;
    }
    return nullptr;
}

KS_GUI_EVENT* KC_GUI_BUTTON5::onPointerMove()
{
    if (!m_quad)
        return nullptr;
    m_event.code = kGuiEventNone;
    hoverTest();
    return eventIfSet();
}

KS_GUI_EVENT* KC_GUI_BUTTON5::onPress()
{
    if (!m_quad)
        return nullptr;
    // A move that jumped here from another lit button ended its pass at that
    // button's leave, so this one may not know the pointer is over it yet:
    // the press brings the hover state up to date before it is judged. A
    // leave or enter found this way is not this pass's answer.
    if (m_state == kNormal && guiLeftButtonPressed())
        hoverTest();
    m_event.code = kGuiEventNone;
    if (m_active && m_state == kHover && guiLeftButtonPressed())
    {
        setState(kPressed);
        callPress();
        m_event.code = kGuiEventPressed;
    }
    return eventIfSet();
}

KS_GUI_EVENT* KC_GUI_BUTTON5::onRelease()
{
    if (!m_quad)
        return nullptr;
    if (m_active && m_state == kPressed && guiLeftButtonReleased())
    {
        setState(pointerInside() ? kHover : kNormal);
        callClick();
        m_event.code = kGuiEventClicked;
        return &m_event;
    }
    return nullptr;
}

void KC_GUI_BUTTON5::draw()
{
    if (m_quad && m_visible)
        m_quad->drawWithParents();
}

void KC_GUI_BUTTON5::setAlpha(float alpha)
{
    if (m_quad)
        m_quad->setAlpha(alpha);
}

void KC_GUI_BUTTON5::setEnabled(bool enabled)
{
    KC_GUI_OBJECT::setEnabled(enabled);
    setState(enabled ? kNormal : kDisabled);
}

void KC_GUI_BUTTON5::setDisabledState()
{
    setState(kDisabled);
}
void KC_GUI_BUTTON5::setNormalState()
{
    setState(kNormal);
}

} // namespace KES
