#include "engine/graphics/text_mesh.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/graphics/renderer.h"

namespace KES
{

namespace
{
void setCorner(KS_VERTEX& vertex, float x, float y, float u, float v)
{
    vertex.x = x;
    vertex.y = y;
    vertex.z = 0.0f;
    vertex.setUV(u, v);
}
} // namespace

G_TEXT_MESH::G_TEXT_MESH() = default;

G_TEXT_MESH::~G_TEXT_MESH()
{
    clear();
}

void G_TEXT_MESH::clearGlyphs()
{
    for (auto& entry : m_glyphs)
        delete entry.second;
    m_glyphs.clear();
}

void G_TEXT_MESH::clear()
{
    if (m_loaded)
        clearGlyphs();
    m_color = KS_COLOR();
    m_hotSpot = 4;
    m_loaded = false;
}

bool G_TEXT_MESH::load(const pugi::xml_document* document, KS_TEXTURE* texture, unsigned capacity)
{
    if (!document || !texture)
        return false;
    clearGlyphs();
    m_loaded = false;
    m_texture = texture;

    const pugi::xml_node root = document->first_child();
    m_face = root.child("info").attribute("face").as_string();
    const pugi::xml_node common = root.child("common");
    m_lineHeight = common.attribute("lineHeight").as_uint();
    m_base = common.attribute("base").as_uint();
    m_scaleWidth = common.attribute("scaleW").as_uint();
    m_scaleHeight = common.attribute("scaleH").as_uint();
    // A page size of 0 would divide by zero; such a font gets coordinates
    // in pixels over 1, which draws garbage but nothing worse.
    const float sw = m_scaleWidth ? float(m_scaleWidth) : 1.0f;
    const float sh = m_scaleHeight ? float(m_scaleHeight) : 1.0f;

    for (pugi::xml_node c = root.child("chars").first_child(); c; c = c.next_sibling())
    {
        if (c.type() != pugi::node_element)
            continue;
        const unsigned id = c.attribute("id").as_uint();
        if (m_glyphs.count(id))
            continue;
        KS_FONT_GLYPH* glyph = new KS_FONT_GLYPH();
        glyph->font = this;
        const unsigned x = c.attribute("x").as_uint();
        const unsigned y = c.attribute("y").as_uint();
        glyph->width = c.attribute("width").as_uint(glyph->width);
        glyph->height = c.attribute("height").as_uint(glyph->height);
        glyph->xOffset = c.attribute("xoffset").as_int();
        glyph->yOffset = c.attribute("yoffset").as_int();
        glyph->xAdvance = c.attribute("xadvance").as_uint();
        glyph->left = float(x) / sw;
        glyph->top = float(y) / sh;
        glyph->right = float(x + glyph->width) / sw;
        glyph->bottom = float(y + glyph->height) / sh;
        m_glyphs[id] = glyph;
    }
    for (pugi::xml_node k = root.child("kernings").first_child(); k; k = k.next_sibling())
    {
        if (k.type() != pugi::node_element)
            continue;
        // Amounts are negative more often than not; reading them as signed
        // keeps the bits the format means.
        const unsigned first = k.attribute("first").as_uint();
        const unsigned second = k.attribute("second").as_uint();
        const int amount = k.attribute("amount").as_int();
        auto it = m_glyphs.find(second);
        if (it == m_glyphs.end())
            continue;
        it->second->kerning.emplace(first, amount);
    }
    reserve(capacity);
    m_loaded = true;
    return true;
}

void G_TEXT_MESH::reserve(unsigned n)
{
    const size_t quads = size_t(n) + 1;
    KS_VERTEX white;
    m_vertices.resize(quads * 4, white);
    const size_t oldQuads = m_indices.size() / 6;
    m_indices.resize(quads * 6);
    for (size_t k = oldQuads; k < quads; ++k)
    {
        const uint16_t base = uint16_t(4 * k);
        uint16_t* q = &m_indices[k * 6];
        q[0] = base;
        q[1] = uint16_t(base + 1);
        q[2] = uint16_t(base + 2);
        q[3] = base;
        q[4] = uint16_t(base + 2);
        q[5] = uint16_t(base + 3);
    }
    m_textBuffer.resize(quads);
}

const KS_FONT_GLYPH* G_TEXT_MESH::findGlyph(unsigned code) const
{
    auto it = m_glyphs.find(code);
    return it == m_glyphs.end() ? nullptr : it->second;
}

unsigned G_TEXT_MESH::lineWidth(const std::wstring& text) const
{
    return lineWidth(text.c_str(), text.size());
}

unsigned G_TEXT_MESH::lineWidth(const wchar_t* text, size_t length) const
{
    if (!m_loaded || !text)
        return 0;
    unsigned width = 0;
    for (size_t i = 0; i < length && text[i] != L'\n'; ++i)
    {
        if (const KS_FONT_GLYPH* glyph = findGlyph(unsigned(text[i])))
            width += glyph->xAdvance;
    }
    return width;
}

float G_TEXT_MESH::lineStartX(const wchar_t* line, size_t length) const
{
    const float w = float(lineWidth(line, length));
    switch (m_hotSpot)
    {
    case 1:
    case 4:
    case 7:
        return -w / 2.0f;
    case 2:
    case 5:
    case 8:
        return -w;
    default:
        return 0.0f;
    }
}

int G_TEXT_MESH::layout(const wchar_t* text, size_t length)
{
    if (!m_loaded || !text)
        return 0;
    if (m_vertices.size() < (length + 1) * 4)
        reserve(unsigned(length));

    size_t breaks = 0;
    for (size_t i = 0; i < length; ++i)
        breaks += text[i] == L'\n';
    const float h = float(m_lineHeight) * float(1 + breaks);
    float y = 0.0f;
    if (m_hotSpot == 3 || m_hotSpot == 4 || m_hotSpot == 5)
        y = -h / 2.0f;
    else if (m_hotSpot >= 6 && m_hotSpot <= 8)
        y = -h;
    float x = lineStartX(text, length);

    int quads = 0;
    unsigned previous = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned code = unsigned(text[i]);
        if (code == L'\n')
        {
            y += float(m_lineHeight);
            x = lineStartX(text + i + 1, length - i - 1);
            continue;
        }
        const KS_FONT_GLYPH* glyph = findGlyph(code);
        if (!glyph)
            continue;
        auto kern = glyph->kerning.find(previous);
        if (kern != glyph->kerning.end())
            x += float(kern->second);
        const float x0 = x + float(glyph->xOffset);
        const float y0 = y + float(glyph->yOffset);
        const float x1 = x0 + float(glyph->width);
        const float y1 = y0 + float(glyph->height);
        KS_VERTEX* v = &m_vertices[size_t(quads) * 4];
        setCorner(v[0], x0, y0, glyph->left, glyph->top);
        setCorner(v[1], x1, y0, glyph->right, glyph->top);
        setCorner(v[2], x1, y1, glyph->right, glyph->bottom);
        setCorner(v[3], x0, y1, glyph->left, glyph->bottom);
        ++quads;
        x += float(glyph->xAdvance);
        previous = code;
    }
    return quads;
}

