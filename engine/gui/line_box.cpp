/*
 * A single-line text field with a background, a bitmap font and a blinking caret. The font,
 * background and hit zone exist only after loadResources finds the font document; text, alignment
 * and insets set earlier are stored and applied then. onPress serves both mouse and keyboard: a
 * left click decides whether the field is active, and an active field edits its text at m_caret.
 * The text transform hangs on the input area's transform, which hangs on the widget's, and draw
 * lends that chain to the font for one call.
 */
#include "engine/gui/line_box.h"

#include <pugixml.hpp>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/simple_font.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/widget_textures.h"

namespace KES
{

namespace
{
// Compared with the last key from gInput, except kTab, which canInsert compares with the typed
// character.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kDelete = 46;

bool isMouseButton(int key)
{
    return key == 1 || key == 2 || key == 4;
}

// C0 and C1 controls: a name holding one could not be written back to the
// profiles file.
bool isControlCharacter(wchar_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

} // namespace

KC_GUI_LINEBOX::KC_GUI_LINEBOX(int32_t id, const std::string& textureName, const std::string& fontTextureName,
                               const std::string& fontName)
    : KC_GUI_OBJECT(id), m_textureName(textureName), m_fontTextureName(fontTextureName), m_fontName(fontName)
{
    m_typeId = kGuiTypeLinebox;
}

KC_GUI_LINEBOX::~KC_GUI_LINEBOX()
{
    // Textures go back first, while the font and background that hold them still exist.
    releaseResources();
    delete m_font;
    delete m_background;
    delete m_inputArea;
}

void KC_GUI_LINEBOX::loadResources()
{
    // A repeated load only rebinds textures and alpha; the text, caret and layout survive.
    if (m_loaded)
    {
        widgetRebindTexture(m_background, m_textureName);
        widgetRebindTexture(m_font ? m_font->getQuad() : nullptr, m_fontTextureName);
        setAlpha(m_alpha);
        return;
    }
    if (!gResourceManager)
        return;
    pugi::xml_document* document = gResourceManager->getXml(m_fontName);
    // Leaves before anything is created and with m_loaded still false, so a later load can try
    // again.
    if (!document)
        return;
    m_font = new G_SIMPLE_FONT(document->child("font"), widgetAcquireTexture(m_fontTextureName),
                               G_SIMPLE_FONT::kMinCapacity);
    m_font->setColor(m_fontColor);
    m_font->m_letterSpacing = m_letterSpacing;
    gResourceManager->release(document);

    m_background = new KC_QUAD_MESH();
    m_background->setTexture(widgetAcquireTexture(m_textureName), m_transform);
    m_background->setHotSpot(4);

    m_inputTransform.assign(*m_transform);
    m_inputTransform.parent = m_transform;
    m_inputArea = new KC_HIT_ZONE();
    m_inputArea->set(KC_HIT_ZONE::kRectangle, &m_inputTransform, m_background->getWidth(),
                     m_background->getHeight());
    m_textTransform.parent = &m_inputTransform;
    m_loaded = true;
    m_alignment = 3;
    // The area must be sized before the alignment and text below, since both are worked out from
    // inputWidth().
    setInputArea(m_insetLeft, m_insetTop, m_insetRight, m_insetBottom);
    if (m_pendingAlignment >= 0)
        setAlignment(m_pendingAlignment);
    // The font and hit zone exist now, so setText measures instead of storing. Text that breaks a
    // limit is dropped, because the pending flag is cleared either way.
    if (m_hasPendingText)
        setText(m_pendingText);
    m_hasPendingText = false;
    m_pendingAlignment = -1;
    setAlpha(m_alpha);
}

void KC_GUI_LINEBOX::releaseResources()
{
    widgetReleaseTexture(m_background);
    widgetReleaseTexture(m_font ? m_font->getQuad() : nullptr);
}

void KC_GUI_LINEBOX::setAlpha(float alpha)
{
    if (m_background)
        m_background->setAlpha(alpha);
    if (m_font)
        m_font->setAlpha(alpha);
}

void KC_GUI_LINEBOX::setFontColor(const KS_COLOR& color)
{
    m_fontColor = color;
    if (m_font)
    {
        m_font->setColor(color);
        // Puts the widget's alpha back over the one that came with the colour.
        m_font->setAlpha(m_alpha);
    }
}

void KC_GUI_LINEBOX::setLetterSpacing(int32_t pixels)
{
    m_letterSpacing = pixels;
    if (m_font)
        m_font->m_letterSpacing = pixels;
}

float KC_GUI_LINEBOX::inputWidth() const
{
    return m_inputArea ? m_inputArea->widthOrRadius : 0.0f;
}

void KC_GUI_LINEBOX::setInputArea(float left, float top, float right, float bottom)
{
    m_insetLeft = left;
    m_insetTop = top;
    m_insetRight = right;
    m_insetBottom = bottom;
    if (!m_inputArea || !m_background)
        return;
    // With a 200 wide background and insets of 20 left and 10 right, the area is 170 wide, its
    // centre moves by 5 and its pivot is 85.
    const float w = m_background->getWidth() - left - right;
    const float h = m_background->getHeight() - top - bottom;
    m_inputArea->setWidth(w);
    m_inputArea->setHeight(h);
    m_inputTransform.position.x = (left - right) * 0.5f;
    m_inputTransform.position.y = (top - bottom) * 0.5f;
    // The hit zone maps points through the pivot: the area is centred on
    // its position.
    m_inputTransform.pivot.x = w * 0.5f;
    m_inputTransform.pivot.y = h * 0.5f;
    // The text's starting x depends on the area's width, so it is worked out again.
    setAlignment(m_alignment);
}

void KC_GUI_LINEBOX::setAlignment(int32_t hotSpot)
{
    if (hotSpot < 0 || hotSpot > 8)
        return;
    if (!m_font)
    {
        m_pendingAlignment = hotSpot;
        return;
    }
    const float f = float(m_font->m_margin / 2);
    const float half = inputWidth() * 0.5f;
    // Only the column counts: 0, 3 and 6 become 3, while 2, 5 and 8 become 5 and the rest 4. With
    // a width of 170 and f of 4, the left position is -81 and the right one 81.
    switch (hotSpot % 3)
    {
    case 0:
        m_textTransform.position.x = f - half;
        m_alignment = 3;
        break;
    case 2:
        // Mirrors the left inset, so right-aligned text ends inside the area.
        m_textTransform.position.x = half - f;
        m_alignment = 5;
        break;
    default:
        m_textTransform.position.x = 0.0f;
        m_alignment = 4;
        break;
    }
    m_textTransform.position.y = 0.0f;
    m_textTransform.position.z = 0.0f;
}

int KC_GUI_LINEBOX::firstLineWidth(const std::wstring& text) const
{
    return m_font ? m_font->lineWidth(text) : 0;
}

// Returns 1 only when the text is taken over now. Text stored for a later load and text refused by
// a limit both return 0, and a refusal keeps the old text and caret.
int KC_GUI_LINEBOX::setText(const std::wstring& text)
{
    if (!m_font || !m_inputArea)
    {
        m_pendingText = text;
        m_hasPendingText = true;
        return 0;
    }
    // A negative maximum means no length limit.
    if (m_maxLength >= 0 && text.size() > size_t(m_maxLength))
        return 0;
    const int width = firstLineWidth(text);
    if (float(width) > inputWidth() || width > m_maxWidth)
        return 0;
    m_text = text;
    m_caret = 0;
    return 1;
}

void KC_GUI_LINEBOX::setBlinkPeriod(float seconds)
{
    m_blinkPeriod = seconds;
    m_blinkCountdown = seconds;
    m_caretVisible = true;
}

void KC_GUI_LINEBOX::restartBlink()
{
    m_blinkCountdown = m_blinkPeriod;
    m_caretVisible = true;
}

bool KC_GUI_LINEBOX::canInsert(int key, wchar_t ch) const
{
    if (ch == 0 || ch == kTab || isControlCharacter(ch))
        return false;
    // A button press leaves the typed text of an earlier key of the same
    // frame in place; it types nothing itself.
    if (isMouseButton(key) || isControlKey(key))
        return false;
    // The unsigned cast keeps a negative maximum unlimited: -1 becomes 4294967295.
    if (uint32_t(m_text.size()) >= uint32_t(m_maxLength))
        return false;
    if (m_excluded.find(ch) != std::wstring::npos)
        return false;
    // std::wstring::insert throws for a position past the end.
    if (size_t(m_caret) > m_text.size())
        return false;
    const int width = firstLineWidth(m_text);
    // Demands room for two such characters. In a 170 wide area with advance 8 and spacing 1, a
    // text of 151 passes (169) and one of 152 does not (170).
    if (!(inputWidth() > float(width + 2 * (m_font->charAdvance(ch) + m_letterSpacing))))
        return false;
    // The pixel limit holds for the text as it would be after the insertion.
    std::wstring after = m_text;
    after.insert(size_t(m_caret), 1, ch);
    return firstLineWidth(after) <= m_maxWidth;
}

KS_GUI_EVENT* KC_GUI_LINEBOX::onPress()
{
    // Clears the code of an earlier press, so the answer describes this one alone.
    m_event.code = kGuiEventNone;
    if (!m_loaded || !m_inputArea)
        return nullptr;
    // A click outside the area makes the field inactive. A keyboard-only field skips this branch,
    // so clicks never change its active state.
    if (guiLeftButtonPressed() && !m_keyboardOnly)
    {
        m_active = m_inputArea->containsPoint(m_pointerX, m_pointerY);
        if (m_active)
            m_event.code = kGuiEventPressed;
        return eventIfSet();
    }
    if (!m_active || !gInput)
        return nullptr;
    const int key = gInput->m_lastKey;
    // Keeps the caret visible while keys arrive, even for a key that changes nothing.
    if (key != 0)
        restartBlink();
    const size_t length = m_text.size();
    switch (key)
    {
    case kBackspace:
        if (m_caret > 0)
        {
            // With "abc" and the caret at 2, this removes the "b" and leaves the caret at 1.
            m_text.erase(size_t(m_caret - 1), 1);
            --m_caret;
        }
        break;
    case kLeft:
        if (m_caret > 0)
            --m_caret;
        break;
    case kRight:
        if (size_t(m_caret) < length)
            ++m_caret;
        break;
    case kHome:
        m_caret = 0;
        break;
    case kEnd:
        m_caret = int32_t(length);
        break;
    case kDelete:
        if (size_t(m_caret) < length)
            m_text.erase(size_t(m_caret), 1);
        break;
    default:
    {
        const wchar_t ch = gInput->m_typedText[0];
        if (canInsert(key, ch))
        {
            m_text.insert(size_t(m_caret), 1, ch);
            ++m_caret;
            // Only an insertion reports a change; caret moves and deletions answer null.
            m_event.code = kGuiEventValueChanged;
        }
        break;
    }
    }
    return eventIfSet();
}

KS_GUI_EVENT* KC_GUI_LINEBOX::update()
{
    if (m_active)
    {
        if (m_blinkCountdown > 0.0f)
        {
            m_blinkCountdown -= gFrameTime;
        }
        else
        {
            // The caret flips on the first update that finds the countdown used up, not on the one
            // that uses it up.
            m_blinkCountdown = m_blinkPeriod;
            m_caretVisible = !m_caretVisible;
        }
    }
    else
    {
        m_caretVisible = false;
    }
    return nullptr;
}

// Walks the advances up to index to find the caret's x in text coordinates; an index past the end
// gives the end of the text.
float KC_GUI_LINEBOX::caretPosition(int32_t index) const
{
    if (!m_font)
        return 0.0f;
    const int saved = m_font->m_hotSpot;
    // lineOffsetX goes by the font's own hot spot, so the field's alignment is lent to it and then
    // put back.
    m_font->m_hotSpot = m_alignment;
    float x = float(m_font->lineOffsetX(m_text));
    m_font->m_hotSpot = saved;
    const float sx = m_font->getTransform() ? m_font->getTransform()->scale.x : 1.0f;
    for (int32_t i = 0; i < index && size_t(i) < m_text.size(); ++i)
    {
        const G_SIMPLE_FONT::Glyph* glyph = m_font->findGlyph(int(m_text[size_t(i)]));
        if (!glyph)
            glyph = m_font->findGlyph('?');
        if (glyph)
            x += float(glyph->xAdvance + m_letterSpacing) * sx;
    }
    return x;
}

void KC_GUI_LINEBOX::draw()
{
    if (!m_loaded)
        return;
    if (m_background)
        m_background->drawWithParents();
    if (!m_font || !m_font->getTransform())
        return;
    KS_TRANSFORM3 world;
    m_textTransform.composeWithParents(world);
    // The composed transform already contains its ancestors; keeping a parent would apply them
    // twice.
    world.parent = nullptr;
    KS_TRANSFORM3* fontTransform = m_font->getTransform();
    KS_TRANSFORM3* savedParent = fontTransform->parent;
    const int savedHotSpot = m_font->m_hotSpot;
    // Points the font at a local variable, so the old parent must be restored before this method
    // returns.
    fontTransform->parent = &world;
    m_font->m_hotSpot = m_alignment;

    const float y = -m_insetBottom + float(m_font->lineOffsetY());
    const float sx = fontTransform->scale.x;
    float x = float(m_font->lineOffsetX(m_text));
    float caretX = x;
    for (size_t i = 0; i < m_text.size(); ++i)
    {
        if (int32_t(i) == m_caret)
            caretX = x;
        // Each character is drawn at a whole pixel while x keeps its fraction, so rounding does
        // not add up along the line: 10.7 draws at 10.
        const int advance = m_font->drawChar(m_text[i], float(int(x)), y);
        if (advance != 0)
            x += float(advance + m_letterSpacing) * sx;
    }
    // The loop never reaches a caret behind the last character, nor one in an empty text.
    if (size_t(m_caret) >= m_text.size())
        caretX = x;
    if (m_caretVisible && m_active)
        m_font->drawChar(L'|', float(int(caretX - 2.0f)), y);

    // Restores the font's state, so that code using the font outside draw finds its own hot spot
    // and parent.
    m_font->m_hotSpot = savedHotSpot;
    fontTransform->parent = savedParent;
}

} // namespace KES
