#pragma once
#include <cstdint>
#include <string>

#include "engine/core/value_types.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/vertex.h"

namespace KES
{

// The smallest drawable: vertices and 16-bit indices (neither owned) with a
// texture, a render-state word and a transform, handed to the renderer's
// batcher. A quad owns its four vertices through the vertex storage.
class KC_MESH
{
  public:
    static constexpr uint32_t kDefaultStateWord = 0x2432;

    KC_MESH() = default;

    void clear();
    void setVertices(KS_VERTEX* vertices, int count);
    void setIndices(const uint16_t* indices, int count);

    // Hands the mesh to the renderer with the world matrix as it stands.
    void submit();
    // Makes the mesh's own transform (parents ignored) the world matrix
    // when it has one, then submits.
    void draw();
    void drawWithParents();
    // Draws once at another place, scale and z rotation, then puts the
    // transform back. A scaleY of exactly 0 means scaleX.
    void drawAt(float x, float y, float rotation, float scaleX, float scaleY = 0.0f);

    // -1 for a mesh without vertices; otherwise sets the texture and the
    // textured bit of the word to match, 1.
    int setTexture(KS_TEXTURE* texture);
    KS_TEXTURE* getTexture() const { return m_texture; }
    void setColor(const KS_COLOR& color);
    KS_COLOR getColor() const;
    void offsetTexel(float du, float dv);
    void setPosition(float x, float y, float z);
    void setAngle(float radians);

    KS_VERTEX* m_vertices = nullptr;
    int m_vertexCount = 0;
    const uint16_t* m_indices = nullptr;
    int m_indexCount = 0;
    KS_TEXTURE* m_texture = nullptr;
    uint32_t m_stateWord = kDefaultStateWord;
    KS_TRANSFORM3* m_transform = nullptr;
    KS_VERTEX* m_vertexStorage = nullptr;
};

// A picture for KC_QUAD_MESH::setFrame: texture, size in pixels and the UV
// window (atlas images may be stored turned by a quarter).
struct KS_QUAD_FRAME
{
    KS_TEXTURE* texture = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float left = 0.0f;
    float bottom = 1.0f;
    bool rotated = false;
};

// One textured quad: corner 0 at (0, 0), 1 at (w, 0), 2 at (w, h), 3 at
// (0, h); texture coordinates relative to a UV window of an atlas.
class KC_QUAD_MESH : public KC_MESH
{
  public:
    KC_QUAD_MESH();
    // The empty quad, then the whole texture (which must not be null).
    static KC_QUAD_MESH* KC_QUAD_MESH_withTexture(KS_TEXTURE* texture, KS_TRANSFORM3* transform);
    ~KC_QUAD_MESH();
    KC_QUAD_MESH(const KC_QUAD_MESH&) = delete;
    KC_QUAD_MESH& operator=(const KC_QUAD_MESH&) = delete;

    // -1 for a null frame or one without texture, nothing changed; else 1.
    // Without a transform the quad makes (and owns) an identity one.
    int setFrame(const KS_QUAD_FRAME* frame, KS_TRANSFORM3* transform = nullptr);
    // The whole texture at its pixel size. A null texture falls back to
    // the renderer's default texture; without one nothing changes.
    int setTexture(KS_TEXTURE* texture, KS_TRANSFORM3* transform = nullptr);

    void setHotSpot(int code, float dx = 0.0f, float dy = 0.0f);
    void setAlpha(float alpha);
    void setAdditive(bool on);
    void setSize(float w, float h);
    void setSizeFromPoint(const KS_POINTf& size) { setSize(size.x, size.y); }
    void setWidth(float w);
    float getWidth() const;
    float getHeight() const;
    // Coordinates relative to the UV window (0..1 spans it).
    void setTexel(float left, float top, float right, float bottom);
    // The texture at 1:1 pixels from its top-left corner.
    void setTexelFromSize();
    void setGridFrame(int columns, int rows, int index, bool resize);
    // One texture region at a place (pivot 0, parents composed).
    void drawRegion(float x, float y, float left, float top, float right, float bottom, float w, float h);
    KS_COLOR& vertexColor(int i) { return m_vertexStorage[i].color; }

    bool m_ownsTransform = false;
    KS_POINTf m_windowOrigin{0.0f, 0.0f};
    KS_POINTf m_windowEnd{1.0f, 1.0f};
    bool m_rotated = false;
};

// The indices of one quad: 0 1 2, 0 2 3.
extern const uint16_t kQuadIndices[6];

// The anchor of a hot-spot code on a w x h box; false for codes outside 0..8.
bool hotSpotAnchor(int code, float w, float h, float& x, float& y);

} // namespace KES

// "HS_UL" .. "HS_DR" to 0..8, exact match only; anything else is 4.
int hotSpotFromName(const std::string& name);
// The mesh as an upright box of its own size centred on its composed
// position; edges count as inside.
bool isCursorOverMesh(const KES::KC_MESH* mesh);
