/*
 * Keeps text rows and one selected index, and draws the rows downwards over a panel.
 * loadResources() must succeed once before the list shows or reacts, because it makes the font,
 * quads and hit zone that the other methods test for. The pointer pass sets m_active, and the
 * press and release passes change the selection only while it is set. m_rowHeight ties both sides
 * together: draw() places rows with it and onPress() divides by it to find the row again.
 */
#include "engine/gui/list_box.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/core/input.h"
#include "engine/core/text.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/simple_font.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/panel.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

namespace
{
constexpr int kUpArrow = 38;
constexpr int kDownArrow = 40;

} // namespace

// The panel, the selection quad and the row quad hang from m_transform, so they move with the
// widget.
KC_GUI_LISTBOX::KC_GUI_LISTBOX(int32_t id, const std::string& selectionTexture,
                               const std::string& panelTexture, const std::string& sliderTexture,
                               const std::string& fontTexture, const std::string& fontName,
                               float sliderButtonDistance)
    : KC_GUI_OBJECT(id), m_selectionTextureName(selectionTexture), m_fontTextureName(fontTexture),
      m_fontName(fontName), m_sliderTextureName(sliderTexture), m_panelTextureName(panelTexture),
      m_sliderButtonDistance(sliderButtonDistance)
{
    m_typeId = kGuiTypeListbox;
    m_panel = new KC_GUI_PANEL(1, panelTexture);
    m_panel->setMovable(false);
    m_panel->getTransform()->parent = m_transform;
    m_selectionTransform.parent = m_transform;
    m_rowTransform.parent = m_transform;
}

KC_GUI_LISTBOX::~KC_GUI_LISTBOX()
{
    // Textures go first, because they are reached through the quads, font and panel deleted below.
    releaseResources();
    delete m_hitZone;
    delete m_font;
    delete m_selectionQuad;
    delete m_rowQuad;
    delete m_panel;
}

float KC_GUI_LISTBOX::panelHeight() const
{
    return m_panel->getQuad() ? m_panel->getHeight() : 0.0f;
}

float KC_GUI_LISTBOX::panelWidth() const
{
    return m_panel->getQuad() ? m_panel->getWidth() : 0.0f;
}

void KC_GUI_LISTBOX::updateRowHeight()
{
    // A visible count of 0 draws no row; it must not divide by zero.
    m_rowHeight = int32_t(panelHeight() / float(std::max(m_visibleCount, 1)));
}

// Builds the font, quads and hit zone the first time it succeeds; later calls only bind the
// textures again. If the resource manager, panel quad or font document is missing, m_loaded stays
// false and the next call starts over.
void KC_GUI_LISTBOX::loadResources()
{
    m_panel->loadResources();
    if (m_loaded)
    {
        widgetRebindTexture(m_selectionQuad, m_selectionTextureName);
        widgetRebindTexture(m_rowQuad, m_rowTextureName);
        widgetRebindTexture(m_font ? m_font->getQuad() : nullptr, m_fontTextureName);
        setAlpha(m_alpha);
        return;
    }
    if (!gResourceManager || !m_panel->getQuad())
        return;
    pugi::xml_document* document = gResourceManager->getXml(m_fontName);
    if (!document)
        return;
    m_loaded = true;
    updateRowHeight();
    m_font = new G_SIMPLE_FONT(document->child("font"), widgetAcquireTexture(m_fontTextureName),
                               G_SIMPLE_FONT::kMinCapacity);
    m_font->setColor(m_fontColor);
    gResourceManager->release(document);
    if (!m_rowTextureName.empty())
    {
        m_rowQuad = new KC_QUAD_MESH();
        m_rowQuad->setTexture(widgetAcquireTexture(m_rowTextureName), &m_rowTransform);
        m_rowQuad->setHotSpot(4);
        // The picture's height replaces the share of the panel worked out by updateRowHeight().
        m_rowHeight = int32_t(m_rowQuad->getHeight());
    }
    m_selectionQuad = new KC_QUAD_MESH();
    m_selectionQuad->setTexture(widgetAcquireTexture(m_selectionTextureName), &m_selectionTransform);
    m_selectionQuad->setHotSpot(4);
    m_hitZone = new KC_HIT_ZONE();
    m_hitZone->set(KC_HIT_ZONE::kRectangle, m_panel->getTransform(), panelWidth(), panelHeight());
    setAlpha(m_alpha);
}

