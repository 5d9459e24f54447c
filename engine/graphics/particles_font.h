#pragma once

#include <string>

#include "engine/graphics/particles.h"
#include "engine/graphics/text_mesh.h"

namespace KES
{
class KC_APARTICLE_SYSTEM_FONT;
}

// An effect whose particles are a text (the points a move scored), drawn
// with a bitmap font of its own: the "font" element names its document
// ("xml") and its texture ("image"), taken when the game starts.
class KCParticlesFont : public KCParticles
{
  public:
    KCParticlesFont();

    const char* kindName() const override { return "font"; }
    void setParentTransform(KES::KS_TRANSFORM3* parent) override { m_textMesh.setParentTransform(parent); }
    KES::KS_TRANSFORM3* getTransform() override { return &m_textMesh.getTransform(); }
    bool loadKindPart(const pugi::xml_node& effect) override;
    bool acquireTextures() override;
    bool releaseTextures() override;

    // UTF-8 text shown by every particle.
    void setText(const std::string& text);
    KES::KC_APARTICLE_SYSTEM_FONT* fontSystem() const;
    KES::G_TEXT_MESH& textMesh() { return m_textMesh; }
    const std::string& imageName() const { return m_imageName; }

  private:
    std::string m_imageName;
    KES::G_TEXT_MESH m_textMesh;
};