void G_TEXT_MESH::submit(float x, float y, int quads)
{
    for (KS_VERTEX& v : m_vertices)
        v.color = m_color;
    m_transform.setPosition(x, y, 0.0f);
    KCRenderer* renderer = KCRenderer::instance();
    if (!renderer || quads <= 0)
        return;
    KS_TRANSFORM3 world;
    m_transform.composeWithParents(world);
    renderer->setWorldTransform(world);
    // The renderer's buffers hold a bounded number of quads; a longer text
    // goes in several batches, each using the index pattern from its start.
    const int perBatch =
        std::max(1, std::min(renderer->getVertexCapacity() / 4, renderer->getIndexCapacity() / 6));
    for (int first = 0; first < quads; first += perBatch)
    {
        const int count = std::min(perBatch, quads - first);
        renderer->drawBatch(&m_vertices[size_t(first) * 4], m_texture, &m_stateWord, count * 4,
                            m_indices.data(), count * 6);
    }
}

int G_TEXT_MESH::drawFormatList(float x, float y, const wchar_t* format, const KCFormatArg* args,
                                size_t argCount)
{
    if (!m_loaded)
        return 0;
    if (m_textBuffer.empty())
        reserve(0);
    const int result = vformatWide(m_textBuffer.data(), m_textBuffer.size(), format, args, argCount);
    if (result == 0 || result == -1)
        return result;
    if (result < 0)
        return result;
    const int quads = layout(m_textBuffer.data(), size_t(result));
    submit(x, y, quads);
    return result;
}

int G_TEXT_MESH::drawText(float x, float y, const std::wstring& text)
{
    if (!m_loaded)
        return 0;
    const int quads = layout(text.c_str(), text.size());
    submit(x, y, quads);
    return quads;
}

} // namespace KES
