// The effect kinds' registry. The registrations of the two built-in kinds
// sit here, beside createParticles, rather than in each kind's own file:
// the engine is a static library, and the linker keeps an object file only
// when something references it. Whoever creates an effect references this
// file, so its static initialisers always run.
#include <map>

#include "engine/graphics/particles.h"
#include "engine/graphics/particles_font.h"
#include "engine/graphics/particles_sprite.h"

namespace
{
std::map<std::string, KCParticlesCreator>& kinds()
{
    // Made on first use: static initialisers in other files may register
    // before this file's own statics are constructed.
    static std::map<std::string, KCParticlesCreator> registry;
    return registry;
}

KCParticlesCreator registerKind(const std::string& kindName, KCParticlesCreator creator)
{
    kinds()[kindName] = creator;
    return creator;
}

KCParticles* newFontParticles()
{
    return new KCParticlesFont();
}
KCParticles* newSpriteParticles()
{
    return new KCParticlesSprite();
}

// Nothing reads these; they exist so the registrations run before main.
[[maybe_unused]] const KCParticlesCreator gSpriteKind = registerParticlesSprite("sprite");
[[maybe_unused]] const KCParticlesCreator gFontKind = registerParticlesFont("font");
} // namespace

KCParticles* createParticles(const std::string& kindName)
{
    auto it = kinds().find(kindName);
    return it == kinds().end() || it->second == nullptr ? nullptr : it->second();
}

KCParticlesCreator registerParticlesFont(const std::string& kindName)
{
    return registerKind(kindName, &newFontParticles);
}

KCParticlesCreator registerParticlesSprite(const std::string& kindName)
{
    return registerKind(kindName, &newSpriteParticles);
}
