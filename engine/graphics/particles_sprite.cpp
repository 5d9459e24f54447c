/*
 * Builds an effect whose particles are drawn with one textured quad, which shares this object's
 * transform. Loading sets up the quad on the default texture, with an optional window, blending
 * and filter; the real image is only named then. acquireTextures and releaseTextures later swap
 * just the texture, and a quad still on the default texture counts as holding none.
 */
#include "engine/graphics/particles_sprite.h"

#include <cmath>

#include <pugixml.hpp>

#include "engine/data/resource_manager.h"
#include "engine/graphics/particle_params.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/texture.h"

namespace
{
// Filter code 3 (anisotropic where the device has it) in bits 4-7.
constexpr uint32_t kFilterMask = 0xF0u;
constexpr uint32_t kAnisotropicFilter = 0x30u;

} // namespace

KCParticlesSprite::KCParticlesSprite()
{
    m_quad.setTexture(KES::rendererDefaultTexture(), &m_transform);
    // Without a renderer the quad takes no texture and so no transform.
    if (m_quad.m_transform == nullptr)
        m_quad.m_transform = &m_transform;
    auto* system = new KES::KC_APARTICLE_SYSTEM_S();
    system->setQuad(&m_quad);
    m_system = system;
}

bool KCParticlesSprite::loadKindPart(const pugi::xml_node& effect)
{
    const pugi::xml_node texture = effect.child("texture");
    if (!texture)
        return false;
    m_imageName = texture.attribute("image").as_string();
    KES::KS_TEXTURE* fallback = KES::rendererDefaultTexture();
    // The presence of texX1 alone decides whether a window is used; the other three corners are
    // then read as well.
    if (texture.attribute("texX1") && fallback != nullptr)
    {
        KES::KS_QUAD_FRAME frame;
        frame.texture = fallback;
        frame.left = particleAttribute(texture, "texX1");
        frame.top = particleAttribute(texture, "texY1");
        frame.right = particleAttribute(texture, "texX2");
        frame.bottom = particleAttribute(texture, "texY2");
        frame.rotated = texture.attribute("tex_rotate").as_bool(false);
        // The corners are fractions of the texture, and fabs allows them in either order. On a 16
        // by 16 fallback, 0.25 to 0.75 across gives w = 8.
        const float w = std::fabs(frame.right - frame.left) * float(fallback->width);
        const float h = std::fabs(frame.bottom - frame.top) * float(fallback->height);
        // A frame stored turned by a quarter has its sides swapped: w = 8 and h = 4 give a width
        // of 4 and a height of 8.
        frame.width = frame.rotated ? h : w;
        frame.height = frame.rotated ? w : h;
        m_quad.setFrame(&frame, &m_transform);
        m_quad.setSizeFromPoint(m_system->getParams().startSize);
    }
    else if (fallback != nullptr)
    {
        m_quad.setTexture(fallback, &m_transform);
    }
    if (const pugi::xml_attribute additive = texture.attribute("multyply"))
        m_quad.setAdditive(additive.as_bool(false));
    // Replaces only the filter bits: 0x2412 becomes 0x2402 and then 0x2432.
    m_quad.m_stateWord = (m_quad.m_stateWord & ~kFilterMask) | kAnisotropicFilter;
    m_quad.setHotSpot(4);
    return true;
}

bool KCParticlesSprite::acquireTextures()
{
    if (m_quad.getTexture() != KES::rendererDefaultTexture())
        return true;
    if (gResourceManager == nullptr)
        return false;
    KES::KS_TEXTURE* texture = gResourceManager->getTexture(m_imageName);
    if (texture == nullptr)
        return false;
    // Named through KC_MESH so that the quad's own setTexture, which also takes the transform,
    // does not run.
    m_quad.KES::KC_MESH::setTexture(texture);
    return true;
}

bool KCParticlesSprite::releaseTextures()
{
    if (m_quad.getTexture() == KES::rendererDefaultTexture())
        return true;
    if (gResourceManager != nullptr)
        gResourceManager->releaseTexture(m_quad.getTexture());
    m_quad.KES::KC_MESH::setTexture(KES::rendererDefaultTexture());
    return true;
}
