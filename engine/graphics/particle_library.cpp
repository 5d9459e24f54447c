/*
 * Builds the named effects from XML and passes start, stop, frame and texture calls on to them.
 * Loading creates an effect by its kind, lets it read its own element, and stores it in a map that
 * the other methods look up or walk. The map's pointers are owning, so whatever is not stored must
 * be deleted during loading.
 */
#include "engine/graphics/particle_library.h"

#include <pugixml.hpp>

#include "engine/graphics/particles.h"

KCParticleLibrary::~KCParticleLibrary()
{
    // Pointers handed out by getEffect end their validity here.
    for (auto& entry : m_effects)
        delete entry.second;
    m_effects.clear();
}

bool KCParticleLibrary::load(const pugi::xml_node& node)
{
    if (!node)
        return false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.attribute("name").as_string();
        KCParticles* effect = createParticles(child.child("system").attribute("type").as_string());
        if (effect == nullptr)
            continue;
        // The effect loads before its name is checked, so a duplicate is fully read and then
        // deleted, leaving the stored one untouched. This also holds across repeated calls to
        // load.
        if (!effect->load(child) || m_effects.count(name) != 0)
        {
            delete effect;
            continue;
        }
        m_effects[name] = effect;
    }
    return true;
}

bool KCParticleLibrary::hasEffect(const std::string& name) const
{
    return m_effects.count(name) != 0;
}

KCParticles* KCParticleLibrary::getEffect(const std::string& name) const
{
    auto it = m_effects.find(name);
    return it == m_effects.end() ? nullptr : it->second;
}

void KCParticleLibrary::start(const std::string& name)
{
    if (KCParticles* effect = getEffect(name))
        effect->start();
}

void KCParticleLibrary::stop(const std::string& name)
{
    if (KCParticles* effect = getEffect(name))
        effect->stop();
}

void KCParticleLibrary::updateAll()
{
    for (auto& entry : m_effects)
        entry.second->update();
}

void KCParticleLibrary::drawAll()
{
    for (auto& entry : m_effects)
        entry.second->draw();
}

void KCParticleLibrary::acquireTextures()
{
    for (auto& entry : m_effects)
        entry.second->acquireTextures();
}

void KCParticleLibrary::releaseTextures()
{
    for (auto& entry : m_effects)
        entry.second->releaseTextures();
}
