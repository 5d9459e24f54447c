/*
 * Plays a sample level on a real GL window for a fixed number of frames, then reads the last frame
 * back and compares one pixel per card: covered cards must agree on a single colour that no open
 * card shows. The fixture builds window, renderer, resource manager and input, and publishes some
 * of them through globals that the board code reads, so setup and teardown order matter. The test
 * body loads settings before the level, lets the cards come to rest, and samples pixels at the
 * positions the board itself reports. The same pixels are saved as a picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/event_dispatcher.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/random.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "game/logic/card.h"
#include "game/logic/card_sheet.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context_state.h"
#include "game/logic/play_host.h"
#include "platform/os/window.h"

// A sample level laid out on the real GL device (Xvfb with Mesa under the
// test script) from the generated sample set, read back and saved as
// level.png in the build folder.
namespace
{

// Stands in for a running game session: code that asks the installed host gets two slots and a
// loaded level.
class TwoSlotHost : public gcPlayHost
{
  public:
    int getSlotsAmount() const override { return 2; }
    bool isLevelLoaded() const override { return true; }
};

class LevelScreenshotTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but gtest still calls TearDown, which
        // therefore has to cope with members that are still null.
        const std::filesystem::path base = std::filesystem::path(KES_BINARY_DIR) / "sample";
        if (!std::filesystem::exists(base / "Resources" / "data" / "share" / "image" / "cards" /
                                     "faces_classic.png"))
            GTEST_SKIP() << "the sample pictures are not generated";
        window = std::make_unique<plat::Window>();
        if (!window->create("level", 1024, 768) || window->isHeadless() || !window->nativeHandle())
            GTEST_SKIP() << "no display for a GL window";
        renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(renderer->init(window->nativeHandle(), 0.1f, 0.0f), 1);
        renderer->setClearColor(KES::KS_COLOR(0xFF000000u));
        paths = std::make_unique<KCPaths>(base.string(), true);
        resources = std::make_unique<KCResourceManager>(paths.get());
        resources->setTextureFactory(renderer.get());
        gResourceManager = resources.get();
        // Texture names in the test are a folder, a space and a file name; the cards and title
        // folders they use are among those mounted here.
        for (const char* name : {"", "data", "data/share/main/other", "data/share/image/gui",
                                 "data/share/image/title", "data/share/image/cards", "data/share/font"})
            gResourceManager->mount(name);
        // With this fixed step 240 frames amount to four seconds of game time, however fast the
        // machine draws.
        gFrameTime = 1.0f / 60.0f;
        // A fixed seed makes random choices repeat from run to run.
        KCRandom::instance()->setSeed(5);
        gContextState::get().ruleMode = 0;
        dispatcher = std::make_unique<KCEventDispatcher>();
        gContextState::get().eventDispatcher = dispatcher.get();
        input = std::make_unique<KCInput>();
        gcPlayHost::install(&host);
    }

    void TearDown() override
    {
        // The board goes first because it was given a pointer to the sheet and uses the globals
        // cleared below. Resources go before the renderer, which is their texture factory, and the
        // window goes last because the renderer was started on its handle.
        board.reset();
        gcPlayHost::install(nullptr);
        gContextState::get().eventDispatcher = nullptr;
        gContextState::get().inputLocked = false;
        dispatcher.reset();
        input.reset();
        background.reset();
        gResourceManager = nullptr;
        resources.reset();
        paths.reset();
        renderer.reset();
        window.reset();
    }

    // Advances the board, draws the background under it, then delivers queued events. A failed
    // ASSERT leaves only this helper, so the loops in the test carry on with the next frame.
    void frame()
    {
        board->hoverTest();
        board->update();
        ASSERT_EQ(renderer->beginFrame(), 1);
        background->drawWithParents();
        board->draw();
        ASSERT_EQ(renderer->endFrame(), 0);
        dispatcher->flushQueued();
    }

    std::unique_ptr<plat::Window> window;
    std::unique_ptr<KCRenderer> renderer;
    std::unique_ptr<KCPaths> paths;
    std::unique_ptr<KCResourceManager> resources;
    std::unique_ptr<KCEventDispatcher> dispatcher;
    std::unique_ptr<KCInput> input;
    std::unique_ptr<KES::G_SPRITE> background;
    TwoSlotHost host;
    gcCardSheet sheet;
    std::unique_ptr<gcGameBoard> board;
};

// Rows are 1024 pixels wide and fractions are cut off, so (480.0, 340.0) reads index 340 * 1024 +
// 480 = 348640. The caller must pass a point inside the 1024 x 768 frame.
uint32_t pixelAt(const std::vector<uint32_t>& pixels, float x, float y)
{
    return pixels[size_t(int(y)) * 1024 + size_t(int(x))];
}

} // namespace

TEST_F(LevelScreenshotTest, SampleLevelShowsFacesWhereOpenAndBacksWhereCovered)
{
    sheet.setTexture(gResourceManager->getTexture("data/share/image/cards faces_classic.png"));
    // Stops early when the sheet resolves to the fallback texture, since colour comparisons would
    // then say nothing about the cards.
    ASSERT_NE(sheet.getTexture(), renderer->getDefaultTexture());
    background = std::make_unique<KES::G_SPRITE>("data/share/image/title background_game.png");
    background->setHotSpot(0);
    background->acquireTexture();

    board = std::make_unique<gcGameBoard>(&sheet);
    pugi::xml_document settings;
    ASSERT_TRUE(settings.load_file(
        (paths->getResourcesDir() + "data/share/main/other/gameplay_settings.xml").c_str()));
    board->loadSettingsFrom(settings.document_element());
    board->cardsDeck().loadSettingsFrom(settings.document_element().child("cards_deck"));
    board->cardsDeck().refreshSlotCount();
    board->cardsDeck().acquireTextures();

    pugi::xml_document level;
    ASSERT_TRUE(level.load_file((paths->getResourcesDir() + "Pack01/level02.xml").c_str()));
    ASSERT_TRUE(board->loadLevel(level.document_element()));
    for (int i = 0; i < 240; ++i)
        frame();
    board->cardsDeck().take();
    for (int i = 0; i < 120; ++i)
        frame();
    // Cards still in flight could cover others or be sampled midway, so the comparison waits for
    // rest.
    ASSERT_FALSE(board->flightsBusy());

    const std::vector<uint32_t> pixels = renderer->getDevice()->readPixels(0, 0, 1024, 768);
    // This size is what makes the indexing in pixelAt valid.
    ASSERT_EQ(pixels.size(), size_t(1024 * 768));

    // Every covered card shows the same back; open cards show faces, which
    // are not the back.
    std::set<uint32_t> backs;
    std::vector<uint32_t> faces;
    for (const gcCard* c : board->cards())
    {
        // Sample near the card's bottom edge: the part of a
        // covered card that the cards above it leave visible.
        const KES::KS_VECTOR3f& p = c->transform().position;
        const uint32_t colour = pixelAt(pixels, p.x - 20.0f, p.y + 40.0f);
        if (c->isOpen())
            faces.push_back(colour);
        else
            backs.insert(colour);
    }
    // An empty set fails here as well, so at least one covered card is needed.
    EXPECT_EQ(backs.size(), 1u) << "all covered cards show one back";
    // Without an open card the loop below would pass having checked nothing.
    ASSERT_FALSE(faces.empty());
    for (uint32_t face : faces)
        EXPECT_EQ(backs.count(face), 0u) << std::hex << face;

    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // Turns 0xAARRGGBB into the byte order R, G, B, A: 0xFF102030 becomes 10 20 30 FF. Alpha
        // is forced to opaque whatever was read back.
        rgba[i * 4] = uint8_t(pixels[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(pixels[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(pixels[i]);
        rgba[i * 4 + 3] = 0xFF;
    }
    const std::string out = std::string(KES_BINARY_DIR) + "/level.png";
    // The picture is written even when the EXPECT checks above failed, which helps to see why;
    // zero from the writer means failure.
    EXPECT_NE(stbi_write_png(out.c_str(), 1024, 768, 4, rgba.data(), 1024 * 4), 0);
}
