/*
 * Reads the generated effect list through the real chain of paths, resource manager and particle
 * library, then checks that the named effects have the expected kind and a picture of their own.
 * The order of the setup counts: the renderer becomes the texture factory before the library
 * acquires textures, and both folders are mounted before the list is requested from one of them.
 */
#include <gtest/gtest.h>

#include <string>

#include <pugixml.hpp>

#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/particle_impact.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles_font.h"
#include "engine/graphics/particles_sprite.h"
#include "engine/graphics/renderer.h"

// The effect list of the generated sample set, read as the game reads it.
TEST(SampleEffects, TheGamesEffectsLoadWithTheirPictures)
{
    const std::string base = std::string(KES_BINARY_DIR) + "/sample";
    KCPaths paths(base, false);
    // Without the generated list there is nothing to check, so the test is skipped, not failed.
    if (paths.getPathKind(paths.getResourcesDir() + "data/share/fx/fx.xml") != 1)
        GTEST_SKIP() << "the sample set has not been generated";
    KCRenderer renderer;
    ASSERT_EQ(renderer.init(nullptr, 0.1f, 0.0f), 1);
    KCResourceManager manager(&paths);
    manager.setTextureFactory(&renderer);
    ASSERT_EQ(manager.mount("data/share/font"), 1);
    ASSERT_EQ(manager.mount("data/share/fx"), 1);
    gResourceManager = &manager;

    pugi::xml_document* list = manager.getXml("data/share/fx fx.xml");
    ASSERT_NE(list, nullptr);
    KCParticleLibrary library;
    EXPECT_TRUE(library.load(list->first_child()));
    // The document goes back before the first lookup, so all checks below rest on what load took
    // out of it.
    manager.release(list);
    for (const char* name : {"pair_font", "pair_sprite", "particle_win", "popup_sparks"})
        EXPECT_TRUE(library.hasEffect(name)) << name;
    library.acquireTextures();

    ASSERT_NE(dynamic_cast<KCParticlesFont*>(library.getEffect("pair_font")), nullptr);
    auto* burst = dynamic_cast<KCParticlesSprite*>(library.getEffect("pair_sprite"));
    auto* win = dynamic_cast<KCParticlesSprite*>(library.getEffect("particle_win"));
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(win, nullptr);
    // A multi-frame grid in a window, added to what lies beneath.
    EXPECT_GT(burst->getSystem()->getRows(), 1);
    EXPECT_GT(burst->getSystem()->getColumns(), 1);
    // Masked, so the other bits of the state word may change freely.
    EXPECT_EQ(burst->quad().m_stateWord & 0x4u, 0x4u);
    EXPECT_TRUE(win->quad().m_rotated);
    EXPECT_NE(dynamic_cast<KES::KC_APARTICLE_IMPACT_MAGNET*>(win->getImpact()), nullptr);
    for (const char* name : {"pair_font", "pair_sprite", "particle_win", "popup_sparks"})
    {
        KCParticles* effect = library.getEffect(name);
        auto* sprite = dynamic_cast<KCParticlesSprite*>(effect);
        auto* font = dynamic_cast<KCParticlesFont*>(effect);
        // When the sprite cast fails the font pointer is used unchecked, so a name added to this
        // list must belong to one of these two kinds.
        KES::KS_TEXTURE* texture = sprite ? sprite->quad().getTexture() : font->textMesh().getTexture();
        EXPECT_NE(texture, renderer.getDefaultTexture()) << name;
    }
    library.releaseTextures();
    gResourceManager = nullptr;
}
