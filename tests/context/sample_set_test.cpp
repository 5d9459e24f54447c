/*
 * Starts the game context on the generated sample data and checks where the bars beside the design
 * area are drawn on a wide desktop. The fixture starts a renderer on the null device and gives it
 * to the resource manager as texture factory, so the sprites carry real picture sizes. The test
 * then starts the context, mounts the lists, reads a string and lays out the bars, in that order.
 * The recorded quads are reduced to x spans and compared as a set, once fullscreen and once
 * windowed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "engine/data/plist.h"
#include "engine/data/string_table.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "game/logic/game_context.h"
#include "platform/gpu/null/null_device.h"
#include "tests/context/context_fixture.h"

namespace
{

// The context on the generated sample folder, with textures made by a
// renderer on the null device, so the bars are drawn from real pictures.
class SampleSetTest : public ContextFixture
{
  protected:
    SampleSetTest() { m_useBuiltSample = true; }

    void SetUp() override
    {
        ContextFixture::SetUp();
        if (!std::filesystem::exists(resourcePath("data/share/image/gui/ear_tile.png")))
            GTEST_SKIP() << "the sample pictures are not generated in this build";
        // Forced ahead of the renderer's init so that the device it ends up with is a NullDevice,
        // which the test's dynamic_cast relies on.
        plat::gpu::forceNullBackend(true);
        m_renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(m_renderer->init(nullptr, 0.1f, 0.0f), 1);
        startResources();
        gResourceManager->setTextureFactory(m_renderer.get());
    }

    void TearDown() override
    {
        gGameContext::free();
        // TearDown also runs after a skip or a failed assertion in SetUp, when there may be no
        // resource manager yet.
        if (gResourceManager)
        {
            // Unused textures go while the renderer that made them is still alive. The factory
            // pointer is cleared next, so the manager does not keep pointing at a renderer that is
            // destroyed below.
            gResourceManager->collectGarbage();
            gResourceManager->setTextureFactory(nullptr);
        }
        ContextFixture::TearDown();
        m_renderer.reset();
    }

    std::unique_ptr<KCRenderer> m_renderer;
};

// x extent of every quad the device drew, in design pixels.
std::set<std::pair<float, float>> drawnQuadSpans(const plat::gpu::NullDevice& device)
{
    // Being a set, this ignores draw order and merges equal spans, so a bar drawn twice looks the
    // same as one drawn once.
    std::set<std::pair<float, float>> spans;
    for (const plat::gpu::NullDevice::DrawRecord& draw : device.draws())
    {
        // A vertex is read as 36 bytes with x as the float at offset 0, and four vertices make a
        // quad. A record of 288 bytes gives 8 vertices and two quads; a remainder of fewer than
        // four vertices is ignored.
        const size_t stride = 36;
        const size_t count = draw.vertices.size() / stride;
        for (size_t quad = 0; quad + 4 <= count; quad += 4)
        {
            float lo = 1e9f, hi = -1e9f;
            for (size_t v = quad; v < quad + 4; ++v)
            {
                float x = 0.0f;
                // Copied rather than cast, because the byte buffer promises no float alignment at
                // that offset.
                std::memcpy(&x, draw.vertices.data() + v * stride, sizeof x);
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
            spans.insert({lo, hi});
        }
    }
    return spans;
}

TEST_F(SampleSetTest, StartsMountsAndDrawsTheSideBarsOfAWideDesktop)
{
    gApplication->m_desktopSize = KES::KS_POINT(1920, 1080);
    ASSERT_TRUE(gGameContext::init("game.plist"));
    ASSERT_TRUE(gGameContext::mountResourceLists());
    EXPECT_TRUE(gGameContext::isWider());

    // The localisation table reads the sample strings the way the game does.
    pugi::xml_document* strings = gResourceManager->getXml("strings.xml");
    ASSERT_NE(strings, nullptr);
    // The lookup below happens after the document is released, so the table must not depend on it
    // once loaded.
    gGameContext::getStringTable()->load(strings);
    gResourceManager->releaseByName("strings.xml");
    const std::string titleKey = gGameContext::getEdition().getString("window_title");
    EXPECT_EQ(gGameContext::getStringTable()->find(titleKey), "Mevralt Solitaire");

    KES::G_SPRITE* tile = gGameContext::getEarTile();
    KES::G_SPRITE* line = gGameContext::getEarLine();
    ASSERT_TRUE(tile->holdsTexture());
    ASSERT_TRUE(line->holdsTexture());
    const int lineWidth = line->getTexture()->width;

    auto* device = dynamic_cast<plat::gpu::NullDevice*>(m_renderer->getDevice());
    ASSERT_NE(device, nullptr);
    struct Case
    {
        bool fullscreen;
        std::set<std::pair<float, float>> spans;
    };
    // 1920 / 1080 * 768 -> 1365; (1365 - 1024) / 2 = 170; the tile is 510
    // wide. Each bar is drawn right of the design area and left of it.
    const Case cases[] = {
        {true,
         {{1024.0f, 1534.0f}, {-510.0f, 0.0f}, {1024.0f, 1024.0f + lineWidth}, {-float(lineWidth), 0.0f}}},
        {false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fullscreen ? "fullscreen" : "windowed");
        gGameContext::setFullscreen(c.fullscreen);
        gGameContext::applyWindowMode();
        ASSERT_EQ(m_renderer->beginFrame(), 1);
        // Cleared after beginFrame, so that only what is drawn from layoutEars to endFrame is
        // compared. The windowed case expects no quad at all.
        device->clearRecords();
        gGameContext::layoutEars();
        m_renderer->endFrame();
        EXPECT_EQ(drawnQuadSpans(*device), c.spans);
        for (const plat::gpu::NullDevice::DrawRecord& draw : device->draws())
        {
            // Every bar repeats its picture down its length.
            EXPECT_EQ(draw.states[static_cast<int>(plat::gpu::State::AddressV)], plat::gpu::kAddressWrap);
        }
    }
}

} // namespace
