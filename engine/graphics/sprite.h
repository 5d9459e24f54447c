#pragma once
#include <string>

#include "engine/core/value_types.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/rect.h"

namespace pugi
{
class xml_node;
}

namespace KES
{

// Where sprites fetch and hand back their textures by resource name: the
// resource manager, unless replaced (tests install their own).
struct KS_SPRITE_TEXTURE_SOURCE
{
    KS_TEXTURE* (*getTexture)(const std::string& name) = nullptr;
    bool (*releaseTexture)(KS_TEXTURE* texture) = nullptr;
};
// Null functions restore the resource manager.
void setSpriteTextureSource(const KS_SPRITE_TEXTURE_SOURCE& source);

// A textured rectangle whose texture is named by a resource name, fetched
// when its owner acquires textures and handed back on release. Until then
// it shows the renderer's default texture.
class G_SPRITE
{
  public:
    G_SPRITE();
    explicit G_SPRITE(const std::string& textureName);
    explicit G_SPRITE(const pugi::xml_node& node);
    G_SPRITE(const G_SPRITE& other);
    G_SPRITE& operator=(const G_SPRITE& other);
    virtual ~G_SPRITE();

    // False for a null node; never acquires the texture.
    virtual bool loadXml(const pugi::xml_node& node);
    // Fetches the named texture when the default one is shown.
    virtual void acquireTexture();
    // Hands the texture back and shows the default one.
    virtual void releaseTexture();

    void assign(const G_SPRITE& other);

    void setTextureName(const std::string& name);
    const std::string& getTextureName() const { return m_textureName; }
    void setHotSpot(int code, float dx = 0.0f, float dy = 0.0f);
    int getHotSpot() const { return m_hotSpot; }
    void setSize(float w, float h);
    void setSizeFromPoint(const KS_POINTf& size) { setSize(size.x, size.y); }
    void setWidth(float w) { setSize(w, m_size.y); }
    float getWidth() const { return m_size.x; }
    float getHeight() const { return m_size.y; }
    void setTexel(float left, float top, float right, float bottom);
    void setTexelFromRect(const KS_RECTf& rect) { setTexel(rect.p0.x, rect.p0.y, rect.p1.x, rect.p1.y); }
    KS_RECTf getTexel() const;
    void setTexelFromSize();
    void setGridFrame(int columns, int rows, int index);
    void setAlpha(float alpha);
    void setColor(const KS_COLOR& color) { m_mesh.setColor(color); }
    KS_COLOR getColor() const { return m_mesh.getColor(); }
    // The sprite uses the given transform from now on without owning it; a
    // null transform is refused.
    void setTransform(KS_TRANSFORM3* transform);
    KS_TRANSFORM3* getTransform() const { return m_mesh.m_transform; }
    void drawWithParents();
    KS_TEXTURE* getTexture() const { return m_mesh.m_texture; }
    bool holdsTexture() const;

    KC_MESH m_mesh;
    std::string m_textureName;
    KS_POINTf m_size{-1.0f, -1.0f};
    int m_hotSpot = 4;
    bool m_ownsTransform = true;

  protected:
    void bindTexture(KS_TEXTURE* texture);
    void moveCorners();
    void freeStorage();
    void copyFrom(const G_SPRITE& other);
};

} // namespace KES
