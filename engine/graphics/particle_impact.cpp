/*
 * Applies a magnet's pull to a particle's velocity and builds such magnets from an effect's XML.
 */
#include "engine/graphics/particle_impact.h"

#include <pugixml.hpp>

#include "engine/graphics/particle_params.h"

namespace KES
{

void KC_APARTICLE_IMPACT_MAGNET::apply(KS_APARTICLE& particle, float dt)
{
    KS_POINTf toMagnet = m_position.minus(particle.position);
    toMagnet.normalize();
    // The direction has unit length, so distance doesn't matter: attraction 100 with dt 0.02 adds
    // 2 to the speed towards the magnet.
    particle.velocity.add(toMagnet.times(m_attraction * dt));
}

KC_APARTICLE_IMPACT* createParticleImpact(const pugi::xml_node& impact)
{
    if (!impact || impact.attribute("type").as_int(0) != KC_APARTICLE_IMPACT_MAGNET::kType)
        return nullptr;
    auto* magnet = new KC_APARTICLE_IMPACT_MAGNET();
    magnet->m_name = impact.attribute("name").as_string();
    // A missing attribute reads as 0 and replaces the default of 100.
    magnet->setAttraction(particleAttribute(impact, "attraction"));
    const pugi::xml_attribute position = impact.attribute("position");
    const KS_POINTf at = particlePoint(position ? position.as_string() : nullptr);
    magnet->setPosition(at.x, at.y);
    return magnet;
}

} // namespace KES
