/*
 * Checks the renderer's frame codes, its creation on a device and the way pictures become
 * textures, with a null device scripted to fail on demand. A frame runs from beginFrame to
 * endFrame, and any answer but 1 means that no new frame was opened. Picture bytes are built by
 * the helpers here, decoded directly, by a KCTextureBatch or by KCPicturePrefetch, and compared
 * with the stored pixels. A failed load normally returns the shared default texture, so pointers
 * and texture counts tell a real load from a fallback. Scripted creation failures, the message box
 * sink and prefetched pictures outlive a single renderer, so the tests that set them clear them.
 */
#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <stb/stb_image_write.h>

#include "engine/core/value_types.h"
#include "engine/graphics/picture_prefetch.h"
#include "engine/graphics/texture_batch.h"
#include "platform/os/message_box.h"
#include "tests/graphics/null_renderer_fixture.h"

using plat::gpu::CoopLevel;

namespace
{
// One scripted start of a frame. frameOpen is the renderer's view and sceneLeftBegun the device's;
// they must agree, or a scene would stay begun with no frame to end it.
struct FrameScript
{
    const char* name;
    CoopLevel coop;
    bool failBegin;
    bool failClear;
    int expected;
    bool frameOpen;
    bool sceneLeftBegun;
};

// Only the answer 1 allows drawing. -110 stands apart from -1 because the device has been reset
// and the next call can succeed.
const FrameScript kFrames[] = {
    {"working device", CoopLevel::Ok, false, false, 1, true, true},
    {"device lost", CoopLevel::Lost, false, false, -1, false, false},
    {"device needs reset", CoopLevel::NotReset, false, false, -110, false, false},
    {"scene does not begin", CoopLevel::Ok, true, false, 0, false, false},
    // The scene is ended again so that the next frame can begin.
    {"clear fails", CoopLevel::Ok, false, true, -1, false, false},
};

class FrameCodes : public NullRendererTest, public ::testing::WithParamInterface<FrameScript>
{
};
} // namespace

TEST_P(FrameCodes, BeginFrameAnswers)
{
    const FrameScript& s = GetParam();
    device->scriptCooperativeLevel(s.coop);
    device->scriptFailBeginScene(s.failBegin);
    device->scriptFailClear(s.failClear);
    EXPECT_EQ(renderer->beginFrame(), s.expected) << s.name;
    EXPECT_EQ(renderer->isFrameOpen(), s.frameOpen) << s.name;
    EXPECT_EQ(device->inScene(), s.sceneLeftBegun) << s.name;

    // Whatever happened, a healthy device draws the next frame.
    device->scriptCooperativeLevel(CoopLevel::Ok);
    device->scriptFailBeginScene(false);
    device->scriptFailClear(false);
    // endFrame answers -1 when no frame is open, so it is called only for a row that opened one.
    if (renderer->isFrameOpen())
        renderer->endFrame();
    EXPECT_EQ(renderer->beginFrame(), 1) << s.name;
    EXPECT_EQ(renderer->endFrame(), 0) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Renderer, FrameCodes, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<FrameScript>& info)
                         { return std::to_string(info.index); });

// The script is not set back to Ok: the reset itself must restore the device, or the second
// beginFrame would not answer 1. The call that resets opens no frame, so the caller has to ask
// again.
TEST_F(NullRendererTest, ResetAnswersMinus110ThenDraws)
{
    const int resets = device->resetCount();
    device->scriptCooperativeLevel(CoopLevel::NotReset);
    EXPECT_EQ(renderer->beginFrame(), -110);
    EXPECT_EQ(device->resetCount(), resets + 1);
    // A reset loses the device's render states. If the old word were still remembered, an equal
    // word would be taken as already applied and never reach the device.
    EXPECT_EQ(renderer->getCurrentStateWord(), KCRenderer::kResetWord);
    EXPECT_EQ(renderer->beginFrame(), 1);
    EXPECT_EQ(renderer->endFrame(), 0);
}