// The objects and m_loaded stay, which lets the next loadResources() take its rebinding path.
void KC_GUI_LISTBOX::releaseResources()
{
    widgetReleaseTexture(m_selectionQuad);
    widgetReleaseTexture(m_rowQuad);
    widgetReleaseTexture(m_font ? m_font->getQuad() : nullptr);
    m_panel->releaseResources();
}

void KC_GUI_LISTBOX::setAlpha(float alpha)
{
    if (m_rowQuad)
        m_rowQuad->setAlpha(alpha);
    if (m_selectionQuad)
        m_selectionQuad->setAlpha(alpha);
    if (m_font)
        m_font->setAlpha(alpha);
    m_panel->setAlphaTree(alpha);
}

void KC_GUI_LISTBOX::addRowUtf8(const std::string& text)
{
    addRow(utf8ToWide(text));
}

void KC_GUI_LISTBOX::addRow(const std::wstring& text)
{
    if (m_rows.size() >= size_t(m_maxRows))
        return;
    m_rows.push_back(text);
}

void KC_GUI_LISTBOX::clear()
{
    m_rows.clear();
    m_selected = -1;
}

std::wstring KC_GUI_LISTBOX::getRowText(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_rows.size())
        return std::wstring();
    return m_rows[size_t(index)];
}

// The pointer leads into m_rows, so it holds only until rows are added or cleared.
const std::wstring* KC_GUI_LISTBOX::getSelectedText() const
{
    if (m_selected < 0 || size_t(m_selected) >= m_rows.size())
        return nullptr;
    return &m_rows[size_t(m_selected)];
}

void KC_GUI_LISTBOX::selectRowByText(const std::wstring& text)
{
    for (size_t i = m_rows.size(); i > 0; --i)
    {
        if (m_rows[i - 1] == text)
        {
            m_selected = int32_t(i - 1);
            return;
        }
    }
}

void KC_GUI_LISTBOX::setVisibleCount(int32_t n)
{
    m_visibleCount = n;
    updateRowHeight();
}

void KC_GUI_LISTBOX::setRowTexture(const std::string& name, int32_t drawCount)
{
    m_rowTextureName = name;
    m_visibleCount = drawCount == 0 ? kUnlimitedDrawCount : drawCount;
}

void KC_GUI_LISTBOX::setFontColor(const KS_COLOR& color)
{
    if (m_font)
        m_font->setColor(color);
    m_fontColor = color;
    // The selected colour is overwritten too, so setSelectedColor() has to come after this call to
    // give the selected row its own colour.
    m_selectedColor = color;
}

// Has no effect before loading, as the hit zone does not exist yet. The row height becomes an even
// share of the new height, even where it came from the row texture before.
void KC_GUI_LISTBOX::setSize(int32_t width, int32_t height)
{
    if (!m_loaded)
        return;
    m_hitZone->setWidth(float(width));
    m_hitZone->setHeight(float(height));
    m_rowHeight = height / std::max(m_visibleCount, 1);
    m_panel->setSize(width, height);
    if (m_font)
    {
        const float line = float(m_font->getLineHeight());
        for (KC_QUAD_MESH* quad : {m_selectionQuad, m_rowQuad})
        {
            if (!quad)
                continue;
            quad->setSize(float(width), line);
            quad->setHotSpot(4);
        }
    }
}

