/*
 * Draws text from a bitmap font whose glyph rectangles come from an XML description. load fills a
 * table keyed by character code and creates one quad, which drawChar then reuses for each
 * character with another region of the texture. drawText places the characters line by line, using
 * lineWidth to align each line by the hot spot, and drawFormatList formats into a fixed buffer
 * before calling it. Scale is read from the quad's transform, so changing that transform changes
 * the spacing too.
 */
#include "engine/graphics/simple_font.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/graphics/mesh.h"
#include "engine/graphics/texture.h"

namespace KES
{

G_SIMPLE_FONT::G_SIMPLE_FONT(const pugi::xml_node& node, KS_TEXTURE* texture, int capacity)
    : m_capacity(std::max(capacity, kMinCapacity))
{
    m_wideBuffer.assign(size_t(m_capacity), L'\0');
    // A constructor cannot return load's 1 or -1, so the result is kept in a member.
    m_loadResult = load(node, texture);
    m_letterSpacing = 0;
    m_lineSpacing = 0;
}

// The quad belongs to the font; the texture it shows is not deleted here.
G_SIMPLE_FONT::~G_SIMPLE_FONT()
{
    delete m_quad;
}

int G_SIMPLE_FONT::load(const pugi::xml_node& node, KS_TEXTURE* texture)
{
    m_lineHeight = node.child("common").attribute("lineHeight").as_int();
    m_quad = new KC_QUAD_MESH();
    m_quad->setTexture(texture, nullptr);
    KS_TEXTURE* bound = m_quad->getTexture();
    m_textureWidth = bound ? float(bound->width) : 0.0f;
    m_textureHeight = bound ? float(bound->height) : 0.0f;
    // Without a texture size the divisor is 1, which avoids dividing by zero and leaves the
    // coordinates in pixels.
    const float tw = m_textureWidth > 0.0f ? m_textureWidth : 1.0f;
    const float th = m_textureHeight > 0.0f ? m_textureHeight : 1.0f;

    // The first child of "chars", whatever its name, then its siblings
    // named "char".
    const pugi::xml_node chars = node.child("chars");
    for (pugi::xml_node c = chars.first_child(); c; c = c.next_sibling("char"))
    {
        // The first child can be a comment or text, which has no glyph attributes.
        if (c.type() != pugi::node_element)
            continue;
        Glyph glyph;
        glyph.code = c.attribute("id").as_int();
        const int x = c.attribute("x").as_int();
        const int y = c.attribute("y").as_int();
        glyph.width = c.attribute("width").as_int();
        glyph.height = c.attribute("height").as_int();
        glyph.xOffset = c.attribute("xoffset").as_int();
        glyph.yOffset = c.attribute("yoffset").as_int();
        glyph.xAdvance = c.attribute("xadvance").as_int();
        // Pixels become fractions of the texture: x = 64 and width 32 on a 256 pixel texture give
        // 0.25 to 0.375.
        glyph.left = float(x) / tw;
        glyph.top = float(y) / th;
        glyph.right = float(x + glyph.width) / tw;
        glyph.bottom = float(y + glyph.height) / th;
        // A repeated id replaces the earlier glyph, while m_glyphCount goes up for each element
        // read.
        m_glyphs[glyph.code] = glyph;
        ++m_glyphCount;
    }
    if (m_glyphs.empty())
        return -1;
    m_margin = kLoadedMargin;
    m_quad->setHotSpot(4);
    // This hot spot aligns lines of text and is separate from the one just given to the quad.
    m_hotSpot = 0;
    return 1;
}

const G_SIMPLE_FONT::Glyph* G_SIMPLE_FONT::findGlyph(int code) const
{
    const auto it = m_glyphs.find(code);
    return it != m_glyphs.end() ? &it->second : nullptr;
}

float G_SIMPLE_FONT::scaleX() const
{
    return m_quad && m_quad->m_transform ? m_quad->m_transform->scale.x : 1.0f;
}

float G_SIMPLE_FONT::scaleY() const
{
    return m_quad && m_quad->m_transform ? m_quad->m_transform->scale.y : 1.0f;
}

// The advance is unscaled and without letter spacing; a character the font lacks gives 0.
int G_SIMPLE_FONT::charAdvance(wchar_t character) const
{
    const Glyph* glyph = findGlyph(int(character));
    return glyph ? glyph->xAdvance : 0;
}

// Measures up to the first newline, so callers may pass all the remaining text.
int G_SIMPLE_FONT::lineWidth(const std::wstring& text) const
{
    if (m_glyphs.empty())
        return 0;
    int sum = 0;
    const float sx = scaleX();
    for (wchar_t c : text)
    {
        if (c == L'\n')
            break;
        const Glyph* glyph = findGlyph(int(c));
        // The sum is cut to a whole number after each glyph: two advances of 7 at scale 1.5 give
        // 10, then 20, not 21.
        if (glyph && glyph->xAdvance >= 1)
            sum = int(float(glyph->xAdvance + m_letterSpacing) * sx + float(sum));
    }
    return sum;
}

// Hot spots form a 3 by 3 grid numbered by rows, so 1, 4 and 7 centre the line and 2, 5 and 8 end
// it at x.
int G_SIMPLE_FONT::lineOffsetFor(const wchar_t* line, size_t length) const
{
    const int w = lineWidth(std::wstring(line, length));
    switch (m_hotSpot)
    {
    case 1:
    case 4:
    case 7:
        return w / -2;
    case 2:
    case 5:
    case 8:
        return -w;
    default:
        return 0;
    }
}

int G_SIMPLE_FONT::lineOffsetX(const std::wstring& text) const
{
    return lineOffsetFor(text.c_str(), text.size());
}

// Rows of the same grid: 3 to 5 centre the block, 6 to 8 put it above y. Three lines of 20 with
// spacing 4 make 68, so the offset is -34 or -68. drawText does not apply it; that is left to the
// caller.
int G_SIMPLE_FONT::lineOffsetY(int lines) const
{
    const int block = lines * m_lineHeight + (lines > 1 ? (lines - 1) * m_lineSpacing : 0);
    if (m_hotSpot >= 3 && m_hotSpot <= 5)
        return block / -2;
    if (m_hotSpot >= 6 && m_hotSpot <= 8)
        return -block;
    return 0;
}

// Returns the unscaled advance of the glyph drawn, which is that of '?' when the character is
// unknown, or 0 if nothing was drawn.
int G_SIMPLE_FONT::drawChar(wchar_t character, float x, float y)
{
    if (m_glyphs.empty() || !m_quad || !m_quad->m_transform)
        return 0;
    const Glyph* glyph = findGlyph(int(character));
    if (!glyph)
        glyph = findGlyph('?');
    if (!glyph)
        return 0;
    m_quad->drawRegion(x + float(glyph->xOffset), y + float(glyph->yOffset) * scaleY(), glyph->left,
                       glyph->top, glyph->right, glyph->bottom, float(glyph->width), float(glyph->height));
    return glyph->xAdvance;
}

void G_SIMPLE_FONT::drawText(int x, int y, const std::wstring& text)
{
    const wchar_t* chars = text.c_str();
    const size_t length = text.size();
    int dx = lineOffsetFor(chars, length);
    int line = 0;
    float sum = 0.0f;
    const float sx = scaleX();
    for (size_t i = 0; i < length; ++i)
    {
        const wchar_t c = chars[i];
        if (c == L'\n')
        {
            ++line;
            sum = 0.0f;
            // Every line is aligned by its own width, so the offset is worked out again from the
            // text behind the newline.
            dx = lineOffsetFor(chars + i + 1, length - i - 1);
            continue;
        }
        // Only the drawn position is cut to whole pixels; sum keeps its fraction, so rounding does
        // not build up along the line.
        const int adv = drawChar(c, float(int(float(x) + sum + float(dx))),
                                 float(y + line * (m_lineHeight + m_lineSpacing)));
        if (adv != 0)
            sum += float(adv + m_letterSpacing) * sx;
    }
}

int G_SIMPLE_FONT::drawFormatList(float x, float y, const wchar_t* format, const KCFormatArg* args,
                                  size_t argCount)
{
    const int result = vformatWide(m_wideBuffer.data(), m_wideBuffer.size(), format, args, argCount);
    // A result of 0 draws nothing. Otherwise the text is taken up to the buffer's first null
    // character.
    if (result != 0)
        drawText(int(x), int(y), std::wstring(m_wideBuffer.data()));
    return result;
}

void G_SIMPLE_FONT::setColor(const KS_COLOR& color)
{
    if (m_quad)
        m_quad->setColor(color);
}

void G_SIMPLE_FONT::setAlpha(float alpha)
{
    if (m_quad)
        m_quad->setAlpha(alpha);
}

// Null keeps the current texture. Glyph coordinates are not computed again, so the new texture
// needs the same proportional layout.
void G_SIMPLE_FONT::setTexture(KS_TEXTURE* texture)
{
    if (m_quad && texture)
        m_quad->KC_MESH::setTexture(texture);
}

KS_TEXTURE* G_SIMPLE_FONT::getTexture() const
{
    return m_quad ? m_quad->getTexture() : nullptr;
}

// Hands out the quad's own transform, not a copy, so edits affect the next text drawn.
KS_TRANSFORM3* G_SIMPLE_FONT::getTransform() const
{
    return m_quad ? m_quad->m_transform : nullptr;
}

} // namespace KES