// A refused beginFrame leaves the open frame alone, so the endFrame after it still answers 0.
// Refused endFrame calls present nothing, hence one present in all.
TEST_F(NullRendererTest, FrameBracketRefusesNesting)
{
    EXPECT_EQ(renderer->endFrame(), -1);
    ASSERT_EQ(renderer->beginFrame(), 1);
    EXPECT_EQ(renderer->beginFrame(), -1);
    EXPECT_TRUE(renderer->isFrameOpen());
    EXPECT_EQ(renderer->endFrame(), 0);
    EXPECT_EQ(renderer->endFrame(), -1);
    EXPECT_EQ(device->presentCount(), 1);
}

// (i / 4) % 2 is 0, 1, 0 for the three groups of four, so the textures run a, b, a: twelve
// batches, three flushes. The word stays the same, so only its first use is a state change.
// endFrame keeps the counters and the next beginFrame zeroes them.
TEST_F(NullRendererTest, CountersAreReadableAfterTheFrame)
{
    KES::KS_TEXTURE* a = renderer->createTexture(4, 4);
    KES::KS_TEXTURE* b = renderer->createTexture(4, 4);
    ASSERT_EQ(renderer->beginFrame(), 1);
    for (int i = 0; i < 12; ++i)
        drawQuad(quad(0, 0, 1, 1), (i / 4) % 2 ? b : a, KCRenderer::kDefaultWord);
    renderer->endFrame();
    EXPECT_EQ(renderer->getBatchCount(), 12);
    EXPECT_EQ(renderer->getFlushCount(), 3);
    EXPECT_EQ(renderer->getStateChangeCount(), 1);
    ASSERT_EQ(renderer->beginFrame(), 1);
    EXPECT_EQ(renderer->getBatchCount(), 0);
    EXPECT_EQ(renderer->getFlushCount(), 0);
    renderer->endFrame();
}

TEST_F(NullRendererTest, ClearUsesTheClearColour)
{
    EXPECT_EQ(renderer->getClearColor(), 0xff444444u);
    // Set before beginFrame because the clear happens there.
    renderer->setClearColor(KES::KS_COLOR(0xFF000000u));
    ASSERT_EQ(renderer->beginFrame(), 1);
    renderer->endFrame();
    EXPECT_EQ(device->lastClearColor(), 0xFF000000u);
}

// init works through at most seven attempts and keeps the first device created, so the number of
// scripted failures picks the outcome: after 2 the third attempt succeeds, flags 0x44 on the
// reference type; after 7 none is left and init answers -1.
TEST(RendererCreation, DeviceAttemptsFallBackInOrder)
{
    plat::gpu::forceNullBackend(true);
    struct Case
    {
        int failures;
        int result;
        uint32_t flags;
        plat::gpu::DeviceType type;
    };
    const Case cases[] = {
        {0, 1, 0x44, plat::gpu::DeviceType::Hardware},  {2, 1, 0x44, plat::gpu::DeviceType::Reference},
        {3, 1, 0x84, plat::gpu::DeviceType::Hardware},  {5, 1, 0x24, plat::gpu::DeviceType::Hardware},
        {6, 1, 0x24, plat::gpu::DeviceType::Reference}, {7, -1, 0, plat::gpu::DeviceType::Hardware},
    };
    for (const Case& c : cases)
    {
        // The list of attempts belongs to the class, not to a device, so without this a case would
        // also count the attempts of earlier ones.
        plat::gpu::NullDevice::clearCreationAttempts();
        plat::gpu::NullDevice::failNextCreations(c.failures);
        KCRenderer renderer;
        EXPECT_EQ(renderer.init(nullptr, 0.1f, 0.0f), c.result) << c.failures;
        plat::gpu::NullDevice::failNextCreations(0);
        const auto attempts = plat::gpu::NullDevice::creationAttempts();
        // Success after n failures takes n + 1 attempts; with 7 failures there is no eighth.
        EXPECT_EQ(int(attempts.size()), std::min(c.failures + 1, 7)) << c.failures;
        if (c.result != 1)
        {
            // A renderer whose init failed can still be asked: it has no default texture and
            // refuses frames.
            EXPECT_EQ(renderer.getDefaultTexture(), nullptr);
            EXPECT_EQ(renderer.beginFrame(), -1);
            continue;
        }
        ASSERT_NE(renderer.getDevice(), nullptr);
        EXPECT_EQ(renderer.getDevice()->flags(), c.flags) << c.failures;
        EXPECT_EQ(renderer.getDevice()->type(), c.type) << c.failures;
    }
}

