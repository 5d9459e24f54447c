/*
 * Handles the pointer for two kinds of textured panel, then loads, sizes and draws them: one as a
 * single quad, the other as nine pieces laid around its position. Pointer moves keep the hover
 * flag, a press reads it to start a drag, and a release needs both the hover and that press to
 * report a click, so moves must arrive first. Loading must come before all of these, because it
 * sets the hit zone and the flag the handlers check. Releasing resources keeps the quads, so the
 * next load only binds their textures again.
 */
#include "engine/gui/panel.h"

#include <algorithm>

#include "engine/core/callback.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

KC_GUI_PANEL_BASE::KC_GUI_PANEL_BASE(int32_t id, bool movable) : KC_GUI_OBJECT(id), m_movable(movable) {}

KC_GUI_PANEL_BASE::~KC_GUI_PANEL_BASE()
{
    delete m_dragCallback;
}

void KC_GUI_PANEL_BASE::setDragCallback(KCCallback* callback)
{
    // Setting the callback already held must not delete it, or the member would point at freed
    // memory. Null just drops the current one.
    if (m_dragCallback != callback)
        delete m_dragCallback;
    m_dragCallback = callback;
}

KS_GUI_EVENT* KC_GUI_PANEL_BASE::onPointerMove()
{
    m_event.code = kGuiEventNone;
    if (!m_loaded)
        return nullptr;
    const bool inside = m_hitZone.containsPoint(m_pointerX, m_pointerY);
    // Compared with the stored hover flag, so enter and leave are reported once per crossing and
    // not on every move.
    if (inside && !m_hover)
    {
        callEnter();
        m_event.code = kGuiEventEntered;
        m_hover = true;
    }
    else if (!inside && m_hover)
    {
        callLeave();
        m_event.code = kGuiEventLeft;
        m_hover = false;
    }
    if (m_dragging && m_movable)
    {
        setPosition(m_pointerX - float(m_dragOffsetX), m_pointerY - float(m_dragOffsetY), 0.0f);
        if (m_dragCallback)
            KCCallback::call(m_dragCallback, reinterpret_cast<intptr_t>(this));
        // Replaces an enter or leave code set above: a move that does both is reported as a drag,
        // though callEnter or callLeave has already run.
        m_event.code = kGuiEventDragged;
    }
    return eventIfSet();
}

KS_GUI_EVENT* KC_GUI_PANEL_BASE::onPress()
{
    m_event.code = kGuiEventNone;
    if (!m_loaded || !guiLeftButtonPressed())
        return nullptr;
    if (m_hover)
    {
        // Keeps the grabbed point under the pointer instead of snapping the position to it. The
        // offset is cut to whole units: pointer 130.7 on a panel at 100 stores 30, so the next
        // move places the panel at 100.7.
        m_dragOffsetX = int32_t(m_pointerX - m_transform->position.x);
        m_dragOffsetY = int32_t(m_pointerY - m_transform->position.y);
        m_dragging = true;
        m_active = true;
        callPress();
        m_event.code = kGuiEventPressed;
    }
    else
    {
        // A press elsewhere disarms the panel, so letting go over it later is not a click.
        m_active = false;
    }
    return eventIfSet();
}

KS_GUI_EVENT* KC_GUI_PANEL_BASE::onRelease()
{
    m_event.code = kGuiEventNone;
    if (m_loaded && m_hover && m_active && guiLeftButtonReleased())
    {
        m_dragging = false;
        callClick();
        m_event.code = kGuiEventClicked;
    }
    return eventIfSet();
}

KC_GUI_PANEL::KC_GUI_PANEL(int32_t id, const std::string& textureName)
    : KC_GUI_PANEL_BASE(id, true), m_textureName(textureName)
{
    m_typeId = kGuiTypePanel;
}

KC_GUI_PANEL::~KC_GUI_PANEL()
{
    widgetReleaseTexture(m_quad);
    delete m_quad;
}

void KC_GUI_PANEL::loadResources()
{
    // The first successful load builds the quad and takes the size from the texture, replacing any
    // size set before. If the texture is missing, m_loaded stays false and a later call tries
    // again.
    if (!m_loaded)
    {
        KS_TEXTURE* texture = widgetAcquireTexture(m_textureName);
        if (!texture)
            return;
        m_quad = new KC_QUAD_MESH();
        m_quad->setTexture(texture, m_transform);
        m_quad->setHotSpot(4);
        m_width = float(texture->width);
        m_height = float(texture->height);
        m_hitZone.set(KC_HIT_ZONE::kRectangle, m_transform, m_width, m_height);
        m_loaded = true;
    }
    else
    {
        widgetRebindTexture(m_quad, m_textureName);
    }
    setAlpha(m_alpha);
}

void KC_GUI_PANEL::releaseResources()
{
    widgetReleaseTexture(m_quad);
}

void KC_GUI_PANEL::setSize(int32_t width, int32_t height)
{
    m_width = float(width);
    m_height = float(height);
    if (m_quad)
    {
        m_quad->setSize(m_width, m_height);
        m_quad->setHotSpot(4);
    }
    if (m_loaded)
    {
        m_hitZone.setWidth(m_width);
        m_hitZone.setHeight(m_height);
    }
}

void KC_GUI_PANEL::draw()
{
    if (m_quad && m_visible)
        m_quad->drawWithParents();
}

void KC_GUI_PANEL::setAlpha(float alpha)
{
    if (m_quad)
        m_quad->setAlpha(alpha);
}

KC_GUI_PANEL9::KC_GUI_PANEL9(int32_t id, const std::string* textureNames) : KC_GUI_PANEL_BASE(id, false)
{
    m_typeId = kGuiTypePanel9;
    if (textureNames)
        std::copy(textureNames, textureNames + kPieceCount, m_textureNames);
}

