/*
 * Runs a particle effect list given as raw bytes through its whole life and traps when a live
 * particle holds a value that is not finite. The bytes are parsed as XML, a particle library is
 * built from the root element, and its effects are played over 48 simulated frames. Textures come
 * from a scratch resource manager that stands in for the global one during the run, so the library
 * has to be gone before the global is put back.
 */
#include <pugixml.hpp>

#include <cmath>
#include <string>

#include "engine/core/lifecycle.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles_font.h"
#include "engine/graphics/renderer.h"
#include "fuzz/registry.h"
#include "fuzz/scratch_resources.h"

namespace
{
// A font of a few digits and one small picture, for the effects a list names
// ("f.xml" with "f.tga", and "p.tga").
const char kFont[] =
    "<?xml version=\"1.0\"?><font><info face=\"F\"/>"
    "<common lineHeight=\"16\" base=\"12\" scaleW=\"32\" scaleH=\"32\"/><chars count=\"3\">"
    "<char id=\"48\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>"
    "<char id=\"49\" x=\"8\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"9\"/>"
    "<char id=\"43\" x=\"16\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>"
    "</chars></font>";

// Built on the first call and shared by every later run, so the files and renderer are not set up
// again for each input.
kesfuzz::ScratchResources& world()
{
    static kesfuzz::ScratchResources scratch("kes_fuzz_effects",
                                             {{"f.xml", kFont},
                                              {"f.tga", kesfuzz::solidTga(32, 32, "\xFF\xFF\xFF\xFF")},
                                              {"p.tga", kesfuzz::solidTga(16, 8, "\xFF\xFF\xFF\xFF")}});
    return scratch;
}

// Covers the angle as well as position, size and colour; NaN and both infinities fail.
bool finite(const KS_APARTICLE& p)
{
    const float values[] = {p.position.x, p.position.y, p.size.x,  p.size.y, p.color.r,
                            p.color.g,    p.color.b,    p.color.a, p.angle};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The bytes are an effect list. Its effects are loaded, given their
// textures and a text, started, moved and drawn for a while (restarted and
// stopped on the way), and given their textures back, as the game does. A
// position, size or colour that is not a finite number stops the run.
int fuzzEffectList(const uint8_t* data, size_t size)
{
    kesfuzz::ScratchResources& scratch = world();
    if (!scratch.ready())
        return 0;
    pugi::xml_document document;
    if (!document.load_buffer(data, size))
        return 0;
    const pugi::xml_node root = document.document_element();
    if (!root)
        return 0;

    // Every early return lies above this swap, so no path leaves the scratch manager installed.
    KCResourceManager* savedResources = gResourceManager;
    gResourceManager = scratch.resources();
    {
        KCParticleLibrary library;
        library.load(root);
        library.acquireTextures();
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        {
            // The lookup goes by name, so children that share a name reach the same effect and
            // start it more than once.
            KCParticles* effect = library.getEffect(child.attribute("name").as_string());
            // Casting null gives null, so an unknown name is harmless here. The text uses just the
            // three glyphs the font has: 43, 49 and 48.
            if (auto* font = dynamic_cast<KCParticlesFont*>(effect))
                font->setText("+10");
            if (effect != nullptr)
                effect->start();
        }
        // The steps mix ordinary frames with a standstill and a half-second jump. One cycle adds
        // up to 0.55 s, so the 12 cycles cover 6.6 s.
        const float steps[] = {1.0f / 60.0f, 0.0f, 0.5f, 1.0f / 30.0f};
        for (int frame = 0; frame < 48; ++frame)
        {
            gFrameTime = steps[frame % 4];
            library.updateAll();
            if (scratch.renderer()->beginFrame() == 1)
            {
                library.drawAll();
                scratch.renderer()->endFrame();
            }
            for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            {
                const std::string name = child.attribute("name").as_string();
                KCParticles* effect = library.getEffect(name);
                if (effect == nullptr)
                    continue;
                const KES::KC_APARTICLE_SYSTEM* system = effect->getSystem();
                // Only indices below the live count are read. The check follows update and draw,
                // so it sees the state both have left.
                for (int i = 0; i < system->getLiveCount(); ++i)
                    if (!finite(system->particle(i)))
                        __builtin_trap();
                // Stopping after frame 20 and starting after frame 30 leaves ten updates, frames
                // 21 to 30, or about 1.6 s, for the effect to run down before it begins again.
                if (frame == 20)
                    library.stop(name);
                if (frame == 30)
                    library.start(name);
            }
        }
        library.releaseTextures();
    }
    // Runs after the library's scope has closed and while the scratch manager is still the global
    // one, so the collection works on this run's resources and not on the saved manager's.
    gResourceManager->collectGarbage();
    gResourceManager = savedResources;
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(effect_list, fuzzEffectList);
