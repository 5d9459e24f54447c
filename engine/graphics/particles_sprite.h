#pragma once

#include <string>

#include "engine/graphics/mesh.h"
#include "engine/graphics/particles.h"

namespace KES
{
class KC_APARTICLE_SYSTEM_S;
}

// An effect whose particles are quads of one texture, or of a window of it
// ("texX1" .. "texY2", possibly stored turned by a quarter), cut into a grid
// of frames; "multyply" makes the blending additive.
class KCParticlesSprite : public KCParticles
{
  public:
    KCParticlesSprite();

    const char* kindName() const override { return "sprite"; }
    void setParentTransform(KES::KS_TRANSFORM3* parent) override { m_transform.parent = parent; }
    KES::KS_TRANSFORM3* getTransform() override { return &m_transform; }
    bool loadKindPart(const pugi::xml_node& effect) override;
    bool acquireTextures() override;
    bool releaseTextures() override;

    KES::KC_QUAD_MESH& quad() { return m_quad; }
    const std::string& imageName() const { return m_imageName; }

  private:
    KES::KS_TRANSFORM3 m_transform;
    KES::KC_QUAD_MESH m_quad;
    std::string m_imageName;
};
