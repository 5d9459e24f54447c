/*
 * Draws indexed vertex batches through the shared renderer, and adds a textured quad that owns its
 * four vertices. Setters edit the vertices in place; drawing passes the transform to the renderer
 * first and then submits the batch. The quad's size is not stored but measured from its corners,
 * and its texel values from 0 to 1 are relative to the window of the current frame. Free functions
 * at the end turn hot-spot names into codes and test the pointer against a mesh.
 */
#include "engine/graphics/mesh.h"

#include <cstring>

#include "engine/core/input.h"
#include "engine/graphics/renderer.h"

namespace KES
{

// Two triangles sharing the diagonal from corner 0 to 2; the corners run top left, top right,
// bottom right, bottom left.
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Codes count row by row through a 3 x 3 grid. Code 5 on a 64 x 32 area is column 2, row 1, so the
// anchor is (64, 16). Outside 0 to 8, x and y are left untouched.
bool hotSpotAnchor(int code, float w, float h, float& x, float& y)
{
    if (code < 0 || code > 8)
        return false;
    const float xs[3] = {0.0f, w / 2.0f, w};
    const float ys[3] = {0.0f, h / 2.0f, h};
    x = xs[code % 3];
    y = ys[code / 3];
    return true;
}

void KC_MESH::clear()
{
    m_vertices = nullptr;
    m_vertexCount = 0;
    m_indices = nullptr;
    m_indexCount = 0;
}

// The pointer is kept, not the data, so the array must outlive its use by the mesh.
void KC_MESH::setVertices(KS_VERTEX* vertices, int count)
{
    m_vertices = vertices;
    m_vertexCount = count;
}

void KC_MESH::setIndices(const uint16_t* indices, int count)
{
    m_indices = indices;
    m_indexCount = count;
}

void KC_MESH::submit()
{
    if (KCRenderer* renderer = KCRenderer::instance())
        renderer->drawBatch(m_vertices, m_texture, &m_stateWord, m_vertexCount, m_indices, m_indexCount);
}

void KC_MESH::draw()
{
    KCRenderer* renderer = KCRenderer::instance();
    if (!renderer)
        return;
    // Without a transform none is sent, and the batch is drawn under whatever the renderer
    // currently has set.
    if (m_transform)
        renderer->setWorldTransform(*m_transform);
    submit();
}

void KC_MESH::drawWithParents()
{
    KCRenderer* renderer = KCRenderer::instance();
    if (!renderer)
        return;
    if (m_transform)
    {
        // The combined transform goes into a local, leaving the mesh's own one relative to its
        // parents.
        KS_TRANSFORM3 world;
        m_transform->composeWithParents(world);
        renderer->setWorldTransform(world);
    }
    submit();
}

// Borrows the mesh's transform for one draw and then puts position, rotation and scale back. The
// parents are not applied, because draw sends just the mesh's own transform.
void KC_MESH::drawAt(float x, float y, float rotation, float scaleX, float scaleY)
{
    if (!m_transform)
    {
        submit();
        return;
    }
    KS_TRANSFORM3& t = *m_transform;
    const float oldX = t.position.x, oldY = t.position.y;
    const KS_VECTOR3f oldRotation = t.rotation;
    const float oldScaleX = t.scale.x, oldScaleY = t.scale.y;

    t.position = KS_VECTOR3f(x, y, 0.0f);
    t.rotation = KS_VECTOR3f(0.0f, 0.0f, rotation);
    // A scaleY of 0 means the same as scaleX, so (2, 0) doubles both directions.
    t.scale = KS_VECTOR3f(scaleX, scaleY == 0.0f ? scaleX : scaleY, 1.0f);
    draw();
    t.position = KS_VECTOR3f(oldX, oldY, 0.0f);
    t.rotation = oldRotation;
    t.scale = KS_VECTOR3f(oldScaleX, oldScaleY == 0.0f ? oldScaleX : oldScaleY, 1.0f);
}

int KC_MESH::setTexture(KS_TEXTURE* texture)
{
    // Vertices must be set first. Bit 0x400 of the state word then follows the pointer, set for a
    // texture and cleared for null.
    if (!m_vertices)
        return -1;
    m_texture = texture;
    if (texture)
        m_stateWord |= 0x400u;
    else
        m_stateWord &= ~0x400u;
    return 1;
}

// Replaces the whole colour, alpha included.
void KC_MESH::setColor(const KS_COLOR& color)
{
    for (int i = 0; i < m_vertexCount && m_vertices; ++i)
        m_vertices[i].color = color;
}

KS_COLOR KC_MESH::getColor() const
{
    return m_vertices && m_vertexCount > 0 ? m_vertices[0].color : KS_COLOR();
}

// Adds to the present coordinates, so repeated calls accumulate, whereas setTexel starts afresh.
void KC_MESH::offsetTexel(float du, float dv)
{
    for (int i = 0; i < m_vertexCount && m_vertices; ++i)
    {
        m_vertices[i].u += du;
        m_vertices[i].v += dv;
    }
}

void KC_MESH::setPosition(float x, float y, float z)
{
    if (m_transform)
        m_transform->setPosition(x, y, z);
}

void KC_MESH::setAngle(float radians)
{
    if (m_transform)
        m_transform->setAngle(radians);
}

KC_QUAD_MESH::KC_QUAD_MESH()
{
    clear();
    m_stateWord = kDefaultStateWord;
    m_vertexStorage = new KS_VERTEX[4];
    // Zeroing puts corner 0 at the origin, from which setSize places the other three.
    std::memset(static_cast<void*>(m_vertexStorage), 0, sizeof(KS_VERTEX) * 4);
    setVertices(m_vertexStorage, 4);
    setIndices(kQuadIndices, 6);
}

// The caller owns the returned quad.
KC_QUAD_MESH* KC_QUAD_MESH::KC_QUAD_MESH_withTexture(KS_TEXTURE* texture, KS_TRANSFORM3* transform)
{
    auto* quad = new KC_QUAD_MESH();
    quad->setTexture(texture, transform);
    return quad;
}

KC_QUAD_MESH::~KC_QUAD_MESH()
{
    if (m_ownsTransform)
        delete m_transform;
    delete[] m_vertexStorage;
}

// A transform passed in is borrowed and must outlive its use here; with null the quad makes one
// and deletes it later. Corner colours return to opaque white, so an earlier setColor or setAlpha
// has to be repeated.
int KC_QUAD_MESH::setFrame(const KS_QUAD_FRAME* frame, KS_TRANSFORM3* transform)
{
    if (!frame || !frame->texture)
        return -1;
    m_texture = frame->texture;
    m_rotated = frame->rotated;
    if (m_ownsTransform)
        delete m_transform;
    if (transform)
    {
        m_transform = transform;
        m_ownsTransform = false;
    }
    else
    {
        m_transform = new KS_TRANSFORM3();
        m_ownsTransform = true;
    }
    // The window and m_rotated must be in place before setTexel, which maps through them.
    m_windowOrigin = KS_POINTf(frame->left, frame->top);
    m_windowEnd = KS_POINTf(frame->right, frame->bottom);
    setSize(frame->width, frame->height);
    setTexel(0.0f, 0.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        m_vertexStorage[i].color = KS_COLOR(0xFFFFFFFFu);
    return 1;
}

int KC_QUAD_MESH::setTexture(KS_TEXTURE* texture, KS_TRANSFORM3* transform)
{
    // Null stands for the renderer's default texture. If there is none either, the quad stays as
    // it was and the result is still 1.
    if (!texture)
    {
        KCRenderer* renderer = KCRenderer::instance();
        texture = renderer ? renderer->defaultTexture() : nullptr;
        if (!texture)
            return 1;
    }
    KS_QUAD_FRAME frame;
    frame.texture = texture;
    frame.width = float(texture->width);
    frame.height = float(texture->height);
    setFrame(&frame, transform);
    return 1;
}

// The pivot is computed from the size at this moment, so call it again after a resize.
void KC_QUAD_MESH::setHotSpot(int code, float dx, float dy)
{
    float x = 0.0f, y = 0.0f;
    if (!m_transform || !hotSpotAnchor(code, getWidth(), getHeight(), x, y))
        return;
    m_transform->pivot.x = x + dx;
    m_transform->pivot.y = y + dy;
}

void KC_QUAD_MESH::setAlpha(float alpha)
{
    // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The colour bits below the alpha
    // byte are kept.
    uint32_t a = 0;
    if (alpha >= 1.0f)
        a = 255;
    else if (alpha <= 0.0f)
        a = 0;
    else
        a = uint32_t(alpha * 255.0f + 0.5f);
    for (int i = 0; i < 4; ++i)
    {
        KS_COLOR& c = m_vertexStorage[i].color;
        c.argb = (c.argb & 0x00FFFFFFu) | (a << 24);
    }
}

void KC_QUAD_MESH::setAdditive(bool on)
{
    if (on)
        m_stateWord |= 0x4u;
    else
        m_stateWord &= ~0x4u;
}

// Corner 0 stays put and the quad grows from it to the right and down.
void KC_QUAD_MESH::setSize(float w, float h)
{
    KS_VERTEX* v = m_vertexStorage;
    v[1].x = v[0].x + w;
    v[1].y = v[0].y;
    v[2].x = v[0].x + w;
    v[2].y = v[0].y + h;
    v[3].x = v[0].x;
    v[3].y = v[0].y + h;
}

void KC_QUAD_MESH::setWidth(float w)
{
    setSize(w, getHeight());
}

float KC_QUAD_MESH::getWidth() const
{
    return m_vertexStorage[1].x - m_vertexStorage[0].x;
}

float KC_QUAD_MESH::getHeight() const
{
    return m_vertexStorage[3].y - m_vertexStorage[0].y;
}

void KC_QUAD_MESH::setTexel(float left, float top, float right, float bottom)
{
    // Maps 0 to 1 onto the frame's window: for a window from 0.25 to 0.5, t = 0.5 gives 0.375.
    const auto U = [this](float t) { return m_windowOrigin.x + (m_windowEnd.x - m_windowOrigin.x) * t; };
    const auto V = [this](float t) { return m_windowOrigin.y + (m_windowEnd.y - m_windowOrigin.y) * t; };
    KS_VERTEX* v = m_vertexStorage;
    if (!m_rotated)
    {
        v[0].setUV(U(left), V(top));
        v[1].setUV(U(right), V(top));
        v[2].setUV(U(right), V(bottom));
        v[3].setUV(U(left), V(bottom));
    }
    else
    {
        // The picture lies turned by 90 degrees in the texture, so its top edge runs up the
        // window's left side: for the full range, corner 0 takes the window's bottom left and
        // corner 1 its top left.
        v[0].setUV(U(top), V(1.0f - left));
        v[1].setUV(U(top), V(1.0f - right));
        v[2].setUV(U(bottom), V(1.0f - right));
        v[3].setUV(U(bottom), V(1.0f - left));
    }
}

// Shows the texture at one texel per pixel of size: a quad 128 wide over a texture 64 wide gets
// right = 2.
void KC_QUAD_MESH::setTexelFromSize()
{
    if (!m_texture || m_texture->width <= 0 || m_texture->height <= 0)
        return;
    setTexel(0.0f, 0.0f, float(int(getWidth())) / float(m_texture->width),
             float(int(getHeight())) / float(m_texture->height));
}

// Index 5 of a 4 x 2 grid is column 1, row 1, so left is 0.25 and top 0.5. resize divides the
// present size, so asking for it on each frame would keep shrinking the quad.
void KC_QUAD_MESH::setGridFrame(int columns, int rows, int index, bool resize)
{
    if (columns <= 0 || rows <= 0)
        return;
    const float cw = 1.0f / float(columns), ch = 1.0f / float(rows);
    const float left = float(index % columns) * cw;
    const float top = float(index / columns) * ch;
    setTexel(left, top, left + cw, top + ch);
    if (resize)
        setSize(getWidth() / float(columns), getHeight() / float(rows));
}

// Unlike drawAt, this leaves the new position, pivot, texels and size in place afterwards.
void KC_QUAD_MESH::drawRegion(float x, float y, float left, float top, float right, float bottom, float w,
                              float h)
{
    if (m_transform)
    {
        m_transform->position.x = x;
        m_transform->position.y = y;
        m_transform->pivot.x = 0.0f;
        m_transform->pivot.y = 0.0f;
    }
    setTexel(left, top, right, bottom);
    setSize(w, h);
    drawWithParents();
}

} // namespace KES

int hotSpotFromName(const std::string& name)
{
    // The order must match the codes hotSpotAnchor decodes: "HS_MR" is 5, the right end of the
    // middle row.
    static const char* const names[9] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                         "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int i = 0; i < 9; ++i)
        if (name == names[i])
            return i;
    return 4;
}

// Tests an upright box centred on the world position; scale, rotation and pivot do not enter. A
// 100 x 40 mesh at (200, 100) covers x from 150 to 250 and y from 80 to 120, edges included.
bool isCursorOverMesh(const KES::KC_MESH* mesh)
{
    if (!mesh || !mesh->m_transform || !mesh->m_vertices || mesh->m_vertexCount < 4 || !gInput)
        return false;
    KES::KS_TRANSFORM3 world;
    mesh->m_transform->composeWithParents(world);
    const KES::KS_VERTEX* v = mesh->m_vertices;
    const float w = v[1].x - v[0].x, h = v[3].y - v[0].y;
    const float left = world.position.x - w / 2.0f, top = world.position.y - h / 2.0f;
    const float cx = float(gInput->m_pointer.x), cy = float(gInput->m_pointer.y);
    return left <= cx && cx <= left + w && top <= cy && cy <= top + h;
}
