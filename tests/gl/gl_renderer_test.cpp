#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/core/value_types.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/vertex.h"
#include "platform/os/window.h"
#include "tests/support/quad.h"

// These run on a real GL context (Xvfb with Mesa under the test script) and
// read the drawn pixels back.
namespace
{
const uint32_t kPointWord = KCRenderer::kDefaultWord & ~0xF0u; // point filter
const uint32_t kUntextured = KCRenderer::kDefaultWord & ~0x400u;
const uint32_t kWrapped = kPointWord | (3u << 15);
const uint32_t kChecker[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
const uint32_t kWhite[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
// White with its last texel (the bottom right quarter when stretched) clear.
const uint32_t kHoled[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu};

using kestest::quad;

std::string pngOf(int w, int h, const uint32_t* argb)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i)
    {
        rgba[i * 4] = uint8_t(argb[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(argb[i]);
        rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
    }
    std::string out;
    stbi_write_png_to_func([](void* c, void* d, int n)
                           { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
                           &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

class GlRendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window = std::make_unique<plat::Window>();
        if (!window->create("renderer test", 1024, 768) || window->isHeadless() || !window->nativeHandle())
            GTEST_SKIP() << "no display for a GL window";
        renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(renderer->init(window->nativeHandle(), 0.1f, 0.0f), 1);
        ASSERT_EQ(renderer->getDevice()->backend(), plat::gpu::Backend::GL);
        renderer->setClearColor(KES::KS_COLOR(0xFF000000u));
    }
    void TearDown() override
    {
        renderer.reset();
        window.reset();
    }

    // A 2 x 2 texture loaded as the resource manager loads one.
    KES::KS_TEXTURE* texture2x2(const uint32_t* argb)
    {
        const std::string png = pngOf(2, 2, argb);
        return renderer->loadTextureFromMemory(png.data(), png.size(), "unnamed");
    }

    void draw(const std::vector<KES::KS_VERTEX>& v, KES::KS_TEXTURE* texture, uint32_t word)
    {
        static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        renderer->drawBatch(v.data(), texture, &word, 4, indices, 6);
    }

    // Checks a pixel and its neighbours within one pixel: a match anywhere
    // there passes, so rasterisation rules cannot fail the test.
    void expectPixel(const std::vector<uint32_t>& pixels, int width, int x, int y, uint32_t argb,
                     int tolerance = 2)
    {
        const int height = int(pixels.size()) / width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                const uint32_t got = pixels[size_t(py) * size_t(width) + size_t(px)];
                bool close = true;
                for (int shift = 0; shift < 24; shift += 8)
                {
                    const int a = int((got >> shift) & 0xFF), b = int((argb >> shift) & 0xFF);
                    close = close && std::abs(a - b) <= tolerance;
                }
                if (close)
                    return;
            }
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                      << pixels[size_t(y) * size_t(width) + size_t(x)] << ", expected " << argb;
    }

    std::unique_ptr<plat::Window> window;
    std::unique_ptr<KCRenderer> renderer;
};
} // namespace

TEST_F(GlRendererTest, TexturedBlendedAndWrappedQuads)
{
    const std::string png = pngOf(2, 2, kChecker);
    KES::KS_TEXTURE* checker = renderer->loadTextureFromMemory(png.data(), png.size(), "unnamed");
    ASSERT_NE(checker, renderer->getDefaultTexture());

    ASSERT_EQ(renderer->beginFrame(), 1);
    draw(quad(100, 100, 200, 200, 0xFFFFFFFFu), checker, kPointWord);
    draw(quad(400, 100, 100, 100, 0x80FF0000u), nullptr, kUntextured);
    draw(quad(600, 100, 100, 100, 0xFFFFFFFFu), nullptr, kUntextured);
    draw(quad(600, 100, 100, 100, 0x800000FFu), nullptr, kUntextured);
    draw(quad(100, 400, 200, 200, 0xFFFFFFFFu, 2.0f), checker, kWrapped);
    // Vertex colour modulates the texture.
    draw(quad(400, 400, 100, 100, 0xFF808080u), checker, kPointWord);
    ASSERT_EQ(renderer->endFrame(), 0);
    EXPECT_GE(renderer->getFlushCount(), 3);

    const auto pixels = renderer->getDevice()->readPixels(0, 0, 1024, 768);
    ASSERT_EQ(pixels.size(), size_t(1024 * 768));
    const int w = 1024;
    expectPixel(pixels, w, 10, 10, 0xFF000000u);
    expectPixel(pixels, w, 150, 150, kChecker[0]);
    expectPixel(pixels, w, 250, 150, kChecker[1]);
    expectPixel(pixels, w, 150, 250, kChecker[2]);
    expectPixel(pixels, w, 250, 250, kChecker[3]);
    expectPixel(pixels, w, 100, 100, kChecker[0]);
    expectPixel(pixels, w, 299, 299, kChecker[3]);
    expectPixel(pixels, w, 302, 302, 0xFF000000u);
    // Half-transparent red over black, half-transparent blue over white.
    expectPixel(pixels, w, 450, 150, 0xFF800000u, 3);
    expectPixel(pixels, w, 650, 150, 0xFF8080FFu, 3);
    // Texture coordinates 0..2 repeat the checker twice each way.
    expectPixel(pixels, w, 125, 425, kChecker[0]);
    expectPixel(pixels, w, 175, 425, kChecker[1]);
    expectPixel(pixels, w, 225, 425, kChecker[0]);
    expectPixel(pixels, w, 275, 475, kChecker[3]);
    expectPixel(pixels, w, 125, 525, kChecker[0]);
    expectPixel(pixels, w, 175, 575, kChecker[3]);
    expectPixel(pixels, w, 475, 475, 0xFF808080u, 3);
    EXPECT_EQ(renderer->releaseTexture(checker), 1);
}

TEST_F(GlRendererTest, ClampedTextureStretchesItsEdges)
{
    const std::string png = pngOf(2, 2, kChecker);
    KES::KS_TEXTURE* checker = renderer->loadTextureFromMemory(png.data(), png.size(), "unnamed");
    ASSERT_EQ(renderer->beginFrame(), 1);
    draw(quad(100, 100, 200, 200, 0xFFFFFFFFu, 2.0f), checker, kPointWord);
    renderer->endFrame();
    const auto pixels = renderer->getDevice()->readPixels(0, 0, 1024, 768);
    expectPixel(pixels, 1024, 125, 125, kChecker[0]);
    expectPixel(pixels, 1024, 225, 125, kChecker[1]);
    expectPixel(pixels, 1024, 275, 275, kChecker[3]);
    renderer->releaseTexture(checker);
}

// The loader thread creates the texture; its upload runs on the main thread
// before the next frame draws it.
TEST_F(GlRendererTest, TextureFromAnotherThreadDrawsNextFrame)
{
    const uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    const std::string png = pngOf(2, 2, green);
    KES::KS_TEXTURE* texture = nullptr;
    std::thread loader([&] { texture = renderer->loadTextureFromMemory(png.data(), png.size(), "unnamed"); });
    loader.join();
    ASSERT_NE(texture, renderer->getDefaultTexture());
    ASSERT_EQ(renderer->beginFrame(), 1);
    draw(quad(0, 0, 64, 64, 0xFFFFFFFFu), texture, kPointWord);
    renderer->endFrame();
    const auto pixels = renderer->getDevice()->readPixels(0, 0, 128, 128);
    expectPixel(pixels, 128, 32, 32, 0xFF00FF00u);
    std::thread releaser([&] { EXPECT_EQ(renderer->releaseTexture(texture), 1); });
    releaser.join();
    ASSERT_EQ(renderer->beginFrame(), 1);
    renderer->endFrame();
}

// Pictures the loader fills are not given GL storage (the driver's full copy
// of the pixels) before a frame draws them; drawn, they show exactly, and a
// later fill from the loader shows at the next frame.
TEST_F(GlRendererTest, LoaderTexturesTakeNoGlStorageUntilDrawn)
{
    constexpr int kSide = 512;
    constexpr int kCount = 8;
    // Cells of 64 pixels in a colour of their own.
    const auto cells = [](uint32_t seed)
    {
        std::vector<uint32_t> argb(size_t(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                argb[size_t(y) * kSide + size_t(x)] =
                    0xFF000000u |
                    (((uint32_t(x / 64) * 37u + uint32_t(y / 64) * 91u + seed) * 2654435761u) & 0x00FFFFFFu);
        return argb;
    };
    const auto heapInUse = []
    {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    std::vector<std::string> pngs;
    for (int i = 0; i < kCount; ++i)
        pngs.push_back(pngOf(kSide, kSide, cells(uint32_t(i)).data()));
    // One frame first, so what the first frame itself allocates is not counted.
    ASSERT_EQ(renderer->beginFrame(), 1);
    renderer->endFrame();

    const size_t before = heapInUse();
    std::vector<KES::KS_TEXTURE*> textures(kCount, nullptr);
    std::thread loader(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
                textures[size_t(i)] = renderer->loadTextureFromMemory(pngs[size_t(i)].data(),
                                                                      pngs[size_t(i)].size(), "unnamed");
        });
    loader.join();
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_EQ(renderer->beginFrame(), 1);
        renderer->endFrame();
    }
    const size_t grown = heapInUse() - before;
    EXPECT_LT(grown, size_t(kCount) * kSide * kSide * 4 / 4) << "bytes held by undrawn textures: " << grown;

    // Each drawn at its size, one at a time: every cell is as painted.
    for (int i = 0; i < kCount; ++i)
    {
        ASSERT_NE(textures[size_t(i)], renderer->getDefaultTexture());
        ASSERT_EQ(renderer->beginFrame(), 1);
        draw(quad(0, 0, kSide, kSide, 0xFFFFFFFFu), textures[size_t(i)], kPointWord);
        renderer->endFrame();
        const auto pixels = renderer->getDevice()->readPixels(0, 0, kSide, kSide);
        ASSERT_EQ(pixels.size(), size_t(kSide) * kSide);
        const std::vector<uint32_t> expected = cells(uint32_t(i));
        for (int y = 32; y < kSide; y += 64)
            for (int x = 32; x < kSide; x += 64)
                ASSERT_EQ(pixels[size_t(y) * kSide + size_t(x)], expected[size_t(y) * kSide + size_t(x)])
                    << "texture " << i << " at " << x << "," << y;
    }

    // Filled again by the loader after it was drawn.
    const std::vector<uint32_t> next = cells(100);
    std::thread refill([&] { textures[0]->upload(next.data()); });
    refill.join();
    ASSERT_EQ(renderer->beginFrame(), 1);
    draw(quad(0, 0, kSide, kSide, 0xFFFFFFFFu), textures[0], kPointWord);
    renderer->endFrame();
    const auto pixels = renderer->getDevice()->readPixels(0, 0, kSide, kSide);
    EXPECT_EQ(pixels[size_t(96) * kSide + 160], next[size_t(96) * kSide + 160]);
    for (KES::KS_TEXTURE* texture : textures)
        EXPECT_EQ(renderer->releaseTexture(texture), 1);
}

TEST_F(GlRendererTest, DesktopSizedFullscreenIsLetterboxed)
{
    renderer->setDesktopSize(1920, 1080);
    renderer->setMode(1024, 768, true, true);
    ASSERT_EQ(renderer->getDevice()->backBufferWidth(), 1920);
    ASSERT_EQ(renderer->getDevice()->backBufferHeight(), 1080);
    ASSERT_EQ(renderer->beginFrame(), 1);
    draw(quad(0, 0, 1024, 768, 0xFFFFFFFFu), nullptr, kUntextured);
    draw(quad(0, 0, 512, 384, 0xFFFF0000u), nullptr, kUntextured);
    renderer->endFrame();
    const auto pixels = renderer->getDevice()->readPixels(0, 0, 1920, 1080);
    ASSERT_EQ(pixels.size(), size_t(1920 * 1080));
    const int w = 1920;
    // Bars of 240 pixels left and right; the design frame spans the height.
    expectPixel(pixels, w, 237, 540, 0xFF000000u);
    expectPixel(pixels, w, 243, 540, 0xFFFFFFFFu);
    expectPixel(pixels, w, 1677, 540, 0xFFFFFFFFu);
    expectPixel(pixels, w, 1683, 540, 0xFF000000u);
    expectPixel(pixels, w, 1400, 1, 0xFFFFFFFFu);
    expectPixel(pixels, w, 960, 1078, 0xFFFFFFFFu);
    // The design frame's top-left quarter: 720 x 540 pixels from (240, 0).
    expectPixel(pixels, w, 245, 5, 0xFFFF0000u);
    expectPixel(pixels, w, 955, 535, 0xFFFF0000u);
    expectPixel(pixels, w, 965, 545, 0xFFFFFFFFu);
}

// A frame equal to the one on screen is not drawn again; the picture stays,
// and a texture filled anew shows at the next frame, while a draw recorded
// before a fill in the same frame keeps the old pixels.
TEST_F(GlRendererTest, RepeatedFramesKeepThePictureAndTextureFillsShow)
{
    const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    const uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    KES::KS_TEXTURE* texture = texture2x2(red);
    ASSERT_NE(texture, renderer->getDefaultTexture());
    // Reads the picture at the end of the frame, before it is presented.
    const auto frame = [&](bool fillBetween)
    {
        EXPECT_EQ(renderer->beginFrame(), 1);
        draw(quad(0, 0, 64, 64, 0xFFFFFFFFu), texture, kPointWord);
        // A draw of nothing visible changes nothing.
        draw(quad(0, 0, 64, 64, 0x00FFFFFFu), nullptr, kUntextured);
        if (fillBetween)
            texture->upload(green);
        draw(quad(64, 0, 64, 64, 0xFFFFFFFFu), texture, kPointWord);
        renderer->flush();
        auto pixels = renderer->getDevice()->readPixels(0, 0, 128, 64);
        renderer->endFrame();
        return pixels;
    };
    for (int i = 0; i < 3; ++i)
    {
        auto pixels = frame(false);
        expectPixel(pixels, 128, 32, 32, 0xFFFF0000u);
        expectPixel(pixels, 128, 96, 32, 0xFFFF0000u);
        // And once presented, also when the frame was not drawn again.
        pixels = renderer->getDevice()->readPixels(0, 0, 128, 64);
        expectPixel(pixels, 128, 32, 32, 0xFFFF0000u);
        expectPixel(pixels, 128, 96, 32, 0xFFFF0000u);
    }
    auto pixels = frame(true);
    expectPixel(pixels, 128, 32, 32, 0xFFFF0000u);
    expectPixel(pixels, 128, 96, 32, 0xFF00FF00u);
    pixels = frame(false);
    expectPixel(pixels, 128, 32, 32, 0xFF00FF00u);
    expectPixel(pixels, 128, 96, 32, 0xFF00FF00u);
    pixels = renderer->getDevice()->readPixels(0, 0, 128, 64);
    expectPixel(pixels, 128, 32, 32, 0xFF00FF00u);

    // Released inside a frame that drew it: the frame still draws it.
    ASSERT_EQ(renderer->beginFrame(), 1);
    draw(quad(0, 0, 64, 64, 0xFFFFFFFFu), texture, kPointWord);
    EXPECT_EQ(renderer->releaseTexture(texture), 1);
    renderer->endFrame();
    pixels = renderer->getDevice()->readPixels(0, 0, 64, 64);
    expectPixel(pixels, 64, 32, 32, 0xFF00FF00u);
}

// A frame that differs from the one on screen in one small moving draw is
// drawn again only where that draw was and is; under and over it are other
// blended layers, and the picture must come out as a whole redraw makes it.
TEST_F(GlRendererTest, MovedDrawIsRedrawnOnlyWhereItWasAndIsAndExactly)
{
    const std::string png = pngOf(2, 2, kChecker);
    KES::KS_TEXTURE* checker = renderer->loadTextureFromMemory(png.data(), png.size(), "unnamed");
    ASSERT_NE(checker, renderer->getDefaultTexture());
    // hidden: one more draw, under the opaque background, so the frame does
    // not match the one before command for command and is drawn whole.
    const auto scene = [&](float movingX, bool hidden)
    {
        EXPECT_EQ(renderer->beginFrame(), 1);
        if (hidden)
            draw(quad(0, 0, 64, 64, 0xFFFF00FFu), nullptr, kUntextured);
        draw(quad(0, 0, 1024, 768, 0xFFFFFFFFu, 6.0f), checker, KCRenderer::kDefaultWord);
        draw(quad(100, 100, 300, 200, 0x80FF0000u), nullptr, kUntextured);
        draw(quad(movingX, 150, 64, 64, 0xA000FF00u), checker, KCRenderer::kDefaultWord);
        draw(quad(120, 120, 200, 100, 0x600000FFu), nullptr, kUntextured);
        renderer->endFrame();
        return renderer->getDevice()->readPixels(0, 0, 1024, 768);
    };
    const auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        size_t count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    };
    const std::vector<uint32_t> wholeThere = scene(260.0f, true);
    const std::vector<uint32_t> wholeHere = scene(140.0f, false);
    ASSERT_EQ(wholeThere.size(), size_t(1024 * 768));
    EXPECT_GT(differing(wholeThere, wholeHere), 0u);
    // Each of these differs from the frame before in the moving draw only.
    EXPECT_EQ(differing(scene(260.0f, false), wholeThere), 0u);
    EXPECT_EQ(differing(scene(140.0f, false), wholeHere), 0u);
    EXPECT_EQ(renderer->releaseTexture(checker), 1);
}

// The depth buffer is made for the first frame that tests depth; that frame
// draws as any other.
TEST_F(GlRendererTest, FirstDepthTestedFrameDraws)
{
    const uint32_t depthTested = kUntextured | (1u << 9);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(renderer->beginFrame(), 1);
        draw(quad(0, 0, 64, 64, 0xFFFF0000u), nullptr, depthTested);
        draw(quad(64, 0, 64, 64, 0xFF0000FFu), nullptr, kUntextured);
        renderer->endFrame();
        const auto pixels = renderer->getDevice()->readPixels(0, 0, 128, 64);
        expectPixel(pixels, 128, 32, 32, 0xFFFF0000u);
        expectPixel(pixels, 128, 96, 32, 0xFF0000FFu);
    }
}

// A draw that paints over the whole window opaquely hides everything drawn
// before it in the frame, which then need not be drawn. Each case draws red
// under a full-window draw that only nearly hides it, on a target still
// holding a green frame: where the red must show through, a wrongly left
// out draw would show green (or the white of the draw on top).
TEST_F(GlRendererTest, OnlyDrawsPaintedOverEverywhereAreLeftOut)
{
    KES::KS_TEXTURE* opaque = texture2x2(kWhite);
    KES::KS_TEXTURE* withHole = texture2x2(kHoled);
    KES::KS_TEXTURE* refilled = texture2x2(kWhite);
    ASSERT_NE(opaque, renderer->getDefaultTexture());
    ASSERT_NE(withHole, renderer->getDefaultTexture());
    const uint16_t halves[6] = {0, 1, 2, 0, 2, 3};
    // Two triangles over three quarters of the quad, sharing an edge.
    const uint16_t notHalves[6] = {0, 1, 2, 1, 2, 3};
    const auto window = [](uint32_t argb) { return quad(0, 0, 1024, 768, argb); };
    std::vector<KES::KS_VERTEX> fadingCorner = window(0xFFFFFFFFu);
    fadingCorner[2].color = KES::KS_COLOR(0x00FFFFFFu);

    struct Case
    {
        const char* what;
        std::vector<KES::KS_VERTEX> cover;
        KES::KS_TEXTURE* texture;
        uint32_t word;
        const uint16_t* indices;
        int x, y;
        uint32_t expected;
    };
    const Case cases[] = {
        {"opaque texture over all", window(0xFFFFFFFFu), opaque, kPointWord, halves, 1000, 700, 0xFFFFFFFFu},
        {"opaque colour over all", window(0xFF0000FFu), nullptr, kUntextured, halves, 10, 10, 0xFF0000FFu},
        {"texel with no alpha", window(0xFFFFFFFFu), withHole, kPointWord, halves, 900, 700, 0xFFFF0000u},
        {"vertex with no alpha", fadingCorner, opaque, kPointWord, halves, 1023, 767, 0xFFFF0000u},
        {"a column short", quad(0, 0, 1023, 768), opaque, kPointWord, halves, 1023, 300, 0xFFFF0000u},
        {"a row short", quad(0, 1, 1024, 767), opaque, kPointWord, halves, 500, 0, 0xFFFF0000u},
        {"triangles not halving it", window(0xFFFFFFFFu), opaque, kPointWord, notHalves, 5, 384, 0xFFFF0000u},
        {"refilled with a hole", window(0xFFFFFFFFu), refilled, kPointWord, halves, 900, 700, 0xFFFF0000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(renderer->beginFrame(), 1);
        draw(window(0xFF00FF00u), nullptr, kUntextured);
        renderer->endFrame();
        if (c.texture == refilled)
        {
            // Opaque when the frame before drew it; not any more.
            ASSERT_EQ(renderer->beginFrame(), 1);
            draw(window(0xFFFFFFFFu), refilled, kPointWord);
            renderer->endFrame();
            refilled->upload(kHoled);
        }
        ASSERT_EQ(renderer->beginFrame(), 1);
        draw(window(0xFFFF0000u), nullptr, kUntextured);
        uint32_t word = c.word;
        renderer->drawBatch(c.cover.data(), c.texture, &word, 4, c.indices, 6);
        renderer->endFrame();
        const auto pixels = renderer->getDevice()->readPixels(0, 0, 1024, 768);
        ASSERT_EQ(pixels.size(), size_t(1024 * 768));
        expectPixel(pixels, 1024, c.x, c.y, c.expected);
    }
    EXPECT_EQ(renderer->releaseTexture(opaque), 1);
    EXPECT_EQ(renderer->releaseTexture(withHole), 1);
    EXPECT_EQ(renderer->releaseTexture(refilled), 1);
}

// Frames that change only under a draw painting over the whole window show
// the same picture and need not be drawn again; any change that shows must
// still reach the picture.
TEST_F(GlRendererTest, ChangesUnderAWholeWindowDrawShowOnlyWhereTheyShow)
{
    KES::KS_TEXTURE* cover = texture2x2(kWhite);
    ASSERT_NE(cover, renderer->getDefaultTexture());
    // Red under the cover, a blue square over it.
    const auto frame = [&](float underX, uint32_t coverColor, float blueX)
    {
        EXPECT_EQ(renderer->beginFrame(), 1);
        draw(quad(underX, 0, 1024 - underX, 768, 0xFFFF0000u), nullptr, kUntextured);
        draw(quad(0, 0, 1024, 768, coverColor), cover, kPointWord);
        draw(quad(blueX, 100, 64, 64, 0xFF0000FFu), nullptr, kUntextured);
        renderer->endFrame();
        return renderer->getDevice()->readPixels(0, 0, 1024, 768);
    };
    auto pixels = frame(0, 0xFFFFFFFFu, 100);
    expectPixel(pixels, 1024, 130, 130, 0xFF0000FFu);
    expectPixel(pixels, 1024, 900, 700, 0xFFFFFFFFu);
    pixels = frame(200, 0xFFFFFFFFu, 100);
    expectPixel(pixels, 1024, 130, 130, 0xFF0000FFu);
    expectPixel(pixels, 1024, 900, 700, 0xFFFFFFFFu);
    pixels = frame(300, 0xFFFFFFFFu, 400);
    expectPixel(pixels, 1024, 430, 130, 0xFF0000FFu);
    expectPixel(pixels, 1024, 130, 130, 0xFFFFFFFFu);
    // A cover of another colour still covers, and shows.
    pixels = frame(300, 0xFF808080u, 400);
    expectPixel(pixels, 1024, 900, 700, 0xFF808080u);
    // The cover lets the red through once it is half transparent...
    pixels = frame(300, 0x80FFFFFFu, 400);
    expectPixel(pixels, 1024, 900, 700, 0xFFFF7F7Fu, 3);
    expectPixel(pixels, 1024, 100, 700, 0xFF7F7F7Fu, 3);
    pixels = frame(300, 0xFFFFFFFFu, 400);
    expectPixel(pixels, 1024, 900, 700, 0xFFFFFFFFu);
    // ...and where its texture gets a hole.
    cover->upload(kHoled);
    pixels = frame(300, 0xFFFFFFFFu, 400);
    expectPixel(pixels, 1024, 900, 700, 0xFFFF0000u);
    expectPixel(pixels, 1024, 100, 100, 0xFFFFFFFFu);
    EXPECT_EQ(renderer->releaseTexture(cover), 1);
}