// The constructor sets the pointer without waiting for init, and the destructor clears it; the
// inner scope ends the renderer's life before the second check.
TEST(RendererCreation, InstancePointerFollowsLifetime)
{
    plat::gpu::forceNullBackend(true);
    {
        KCRenderer renderer;
        EXPECT_EQ(KCRenderer::instance(), &renderer);
    }
    EXPECT_EQ(KCRenderer::instance(), nullptr);
}

namespace
{
enum class Encoding
{
    Png,
    Tga,
    Jpeg
};

// Encodes a picture of a single colour, which lets a test judge it by its first pixel. stb takes
// the bytes as R, G, B, A, so 0x80112233 is split into 0x11, 0x22, 0x33, 0x80.
std::string encodedBytes(Encoding encoding, int w, int h, uint32_t argb)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < size_t(w) * h; ++i)
    {
        rgba[i * 4 + 0] = uint8_t(argb >> 16);
        rgba[i * 4 + 1] = uint8_t(argb >> 8);
        rgba[i * 4 + 2] = uint8_t(argb);
        rgba[i * 4 + 3] = uint8_t(argb >> 24);
    }
    std::string out;
    // stb may deliver its output in several pieces, so each is appended to the string behind the
    // context pointer. Capturing nothing lets the lambda convert to the plain function pointer stb
    // takes.
    auto append = [](void* context, void* data, int size)
    { static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size)); };
    switch (encoding)
    {
    case Encoding::Png:
        stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), w * 4);
        break;
    case Encoding::Tga:
        stbi_write_tga_to_func(append, &out, w, h, 4, rgba.data());
        break;
    case Encoding::Jpeg:
        // JPEG stores no alpha, so only an opaque colour can come back whole, and even quality 95
        // shifts the channels a little.
        stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 95);
        break;
    }
    return out;
}

std::string pngBytes(int w, int h, uint32_t argb)
{
    return encodedBytes(Encoding::Png, w, h, argb);
}

