/*
 * Loads a particle effect from its XML element and passes the run-time calls on to its particle
 * system. Loading goes from the system settings to the emitter parameters, then the impact, and
 * last the kind's own part through loadKindPart. A missing required part stops it with false, and
 * what was set before that stays set. The system comes from the derived constructor.
 */
#include "engine/graphics/particles.h"

#include <pugixml.hpp>

#include "engine/graphics/particle_impact.h"
#include "engine/graphics/particle_system.h"

// The system goes first because load handed it the impact's pointer.
KCParticles::~KCParticles()
{
    delete m_system;
    delete m_impact;
}

bool KCParticles::load(const pugi::xml_node& effect)
{
    if (!effect || m_system == nullptr)
        return false;
    if (!loadSystem(effect.child("system")))
        return false;
    const pugi::xml_node emitter = effect.child("emitter");
    if (!emitter)
        return false;
    KS_APARTICLE_PARAMS params;
    params.read(emitter);
    m_system->setParams(params);
    // A repeated load replaces the impact; setImpact must follow at once, since the system was
    // last given the deleted one.
    delete m_impact;
    m_impact = KES::createParticleImpact(effect.child("impact"));
    m_system->setImpact(m_impact);
    // Last because a kind may need the emitter parameters: the sprite kind sizes its quad from
    // startSize.
    return loadKindPart(effect);
}

bool KCParticles::loadSystem(const pugi::xml_node& system)
{
    if (!system)
        return false;
    m_system->setName(system.attribute("name").as_string());
    m_system->setLoop(system.attribute("loop").as_bool(false));
    const pugi::xml_attribute position = system.attribute("position");
    const KES::KS_POINTf at = particlePoint(position ? position.as_string() : nullptr);
    m_system->setPosition(at.x, at.y);
    m_system->setEmissionTime(particleAttribute(system, "emission_time"));
    m_system->setEmissionDelay(particleAttribute(system, "emission_delay"));
    // A negative count is refused and leaves the store empty.
    m_system->setCountMax(system.attribute("count_max").as_int(0));
    m_system->setFrameCount(system.attribute("frame_count").as_int(0));
    m_system->setRows(system.attribute("row").as_int(0));
    m_system->setColumns(system.attribute("col").as_int(0));
    m_system->setFrameRate(system.attribute("frame_per_second").as_int(0));
    return true;
}

int KCParticles::start()
{
    return m_system ? m_system->start() : 0;
}

int KCParticles::stop()
{
    return m_system ? m_system->stop() : 0;
}

void KCParticles::setPosition(float x, float y)
{
    if (m_system)
        m_system->setPosition(x, y);
}

KES::KS_POINTf KCParticles::getPosition() const
{
    return m_system ? m_system->getPosition() : KES::KS_POINTf();
}

int KCParticles::update()
{
    return m_system ? m_system->update() : 0;
}

int KCParticles::draw()
{
    // Without a system this gives -1, where start, stop and update give 0.
    return m_system ? m_system->draw() : -1;
}
