#pragma once

#include <string>

#include "engine/core/value_types.h"

namespace pugi
{
class xml_node;
}
namespace KES
{
class KC_APARTICLE_SYSTEM;
class KC_APARTICLE_IMPACT;
} // namespace KES

// One named particle effect of the effect list: reads the parts every kind
// shares (the "system" settings, the "emitter" parameters, an optional
// "impact") and owns its particle system and impact; the kind reads its own
// element and draws.
class KCParticles
{
  public:
    KCParticles() = default;
    virtual ~KCParticles();
    KCParticles(const KCParticles&) = delete;
    KCParticles& operator=(const KCParticles&) = delete;

    // "font" or "sprite".
    virtual const char* kindName() const = 0;
    // An owner window can make the effect follow it.
    virtual void setParentTransform(KES::KS_TRANSFORM3* parent) = 0;
    virtual KES::KS_TRANSFORM3* getTransform() = 0;
    virtual bool loadKindPart(const pugi::xml_node& effect) = 0;
    virtual bool acquireTextures() = 0;
    virtual bool releaseTextures() = 0;

    // False for a null element, a missing "system" or "emitter", or a kind
    // part that does not load.
    bool load(const pugi::xml_node& effect);
    int start();
    int stop();
    // The emitter's position, in the coordinates of the drawing mesh's
    // parent.
    void setPosition(float x, float y);
    KES::KS_POINTf getPosition() const;
    int update();
    int draw();

    KES::KC_APARTICLE_SYSTEM* getSystem() const { return m_system; }
    KES::KC_APARTICLE_IMPACT* getImpact() const { return m_impact; }

  protected:
    // Each kind makes its system in its constructor.
    KES::KC_APARTICLE_SYSTEM* m_system = nullptr;
    KES::KC_APARTICLE_IMPACT* m_impact = nullptr;

  private:
    bool loadSystem(const pugi::xml_node& system);
};

// Effect kinds by name, filled by static initialisers before the process
// entry runs.
typedef KCParticles* (*KCParticlesCreator)();
// A new effect of the kind, or null for a kind nobody registered.
KCParticles* createParticles(const std::string& kindName);
// Enters (or replaces) the creator of text or sprite effects under the name;
// returns it.
KCParticlesCreator registerParticlesFont(const std::string& kindName);
KCParticlesCreator registerParticlesSprite(const std::string& kindName);