KS_GUI_EVENT* KC_GUI_LISTBOX::onPointerMove()
{
    m_active = m_hitZone && m_hitZone->containsPoint(m_pointerX, m_pointerY);
    return nullptr;
}

KS_GUI_EVENT* KC_GUI_LISTBOX::onPress()
{
    m_event.code = kGuiEventNone;
    if (!m_hitZone || !m_active || !guiLeftButtonPressed())
        return nullptr;
    float px = 0.0f, py = 0.0f;
    guiPointerPosition(px, py);
    if (!m_hitZone->containsPoint(px, py))
        return nullptr;
    KS_TRANSFORM3 world;
    m_transform->composeWithParents(world);
    int32_t row = 0;
    // Distance from the panel's top edge, counted in rows. With the centre at 300, a panel 90 high
    // and rows of 30, a press at 340 gives (40 + 45) / 30, cut to row 2.
    if (m_rowHeight > 0)
        row = int32_t((py - world.position.y + panelHeight() * 0.5f) / float(m_rowHeight));
    const int32_t last = int32_t(m_rows.size()) - 1;
    // A press below the last row takes the last row. With no rows this gives -1, so nothing is
    // selected, but the press is still reported.
    if (row > last)
        row = last;
    m_selected = row;
    m_event.code = kGuiEventPressed;
    return &m_event;
}

// Moves the selection by one and stops at both ends. No event is returned even when it moved, so a
// holder has to read getSelected().
KS_GUI_EVENT* KC_GUI_LISTBOX::onRelease()
{
    if (!m_active || !gInput)
        return nullptr;
    const int32_t last = int32_t(m_rows.size()) - 1;
    if (gInput->isKeyReleased(kDownArrow))
        m_selected = std::min(m_selected + 1, last);
    else if (gInput->isKeyReleased(kUpArrow))
        m_selected = std::max(m_selected - 1, 0);
    return nullptr;
}

void KC_GUI_LISTBOX::draw()
{
    if (!m_loaded)
        return;
    m_panel->draw();
    if (!m_font)
        return;
    KS_TRANSFORM3 panelWorld;
    m_panel->getTransform()->composeWithParents(panelWorld);
    const float X = panelWorld.position.x;
    const float Y = panelWorld.position.y;
    const float W = panelWidth();
    const float H = panelHeight();
    const int32_t r = m_rowHeight;
    const int32_t l = m_font->getLineHeight();
    const float textX = X - (W * 0.5f - W / float(m_textInsetDivisor));
    // Half a text line above the first row's centre: with a height of 90, rows of 30 and lines of
    // 14 this is Y - 37, while the centre is Y - 30.
    const float textY = Y - (H * 0.5f - float(r / 2) + float(l / 2));
    const int32_t count = std::min(int32_t(m_rows.size()), m_visibleCount);
    for (int32_t i = 0; i < count; ++i)
    {
        // The row's centre relative to the panel's centre: -30, 0 and 30 for three rows of 30 in a
        // height of 90.
        const float rowY = float(i * r) - H * 0.5f + float(r / 2);
        // Picture, selection and text are drawn in this order so that each lies over the one
        // before.
        if (m_rowQuad)
        {
            m_rowTransform.position.x = 0.0f;
            m_rowTransform.position.y = rowY;
            m_rowQuad->drawWithParents();
        }
        if (i == m_selected)
        {
            if (m_selectionQuad)
            {
                m_selectionTransform.position.x = 0.0f;
                m_selectionTransform.position.y = rowY;
                m_selectionQuad->drawWithParents();
            }
            m_font->setColor(m_selectedColor);
        }
        else
        {
            m_font->setColor(m_fontColor);
        }
        m_font->setAlpha(m_alpha);
        m_font->drawText(int(textX) + m_leftMargin, int(float(i * r) + textY) + m_upperMargin,
                         m_rows[size_t(i)]);
    }
}

} // namespace KES