// A 24-bit bottom-up BMP, written by hand so the decoder is checked
// against the format rather than against its own encoder.
std::string bmpBytes(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and (15 + 3) & ~3 = 16,
    // while 4 pixels take 12 and need no padding. The 54 bytes before the pixels are a 14-byte
    // file header and a 40-byte info header.
    const int row = (w * 3 + 3) & ~3;
    const int size = 54 + row * h;
    std::string s(size_t(size), '\0');
    // Writes the low byte first, as the format demands, whatever the byte order of the machine.
    auto put32 = [&](int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[size_t(at + i)] = char((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B';
    s[1] = 'M';
    put32(2, uint32_t(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    // Planes and bits per pixel are 16-bit fields; their high bytes are already zero from the
    // fill.
    s[26] = 1;
    s[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = size_t(54 + y * row + x * 3);
            // BMP stores blue first, then green and red.
            s[at] = char(b);
            s[at + 1] = char(g);
            s[at + 2] = char(r);
        }
    return s;
}
} // namespace

// The name passed has no extension, so the format must be found from the bytes. BMP and JPEG bring
// no alpha here and must come out opaque.
TEST_F(NullRendererTest, TexturesDecodeByContent)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int width;
        int height;
        uint32_t firstPixel; // A8R8G8B8
        int tolerance;       // per channel, for lossy formats
    };
    const Case cases[] = {
        {"png", pngBytes(5, 3, 0x80112233u), 5, 3, 0x80112233u, 0},
        {"bmp", bmpBytes(4, 2, 0x44, 0x55, 0x66), 4, 2, 0xFF445566u, 0},
        {"tga", encodedBytes(Encoding::Tga, 6, 2, 0xC0A0B0C0u), 6, 2, 0xC0A0B0C0u, 0},
        {"jpeg", encodedBytes(Encoding::Jpeg, 16, 8, 0xFF3060C0u), 16, 8, 0xFF3060C0u, 6},
    };
    for (const Case& c : cases)
    {
        KES::KS_TEXTURE* t = renderer->loadTextureFromMemory(c.bytes.data(), c.bytes.size(), "unnamed");
        ASSERT_NE(t, renderer->getDefaultTexture()) << c.name;
        EXPECT_EQ(t->width, c.width) << c.name;
        EXPECT_EQ(t->height, c.height) << c.name;
        const auto pixels = device->texturePixels(t->texture);
        ASSERT_EQ(pixels.size(), size_t(c.width * c.height * 4)) << c.name;
        uint32_t first = 0;
        std::memcpy(&first, pixels.data(), 4);
        // Channels are compared one by one because a lossy format may be off a little in each;
        // compared as whole words, a difference of 1 in red would count as 65536.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((first >> shift) & 0xFF), int((c.firstPixel >> shift) & 0xFF), c.tolerance)
                << c.name << " channel at bit " << shift;
        EXPECT_EQ(renderer->releaseTexture(t), 1) << c.name;
    }
}

// A failed load adds nothing to the texture count, since it hands out the shared default.
// Releasing that one is refused, because other holders may still draw with it; null and a texture
// the renderer did not make are refused too.
TEST_F(NullRendererTest, BadImagesFallBackToTheDefaultTexture)
{
    KES::KS_TEXTURE* def = renderer->getDefaultTexture();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->width, 16);
    EXPECT_EQ(def->height, 16);
    // 40 bytes cover the 8-byte signature and the 25-byte header chunk, so the data starts as a
    // real PNG but ends before any pixels.
    const std::string truncated = pngBytes(4, 4, 0xFFFFFFFFu).substr(0, 40);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"garbage", "not an image at all"}, {"truncated png", truncated}, {"empty", ""}};
    const size_t before = renderer->textureCount();
    for (const Case& c : cases)
        EXPECT_EQ(renderer->loadTextureFromMemory(c.bytes.data(), c.bytes.size(), "unnamed"), def) << c.name;
    EXPECT_EQ(renderer->loadTextureFromFile(""), def);
    EXPECT_EQ(renderer->loadTextureFromFile("/nonexistent/picture.png"), def);
    EXPECT_EQ(renderer->textureCount(), before);

    EXPECT_EQ(renderer->releaseTexture(def), -1);
    EXPECT_EQ(renderer->releaseTexture(nullptr), -1);
    EXPECT_EQ(renderer->getDefaultTexture(), def);
    EXPECT_EQ(renderer->textureCount(), before);
    KES::KS_TEXTURE stranger;
    EXPECT_EQ(renderer->releaseTexture(&stranger), -1);
}

// Even with no default to return, the load answers with a non-null texture; its device texture is
// null, so callers can read the struct but have nothing to bind.
TEST(RendererTextures, WithoutDefaultTextureAFailedLoadShowsTheBox)
{
    std::vector<std::string> boxes;
    plat::setMessageBoxSink([&](const std::string& caption, const std::string& text)
                            { boxes.push_back(caption + "|" + text); });
    KCRenderer renderer; // not initialised: no device, no default texture
    KES::KS_TEXTURE* t = renderer.loadTextureFromMemory("xx", 2, "unnamed");
    // Unhooked before the first ASSERT: a failed one returns at once and would leave the sink with
    // a reference to the dead boxes vector.
    plat::setMessageBoxSink(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "error|defaultTexture not exist!!!");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->texture, nullptr);
}

TEST_F(NullRendererTest, FilesLoadAndUploadsReachTheTexture)
{
    const std::string path = std::string(KES_BINARY_DIR) + "/renderer_test_picture.png";
    {
        const std::string png = pngBytes(3, 7, 0xFF00FF00u);
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before it is loaded.
        std::ofstream(path, std::ios::binary).write(png.data(), std::streamsize(png.size()));
    }
    KES::KS_TEXTURE* t = renderer->loadTextureFromFile(path);
    ASSERT_NE(t, renderer->getDefaultTexture());
    EXPECT_EQ(t->width, 3);
    EXPECT_EQ(t->height, 7);

    KES::KS_TEXTURE* made = renderer->createTexture(2, 2);
    ASSERT_NE(made, nullptr);
    const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    // upload is given no size, so the 2 by 2 texture decides how much is read: 4 words, 16 bytes.
    // They must be stored in order with alpha kept.
    made->upload(pixels);
    const auto stored = device->texturePixels(made->texture);
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(std::memcmp(stored.data(), pixels, 16), 0);
    EXPECT_EQ(renderer->releaseTexture(t), 1);
    EXPECT_EQ(renderer->releaseTexture(made), 1);
    std::remove(path.c_str());
}

