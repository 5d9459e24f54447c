#include "engine/graphics/text_mesh.h"

#include <algorithm>
#include <mutex>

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

// Appends one attribute to a font's key: "v", the value and a NUL when
// present (a value holds no NUL), "m" when missing, so that two keys are
// equal only for the same values in the same places.
void appendAttribute(std::string& key, const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
    {
        key += 'm';
        return;
    }
    key += 'v';
    key += attribute.value();
    key += '\0';
}

// Everything load reads from a font document, as it stands there: two
// documents with the same key give the same glyphs, kerning and metrics.
std::string fontKey(const pugi::xml_node& root)
{
    std::string key;
    appendAttribute(key, root.child("info"), "face");
    const pugi::xml_node common = root.child("common");
    for (const char* name : {"lineHeight", "base", "scaleW", "scaleH"})
        appendAttribute(key, common, name);
    for (pugi::xml_node c = root.child("chars").first_child(); c; c = c.next_sibling())
    {
        if (c.type() != pugi::node_element)
            continue;
        key += 'c';
        for (const char* name : {"id", "x", "y", "width", "height", "xoffset", "yoffset", "xadvance"})
            appendAttribute(key, c, name);
    }
    for (pugi::xml_node k = root.child("kernings").first_child(); k; k = k.next_sibling())
    {
        if (k.type() != pugi::node_element)
            continue;
        key += 'k';
        for (const char* name : {"first", "second", "amount"})
            appendAttribute(key, k, name);
    }
    return key;
}
} // namespace

// The glyph owners in use, by font key. An entry goes when the last mesh
// holding its owner lets go; a font loaded again after that (its document
// collected and read anew, say) is read again.
class G_TEXT_MESH::FontCache
{
  public:
    static FontCache& instance()
    {
        // Never destroyed: a mesh destroyed during static destruction still
        // hands its font back here.
        static FontCache* cache = new FontCache();
        return *cache;
    }

    std::shared_ptr<const G_TEXT_MESH> acquire(const pugi::xml_node& root)
    {
        std::string key = fontKey(root);
        if (std::shared_ptr<const G_TEXT_MESH> font = find(key))
            return font;
        // Read outside the lock; a font another thread entered meanwhile
        // wins, and the one read here goes again (outside the lock too, as
        // its release takes it).
        auto owner = std::make_unique<G_TEXT_MESH>();
        owner->readFont(root);
        const G_TEXT_MESH* raw = owner.get();
        std::shared_ptr<const G_TEXT_MESH> font(owner.release(),
                                                [](const G_TEXT_MESH* gone) { instance().forget(gone); });
        // The key stays as long as the font: no room beyond its length.
        key.shrink_to_fit();
        std::lock_guard<std::mutex> guard(m_lock);
        Entry& entry = m_fonts[std::move(key)];
        if (std::shared_ptr<const G_TEXT_MESH> entered = entry.font.lock())
            return entered;
        entry.owner = raw;
        entry.font = font;
        return font;
    }

    size_t size()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_fonts.size();
    }

  private:
    struct Entry
    {
        const G_TEXT_MESH* owner = nullptr;
        std::weak_ptr<const G_TEXT_MESH> font;
    };

    std::shared_ptr<const G_TEXT_MESH> find(const std::string& key)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_fonts.find(key);
        return it == m_fonts.end() ? nullptr : it->second.font.lock();
    }

    // The last holder of a font let go. Its entry may already hold a font
    // read anew by another thread, which stays; the entry is matched by
    // owner and goes before the owner is deleted, so a new owner at the
    // same address cannot be taken for this one.
    void forget(const G_TEXT_MESH* owner)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it)
            {
                if (it->second.owner == owner)
                {
                    m_fonts.erase(it);
                    break;
                }
            }
        }
        delete owner;
    }

    std::mutex m_lock;
    std::map<std::string, Entry> m_fonts;
};

size_t G_TEXT_MESH::sharedFontCount()
{
    return FontCache::instance().size();
}

G_TEXT_MESH::G_TEXT_MESH() = default;

G_TEXT_MESH::~G_TEXT_MESH()
{
    clear();
    for (auto& entry : m_glyphs)
        delete entry.second;
}

void G_TEXT_MESH::clear()
{
    m_glyphOwner.reset();
    m_color = KS_COLOR();
    m_hotSpot = 4;
    m_loaded = false;
}

bool G_TEXT_MESH::load(const pugi::xml_document* document, KS_TEXTURE* texture, unsigned capacity)
{
    if (!document || !texture)
        return false;
    // The font held so far is let go by the assignment, after the new one
    // is in hand: reloading with the same font keeps its glyphs.
    m_glyphOwner = FontCache::instance().acquire(document->first_child());
    m_texture = texture;
    copyMetrics(*m_glyphOwner);
    reserve(capacity);
    m_loaded = true;
    return true;
}

void G_TEXT_MESH::copyMetrics(const G_TEXT_MESH& font)
{
    m_face = font.m_face;
    m_lineHeight = font.m_lineHeight;
    m_base = font.m_base;
    m_scaleWidth = font.m_scaleWidth;
    m_scaleHeight = font.m_scaleHeight;
}

void G_TEXT_MESH::readFont(const pugi::xml_node& root)
{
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
        auto glyph = std::make_unique<KS_FONT_GLYPH>();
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
        m_glyphs[id] = glyph.release();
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
    m_loaded = true;
}

void G_TEXT_MESH::reserve(unsigned n)
{
    m_capacity = n;
}

void G_TEXT_MESH::growQuads(size_t quads)
{
    if (m_vertices.size() >= quads * 4)
        return;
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
}

const KS_FONT_GLYPH* G_TEXT_MESH::findGlyph(unsigned code) const
{
    const GlyphMap& table = glyphs();
    auto it = table.find(code);
    return it == table.end() ? nullptr : it->second;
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
    // A text longer than the room widens it, as reserve would.
    if (length > m_capacity)
        m_capacity = unsigned(length);
    growQuads(length + 1);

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
    if (m_textBuffer.size() != size_t(m_capacity) + 1)
        m_textBuffer.resize(size_t(m_capacity) + 1);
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
