/*
 * Draws a textured rectangle from a heap-allocated four-vertex quad, with a transform whose pivot
 * follows the hot spot. Textures are fetched and handed back through one shared source, and the
 * renderer's default texture, compared by pointer, marks a sprite that holds nothing.
 * Construction, acquiring, releasing and copying meet in bindTexture, which builds the quad on
 * first use, takes over the texture's size when none was set and recomputes the pivot. The pivot
 * is written through the transform pointer, so a transform may be freed only after the last bind
 * that uses it.
 */
#include "engine/graphics/sprite.h"

#include <pugixml.hpp>

#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"

namespace KES
{

namespace
{
KS_TEXTURE* managerGetTexture(const std::string& name)
{
    return gResourceManager ? gResourceManager->getTexture(name) : rendererDefaultTexture();
}

bool managerReleaseTexture(KS_TEXTURE* texture)
{
    return gResourceManager ? gResourceManager->releaseTexture(texture) : false;
}

// Shared by every sprite and read again at release, so a texture fetched before a switch of source
// goes back to the new one.
KS_SPRITE_TEXTURE_SOURCE g_source{managerGetTexture, managerReleaseTexture};
} // namespace

void setSpriteTextureSource(const KS_SPRITE_TEXTURE_SOURCE& source)
{
    // Each function falls back on its own, so a caller may replace just one of them.
    g_source.getTexture = source.getTexture ? source.getTexture : managerGetTexture;
    g_source.releaseTexture = source.releaseTexture ? source.releaseTexture : managerReleaseTexture;
}

KS_TEXTURE* rendererDefaultTexture()
{
    KCRenderer* renderer = KCRenderer::instance();
    return renderer ? renderer->defaultTexture() : nullptr;
}

G_SPRITE::G_SPRITE()
{
    m_mesh.clear();
    m_mesh.m_stateWord = KC_MESH::kDefaultStateWord;
    // Must exist before bindTexture, whose setHotSpot call writes the pivot into it and skips a
    // null transform.
    m_mesh.m_transform = new KS_TRANSFORM3();
    bindTexture(rendererDefaultTexture());
}

G_SPRITE::G_SPRITE(const std::string& textureName) : G_SPRITE()
{
    m_textureName = textureName;
}

G_SPRITE::G_SPRITE(const pugi::xml_node& node) : G_SPRITE()
{
    // A virtual call here would reach only this class's reader anyway.
    G_SPRITE::loadXml(node);
}

G_SPRITE::G_SPRITE(const G_SPRITE& other)
{
    m_mesh.clear();
    copyFrom(other);
    // copyFrom leaves the default texture bound, so the copy fetches its own by name and each
    // sprite pairs its own fetch with its own release.
    if (other.holdsTexture() && !m_textureName.empty())
        bindTexture(g_source.getTexture(m_textureName));
}

G_SPRITE& G_SPRITE::operator=(const G_SPRITE& other)
{
    assign(other);
    return *this;
}

void G_SPRITE::assign(const G_SPRITE& other)
{
    // Going on with itself would delete the very transform and quad that copyFrom is about to
    // read.
    if (&other == this)
        return;
    // Comes before the transform is deleted, because releasing rebinds the default texture and
    // that writes the pivot.
    if (holdsTexture())
        releaseTexture();
    if (m_ownsTransform)
        delete m_mesh.m_transform;
    m_mesh.m_transform = nullptr;
    freeStorage();
    copyFrom(other);
    if (other.holdsTexture())
        acquireTexture();
}

// Shared part of copying: flag, transform, word, name, size and hot spot,
// then the default texture.
void G_SPRITE::copyFrom(const G_SPRITE& other)
{
    m_ownsTransform = other.m_ownsTransform;
    // An owned transform is cloned; a borrowed one is shared, so moving it moves both sprites.
    if (other.m_ownsTransform && other.m_mesh.m_transform)
        m_mesh.m_transform = new KS_TRANSFORM3(*other.m_mesh.m_transform);
    else
        m_mesh.m_transform = other.m_mesh.m_transform;
    m_mesh.m_stateWord = other.m_mesh.m_stateWord;
    m_textureName = other.m_textureName;
    m_size = other.m_size;
    m_hotSpot = other.m_hotSpot;
    // Needs the size and hot spot set above: the quad is built anew from them, white and showing
    // the full texture.
    bindTexture(rendererDefaultTexture());
}

G_SPRITE::~G_SPRITE()
{
    if (holdsTexture())
    {
        g_source.releaseTexture(m_mesh.m_texture);
        m_mesh.m_texture = rendererDefaultTexture();
    }
    if (m_ownsTransform)
        delete m_mesh.m_transform;
    m_mesh.m_transform = nullptr;
    freeStorage();
}

void G_SPRITE::freeStorage()
{
    delete[] m_mesh.m_vertexStorage;
    m_mesh.m_vertexStorage = nullptr;
    m_mesh.clear();
}

bool G_SPRITE::holdsTexture() const
{
    return m_mesh.m_texture && m_mesh.m_texture != rendererDefaultTexture();
}

void G_SPRITE::moveCorners()
{
    KS_VERTEX* v = m_mesh.m_vertexStorage;
    if (!v)
        return;
    // Corner 0 stays at the origin. A size of 64 by 32 puts the others at (64, 0), (64, 32) and
    // (0, 32).
    v[1].x = m_size.x;
    v[1].y = 0.0f;
    v[2].x = m_size.x;
    v[2].y = m_size.y;
    v[3].x = 0.0f;
    v[3].y = m_size.y;
}

void G_SPRITE::bindTexture(KS_TEXTURE* texture)
{
    m_mesh.m_texture = texture;
    if (!m_mesh.m_vertexStorage)
    {
        KS_VERTEX* v = new KS_VERTEX[4];
        const float u[4] = {0, 1, 1, 0};
        const float t[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i)
        {
            v[i].color = KS_COLOR(0xFFFFFFFFu);
            v[i].setUV(u[i], t[i]);
        }
        m_mesh.m_vertexStorage = v;
        moveCorners();
        m_mesh.setVertices(v, 4);
        m_mesh.setIndices(kQuadIndices, 6);
    }
    // A size of -1 means not set yet. One such side replaces both: 50 by -1 with a 64 by 32
    // texture becomes 64 by 32.
    if (texture && texture != rendererDefaultTexture() && (m_size.x == -1.0f || m_size.y == -1.0f))
    {
        m_size = KS_POINTf(float(texture->width), float(texture->height));
        moveCorners();
    }
    setHotSpot(m_hotSpot);
}

void G_SPRITE::acquireTexture()
{
    // Once another texture is bound, a repeated call fetches nothing, so fetches do not pile up
    // against a single release.
    if (m_mesh.m_texture == rendererDefaultTexture() && !m_textureName.empty())
        bindTexture(g_source.getTexture(m_textureName));
}

void G_SPRITE::releaseTexture()
{
    if (m_mesh.m_texture != rendererDefaultTexture())
    {
        if (m_mesh.m_texture)
            g_source.releaseTexture(m_mesh.m_texture);
        bindTexture(rendererDefaultTexture());
    }
}

void G_SPRITE::setTextureName(const std::string& name)
{
    // While the default texture is shown, the name is just stored and the fetch waits for
    // acquireTexture.
    if (m_mesh.m_texture == rendererDefaultTexture())
    {
        m_textureName = name;
        return;
    }
    releaseTexture();
    m_textureName = name;
    acquireTexture();
}

void G_SPRITE::setHotSpot(int code, float dx, float dy)
{
    m_hotSpot = code;
    KS_TRANSFORM3* t = m_mesh.m_transform;
    const KS_VERTEX* v = m_mesh.m_vertexStorage;
    // Measured from the corners, so the pivot fits the rectangle as drawn.
    const float w = v ? v[1].x - v[0].x : m_size.x;
    const float h = v ? v[3].y - v[0].y : m_size.y;
    float x = 0.0f, y = 0.0f;
    if (t && hotSpotAnchor(code, w, h, x, y))
    {
        // The offsets are not stored: the next setSize or bind recomputes the pivot without them.
        t->pivot.x = x + dx;
        t->pivot.y = y + dy;
    }
}

void G_SPRITE::setSize(float w, float h)
{
    m_size = KS_POINTf(w, h);
    moveCorners();
    setHotSpot(m_hotSpot);
}

void G_SPRITE::setTexel(float left, float top, float right, float bottom)
{
    KS_VERTEX* v = m_mesh.m_vertexStorage;
    if (!v)
        return;
    v[0].u = v[3].u = left;
    v[0].v = v[1].v = top;
    v[1].u = v[2].u = right;
    v[2].v = v[3].v = bottom;
}

KS_RECTf G_SPRITE::getTexel() const
{
    const KS_VERTEX* v = m_mesh.m_vertexStorage;
    if (!v)
        return KS_RECTf();
    return KS_RECTf(v[0].u, v[0].v, v[2].u, v[2].v);
}

void G_SPRITE::setTexelFromSize()
{
    const KS_TEXTURE* t = m_mesh.m_texture;
    if (!t || t->width <= 0 || t->height <= 0)
        return;
    // The size is cut to whole pixels first: a width of 32.7 on a 128 pixel texture gives 32 / 128
    // = 0.25.
    setTexel(0.0f, 0.0f, float(int(m_size.x)) / float(t->width), float(int(m_size.y)) / float(t->height));
}

void G_SPRITE::setGridFrame(int columns, int rows, int index)
{
    if (columns <= 0 || rows <= 0)
        return;
    const float cw = 1.0f / float(columns), ch = 1.0f / float(rows);
    // Frames count row by row from 0. With 4 columns and 2 rows, index 5 is column 1, row 1: left
    // 0.25, top 0.5, right 0.5, bottom 1. The index is not checked against the grid, so the caller
    // keeps it below columns * rows.
    const float left = float(index % columns) * cw;
    const float top = float(index / columns) * ch;
    setTexel(left, top, left + cw, top + ch);
}

void G_SPRITE::setAlpha(float alpha)
{
    // Clamps to 0..255 and rounds to nearest: 0.5 gives 128. The colour bits below the top byte
    // are kept.
    uint32_t a = 0;
    if (alpha >= 1.0f)
        a = 255;
    else if (alpha > 0.0f)
        a = uint32_t(alpha * 255.0f + 0.5f);
    for (int i = 0; i < m_mesh.m_vertexCount && m_mesh.m_vertices; ++i)
    {
        KS_COLOR& c = m_mesh.m_vertices[i].color;
        c.argb = (c.argb & 0x00FFFFFFu) | (a << 24);
    }
}

void G_SPRITE::setTransform(KS_TRANSFORM3* transform)
{
    if (!transform)
        return;
    // Passing the sprite its current transform does not delete it, but ownership still moves to
    // the caller.
    if (m_ownsTransform && m_mesh.m_transform != transform)
        delete m_mesh.m_transform;
    m_ownsTransform = false;
    m_mesh.m_transform = transform;
}

void G_SPRITE::drawWithParents()
{
    m_mesh.drawWithParents();
}

bool G_SPRITE::loadXml(const pugi::xml_node& node)
{
    if (!node)
        return false;
    // A FILE child wins over the TEXTURE attribute; with neither, the name becomes empty and
    // acquireTexture does nothing.
    if (pugi::xml_node file = node.child("FILE"))
        m_textureName = file.text().as_string();
    else
        m_textureName = node.attribute("TEXTURE").as_string();

    if (pugi::xml_node hot = node.child("HOT_SPOT"))
        setHotSpot(hotSpotFromName(hot.text().as_string()), 0.0f, 0.0f);
    if (pugi::xml_node pos = node.child("POS"))
    {
        KS_POINTf p;
        p.setFromText(pos.text().as_string());
        if (m_mesh.m_transform)
            m_mesh.m_transform->setPosition(p.x, p.y, 0.0f);
    }
    if (pugi::xml_node transform = node.child("TRANSFORM"))
    {
        if (m_mesh.m_transform)
            m_mesh.m_transform->setFromText(transform.text().as_string());
    }
    // A size read here replaces the -1 marker, so a texture acquired later does not change it.
    // setSize also applies the hot spot read above to the new size.
    if (pugi::xml_node size = node.child("SIZE"))
    {
        KS_POINTf s;
        s.setFromText(size.text().as_string());
        setSize(s.x, s.y);
    }
    if (pugi::xml_node color = node.child("COLOR"))
    {
        KS_COLOR c;
        c.setFromText(color.text().as_string());
        setColor(c);
    }
    if (pugi::xml_node texel = node.child("TEXEL"))
    {
        KS_RECTf r;
        r.setFromText(texel.text().as_string());
        setTexelFromRect(r);
    }
    return true;
}

} // namespace KES
