/*
 * Builds an effect whose particles are text drawn through one text mesh, which the effect owns and
 * its particle system points to. Loading reads the font document but leaves the default texture on
 * the mesh; acquireTextures later swaps in the named image and releaseTextures puts the default
 * back. Comparing the mesh's texture with the default is how both tell whether an image is held.
 */
#include "engine/graphics/particles_font.h"

#include <pugixml.hpp>

#include "engine/core/text.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/texture.h"

namespace
{
constexpr unsigned kTextCapacity = 600;
}

KCParticlesFont::KCParticlesFont()
{
    auto* system = new KES::KC_APARTICLE_SYSTEM_FONT();
    system->setTextMesh(&m_textMesh);
    m_system = system;
}

KES::KC_APARTICLE_SYSTEM_FONT* KCParticlesFont::fontSystem() const
{
    return static_cast<KES::KC_APARTICLE_SYSTEM_FONT*>(m_system);
}

bool KCParticlesFont::loadKindPart(const pugi::xml_node& effect)
{
    const pugi::xml_node font = effect.child("font");
    if (!font || gResourceManager == nullptr)
        return false;
    pugi::xml_document* document = gResourceManager->getXml(font.attribute("xml").as_string());
    if (document == nullptr)
        return false;
    m_imageName = font.attribute("image").as_string();
    const bool loaded = m_textMesh.load(document, KES::rendererDefaultTexture(), kTextCapacity);
    // Given back whether or not the mesh loaded.
    gResourceManager->release(document);
    return loaded;
}

bool KCParticlesFont::acquireTextures()
{
    // A second acquire is refused with false, so the resource manager is asked once per release.
    if (m_textMesh.getTexture() != KES::rendererDefaultTexture() || gResourceManager == nullptr)
        return false;
    m_textMesh.setTexture(gResourceManager->getTexture(m_imageName));
    return true;
}

bool KCParticlesFont::releaseTextures()
{
    if (gResourceManager != nullptr && m_textMesh.getTexture() != KES::rendererDefaultTexture())
        gResourceManager->releaseTexture(m_textMesh.getTexture());
    m_textMesh.setTexture(KES::rendererDefaultTexture());
    return true;
}

void KCParticlesFont::setText(const std::string& text)
{
    fontSystem()->setText(utf8ToWide(text));
}