// Files decoded on threads of their own come back as textures in the order
// asked for; what would not load gives the default texture, and pictures
// never taken make no texture.
TEST_F(NullRendererTest, TextureBatchDecodesBesideTheCaller)
{
    const std::string dir = std::string(KES_BINARY_DIR) + "/renderer_batch_";
    const struct
    {
        std::string path;
        std::string bytes;
    } files[] = {{dir + "green.png", pngBytes(3, 7, 0xFF00FF00u)},
                 {dir + "garbage.png", "not a picture"},
                 {dir + "red.png", pngBytes(5, 2, 0xFFFF0000u)}};
    for (const auto& f : files)
        std::ofstream(f.path, std::ios::binary).write(f.bytes.data(), std::streamsize(f.bytes.size()));
    KES::KS_TEXTURE* def = renderer->getDefaultTexture();
    const size_t before = renderer->textureCount();
    {
        // Destroyed at the closing brace without take(), perhaps while its files are still being
        // decoded.
        KCTextureBatch untaken(renderer.get(), {files[0].path, files[2].path});
    }
    EXPECT_EQ(renderer->textureCount(), before);

    KCTextureBatch batch(renderer.get(),
                         {files[0].path, files[1].path, files[2].path, "", dir + "missing.png"});
    // Results match the paths by index, fallbacks included, so five paths give five pointers
    // whichever decode ends first.
    const std::vector<KES::KS_TEXTURE*> textures = batch.take();
    ASSERT_EQ(textures.size(), 5u);
    ASSERT_NE(textures[0], def);
    EXPECT_EQ(textures[0]->width, 3);
    EXPECT_EQ(textures[0]->height, 7);
    const auto green = device->texturePixels(textures[0]->texture);
    ASSERT_EQ(green.size(), size_t(3 * 7 * 4));
    uint32_t first = 0;
    std::memcpy(&first, green.data(), 4);
    EXPECT_EQ(first, 0xFF00FF00u);
    EXPECT_EQ(textures[1], def);
    ASSERT_NE(textures[2], def);
    EXPECT_EQ(textures[2]->width, 5);
    EXPECT_EQ(textures[2]->height, 2);
    EXPECT_EQ(textures[3], def);
    EXPECT_EQ(textures[4], def);
    // Two pictures loaded; the three fallbacks are the same default texture and add nothing.
    EXPECT_EQ(renderer->textureCount(), before + 2);
    // The first take() handed the textures over, so a second one has none left to give.
    EXPECT_TRUE(batch.take().empty());
    EXPECT_EQ(renderer->releaseTexture(textures[0]), 1);
    EXPECT_EQ(renderer->releaseTexture(textures[2]), 1);
    for (const auto& f : files)
        std::remove(f.path.c_str());
}