KC_GUI_PANEL9::~KC_GUI_PANEL9()
{
    // Textures are released while their quads still exist, since the release works through the
    // quad.
    for (KC_QUAD_MESH*& quad : m_quads)
    {
        widgetReleaseTexture(quad);
        delete quad;
        quad = nullptr;
    }
}

// Texture addressing per piece, the field of bits 15-16 of the state word:
// corners clamp, top and bottom edges repeat across, left and right edges
// repeat down, the centre repeats both ways.
static uint32_t pieceAddressing(int piece)
{
    switch (piece)
    {
    case KC_GUI_PANEL9::k12:
    case KC_GUI_PANEL9::k32:
        return 1;
    case KC_GUI_PANEL9::k21:
    case KC_GUI_PANEL9::k23:
        return 2;
    case KC_GUI_PANEL9::k22:
        return 3;
    default:
        return 0;
    }
}

void KC_GUI_PANEL9::loadResources()
{
    if (m_loaded)
    {
        for (int i = 0; i < kPieceCount; ++i)
            widgetRebindTexture(m_quads[i], m_textureNames[i]);
        setAlpha(m_alpha);
        return;
    }
    if (!widgetDefaultTexture())
        return;
    for (int i = 0; i < kPieceCount; ++i)
    {
        KC_QUAD_MESH* quad = new KC_QUAD_MESH();
        quad->setTexture(widgetAcquireTexture(m_textureNames[i]), nullptr);
        quad->m_transform->parent = m_transform;
        // Both addressing bits are cleared before the new value goes in, leaving the rest of the
        // state word alone. Piece k12 gives 1 << 15 = 0x8000, the centre 3 << 15 = 0x18000.
        quad->m_stateWord = (quad->m_stateWord & ~(3u << 15)) | (pieceAddressing(i) << 15);
        m_quads[i] = quad;
    }
    // The width limit comes from the two top corners and the height limit from the two left ones;
    // k33 takes no part.
    m_minWidth = m_quads[k11]->getWidth() + m_quads[k13]->getWidth();
    m_minHeight = m_quads[k11]->getHeight() + m_quads[k31]->getHeight();
    // A size given below the corners would leave a negative centre.
    m_width = std::max(m_width, m_minWidth);
    m_height = std::max(m_height, m_minHeight);
    m_hitZone.set(KC_HIT_ZONE::kRectangle, m_transform, m_width, m_height);
    m_loaded = true;
    layout();
    setAlpha(m_alpha);
}

void KC_GUI_PANEL9::releaseResources()
{
    if (!m_loaded)
        return;
    for (KC_QUAD_MESH* quad : m_quads)
        widgetReleaseTexture(quad);
}

void KC_GUI_PANEL9::setSize(int32_t width, int32_t height)
{
    // Before loading the minimum is still 0, so the requested size is kept and loadResources
    // raises it once the corners are known.
    m_width = std::max(float(width), m_minWidth);
    m_height = std::max(float(height), m_minHeight);
    if (m_loaded)
    {
        layout();
        m_hitZone.setWidth(m_width);
        m_hitZone.setHeight(m_height);
    }
}

// Needs all nine quads. The corners keep their size, the edges stretch along one axis and the
// centre along both. With width 100 and corners 20 wide, cw is 60: k11 is pinned by its bottom
// right corner 30 left of the position, so its left edge lies at 50, half the width.
void KC_GUI_PANEL9::layout()
{
    const float cw = m_width - m_quads[k11]->getWidth() - m_quads[k13]->getWidth();
    const float ch = m_height - m_quads[k11]->getHeight() - m_quads[k31]->getHeight();
    m_quads[k22]->setSize(cw, ch);
    m_quads[k12]->setSize(cw, m_quads[k12]->getHeight());
    m_quads[k32]->setSize(cw, m_quads[k32]->getHeight());
    m_quads[k21]->setSize(m_quads[k21]->getWidth(), ch);
    m_quads[k23]->setSize(m_quads[k23]->getWidth(), ch);
    // Must follow the resizing, as the texture range is worked out from the new size.
    for (int piece : {k22, k12, k32, k21, k23})
        m_quads[piece]->setTexelFromSize();

    m_quads[k22]->setHotSpot(4);
    m_quads[k11]->setHotSpot(8, cw / 2, ch / 2);
    m_quads[k12]->setHotSpot(7, 0, ch / 2);
    m_quads[k13]->setHotSpot(6, -cw / 2, ch / 2);
    m_quads[k21]->setHotSpot(5, cw / 2, 0);
    m_quads[k23]->setHotSpot(3, -cw / 2, 0);
    m_quads[k31]->setHotSpot(2, cw / 2, -ch / 2);
    m_quads[k32]->setHotSpot(1, 0, -ch / 2);
    m_quads[k33]->setHotSpot(0, -cw / 2, -ch / 2);
    // The pieces sit around the position; the hit zone maps points through
    // the widget's pivot, so it must be the centre as well, or only the
    // upper-left quarter would answer.
    m_transform->setPivot(m_width / 2, m_height / 2, m_transform->pivot.z);
}

void KC_GUI_PANEL9::draw()
{
    if (!m_loaded)
        return;
    for (KC_QUAD_MESH* quad : m_quads)
        quad->drawWithParents();
}

void KC_GUI_PANEL9::setAlpha(float alpha)
{
    // The pieces are null until the first load, which applies m_alpha itself.
    for (KC_QUAD_MESH* quad : m_quads)
        if (quad)
            quad->setAlpha(alpha);
}

} // namespace KES
