/*
 * Checks how a player profile takes and returns the texture of its chosen card faces, measured by
 * the reference count the resource manager keeps. The fixture builds a throwaway resource folder
 * with two images, a renderer on the null device and a manager, and publishes the last two through
 * globals. The test then switches the profile's face id and compares the texture and the counts
 * after each step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/data/paths.h"
#include "engine/data/resource.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "game/logic/game_context_state.h"
#include "game/logic/player.h"
#include "platform/gpu/null/null_device.h"

namespace
{

// A 2x2 uncompressed true-colour TGA.
std::string tinyTga()
{
    // The header is 18 bytes: type 2, width and height 2 (low bytes at 12 and 14) and 32 bits per
    // pixel, so 16 pixel bytes follow and the file has 34 in total.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 32;
    bytes += std::string(2 * 2 * 4, '\x7f');
    return bytes;
}

class CardFaces : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kes-faces-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        std::filesystem::create_directories(m_base + "/Resources/faces");
        std::ofstream(m_base + "/Resources/faces/one.tga", std::ios::binary) << tinyTga();
        std::ofstream(m_base + "/Resources/faces/two.tga", std::ios::binary) << tinyTga();

        // The null backend has to be forced before the renderer is initialised, so that no real
        // graphics device is needed.
        plat::gpu::forceNullBackend(true);
        m_renderer.reset(new KCRenderer);
        ASSERT_EQ(m_renderer->init(nullptr, 0.1f, 0.0f), 1);
        gRenderer = m_renderer.get();
        m_paths.reset(new KCPaths(m_base, false));
        m_manager.reset(new KCResourceManager(m_paths.get()));
        m_manager->setTextureFactory(m_renderer.get());
        ASSERT_EQ(m_manager->mount("faces"), 1);
        gResourceManager = m_manager.get();
        // The face table is shared by the whole process, so its content is kept for TearDown to
        // put back. Id 3 names a file that was not written.
        m_savedFaces = gContextState::get().cardFaces;
        gContextState::get().cardFaces = {
            {1, "faces one.tga"}, {2, "faces two.tga"}, {3, "faces missing.tga"}};
    }

    void TearDown() override
    {
        // Globals are cleared before the objects they point to are destroyed. The manager goes
        // before the paths and the renderer, because it was given raw pointers to both.
        gContextState::get().cardFaces = m_savedFaces;
        gResourceManager = nullptr;
        m_manager.reset();
        m_paths.reset();
        gRenderer = nullptr;
        m_renderer.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_base, ignored);
    }

    int references(const std::string& name) const
    {
        // A name without an entry counts as 0, so the test cannot tell an unloaded texture from
        // one that is merely unreferenced.
        const KCResource* entry = m_manager->findEntry(name);
        return entry ? entry->m_referenceCount : 0;
    }

    std::string m_base;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_manager;
    std::map<int, std::string> m_savedFaces;
};

TEST_F(CardFaces, HoldsOneReferenceToTheChosenSetAtATime)
{
    KES::KS_TEXTURE* fallback = m_renderer->defaultTexture();
    ASSERT_NE(fallback, nullptr);
    {
        gPlayer_Solitaire player;
        EXPECT_EQ(player.getCardFaces(), fallback);

        player.setProperty("player_faces_id", 1);
        player.loadCardFaces();
        EXPECT_NE(player.getCardFaces(), fallback);
        EXPECT_EQ(references("faces one.tga"), 1);

        // Loading the same id again must not add a second reference.
        player.loadCardFaces();
        EXPECT_EQ(references("faces one.tga"), 1);

        player.setProperty("player_faces_id", 2);
        player.loadCardFaces();
        EXPECT_EQ(references("faces one.tga"), 0);
        EXPECT_EQ(references("faces two.tga"), 1);

        // An id without a file, or a file that is not there: the default.
        for (int id : {0, 3})
        {
            player.setProperty("player_faces_id", id);
            player.loadCardFaces();
            EXPECT_EQ(player.getCardFaces(), fallback) << id;
            EXPECT_EQ(references("faces two.tga"), 0);
        }

        player.setProperty("player_faces_id", 2);
        player.loadCardFaces();
        player.releaseCardFaces();
        EXPECT_EQ(player.getCardFaces(), fallback);
        EXPECT_EQ(references("faces two.tga"), 0);

        // A copy never shares the source's texture reference.
        player.loadCardFaces();
        // The source holds two.tga here, yet the copy starts on the default texture. Sharing the
        // pointer without counting it would let two destructors give back one reference.
        const gPlayer_Solitaire copy(player);
        EXPECT_EQ(copy.getCardFaces(), fallback);
    }
    // The profile gave its texture back when it went.
    EXPECT_EQ(references("faces two.tga"), 0);
}

} // namespace