// Pictures decoded ahead are given to the first decode of exactly their
// bytes, once; anything else is decoded by the caller as before.
TEST_F(NullRendererTest, PrefetchedPicturesGoToTheirOwnBytesOnce)
{
    const std::string dir = std::string(KES_BINARY_DIR) + "/renderer_prefetch_";
    // Same size, so only the bytes tell them apart.
    const std::string green = pngBytes(4, 4, 0xFF00FF00u), blue = pngBytes(4, 4, 0xFF0000FFu);
    ASSERT_EQ(green.size(), blue.size());
    const struct
    {
        std::string path;
        std::string bytes;
    } files[] = {
        {dir + "green.png", green}, {dir + "blue.png", blue}, {dir + "garbage.png", "not a picture"}};
    for (const auto& f : files)
        std::ofstream(f.path, std::ios::binary).write(f.bytes.data(), std::streamsize(f.bytes.size()));
    KCPicturePrefetch::start({files[0].path, files[1].path, files[2].path, dir + "missing.png"});

    // Gives 0 for an image without one whole pixel, so a bad decode shows as a mismatch and not as
    // a read past the end.
    const auto firstPixel = [](const plat::gpu::Image& image)
    {
        uint32_t pixel = 0;
        if (image.pixels.size() >= 4)
            std::memcpy(&pixel, image.pixels.data(), 4);
        return pixel;
    };
    plat::gpu::Image image;
    // Blue was second in the list, so pictures are matched by content and not by the order they
    // were started in.
    ASSERT_TRUE(KCPicturePrefetch::take(blue.data(), blue.size(), image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 4);
    EXPECT_EQ(firstPixel(image), 0xFF0000FFu);
    EXPECT_FALSE(KCPicturePrefetch::take(blue.data(), blue.size(), image));
    std::string almostGreen = green;
    // One flipped bit in the middle keeps the length and the start of the data, so a match on
    // those alone would be caught.
    almostGreen[almostGreen.size() / 2] ^= 1;
    EXPECT_FALSE(KCPicturePrefetch::take(almostGreen.data(), almostGreen.size(), image));
    // A file that did not decode is never offered, not even for its own exact bytes.
    EXPECT_FALSE(KCPicturePrefetch::take(files[2].bytes.data(), files[2].bytes.size(), image));
    // Through the renderer, as the resource manager loads it.
    KES::KS_TEXTURE* texture = renderer->loadTextureFromMemory(green.data(), green.size(), "unnamed");
    ASSERT_NE(texture, renderer->getDefaultTexture());
    const auto pixels = device->texturePixels(texture->texture);
    ASSERT_EQ(pixels.size(), size_t(4 * 4 * 4));
    uint32_t first = 0;
    std::memcpy(&first, pixels.data(), 4);
    EXPECT_EQ(first, 0xFF00FF00u);
    // False here shows that the renderer's load used up the prefetched picture; had it decoded the
    // bytes itself, green would still be waiting.
    EXPECT_FALSE(KCPicturePrefetch::take(green.data(), green.size(), image));
    EXPECT_EQ(renderer->releaseTexture(texture), 1);

    KCPicturePrefetch::start({files[0].path});
    // finish drops what nobody took, so green is gone although it was started afresh.
    KCPicturePrefetch::finish();
    EXPECT_FALSE(KCPicturePrefetch::take(green.data(), green.size(), image));
    for (const auto& f : files)
        std::remove(f.path.c_str());
}

// The loader thread creates and releases textures while the main thread
// draws frames.
TEST_F(NullRendererTest, TexturesComeAndGoFromAnotherThread)
{
    const std::string png = pngBytes(8, 8, 0xFF123456u);
    const size_t before = renderer->textureCount();
    std::atomic<bool> done{false};
    // The loader releases only textures it made itself, while the frames draw the default one, so
    // no frame uses a texture that is being freed.
    std::thread loader(
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                KES::KS_TEXTURE* t = renderer->loadTextureFromMemory(png.data(), png.size(), "unnamed");
                EXPECT_NE(t, renderer->getDefaultTexture());
                EXPECT_EQ(renderer->releaseTexture(t), 1);
            }
            done = true;
        });
    while (!done)
    {
        ASSERT_EQ(renderer->beginFrame(), 1);
        drawQuad(quad(0, 0, 1, 1), renderer->getDefaultTexture(), KCRenderer::kDefaultWord);
        renderer->endFrame();
    }
    // Joined before counting, so that the loader's last release is included.
    loader.join();
    EXPECT_EQ(renderer->textureCount(), before);
    // Checked on the device as well: a texture could leave the renderer's list and still be alive
    // there.
    EXPECT_EQ(device->liveTextureCount(), before);
}

// Without init there is nothing to draw to: drawBatch keeps no vertices, flush has nothing to
// send, and both frame calls answer -1.
TEST(RendererTextures, DrawingWithoutADeviceDoesNothing)
{
    KCRenderer renderer; // never initialised
    const uint32_t word = KCRenderer::kDefaultWord;
    KES::KS_VERTEX v[4];
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawBatch(v, nullptr, &word, 4, indices, 6);
    renderer.flush();
    EXPECT_EQ(renderer.getPendingVertices(), 0);
    EXPECT_EQ(renderer.beginFrame(), -1);
    EXPECT_EQ(renderer.endFrame(), -1);
}
