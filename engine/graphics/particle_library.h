#pragma once

#include <map>
#include <string>

class KCParticles;
namespace pugi
{
class xml_node;
}

// The game's particle effects by name, read once from the effect list and
// owned here. Every frame the game moves and then draws all of them, in the
// order of their names, running or not, so a stopped effect's particles
// finish their lives.
class KCParticleLibrary
{
  public:
    KCParticleLibrary() = default;
    ~KCParticleLibrary();
    KCParticleLibrary(const KCParticleLibrary&) = delete;
    KCParticleLibrary& operator=(const KCParticleLibrary&) = delete;

    // Each child element is one effect named by "name", of the kind its
    // "system" element's "type" names. An effect of an unknown kind or one
    // that fails to load is dropped; of two with one name the first stays.
    // False only for a null node.
    bool load(const pugi::xml_node& node);
    bool hasEffect(const std::string& name) const;
    KCParticles* getEffect(const std::string& name) const;
    // Unknown names do nothing.
    void start(const std::string& name);
    void stop(const std::string& name);
    void updateAll();
    void drawAll();
    void acquireTextures();
    void releaseTextures();
    size_t effectCount() const { return m_effects.size(); }

  private:
    std::map<std::string, KCParticles*> m_effects;
};
