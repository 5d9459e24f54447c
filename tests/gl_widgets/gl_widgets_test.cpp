/*
 * Checks labels, buttons and a checkbox by drawing them on a real GL window and comparing chosen
 * pixels with colours worked out by hand. The fixture writes small fonts and a strip of coloured
 * frames into a temporary folder, then loads them through the normal resource manager, so file
 * parsing, texture upload and drawing are exercised together. Each test adds widgets to the shared
 * root, loads resources, draws one frame and probes it. Glyph and frame sizes are picked so that
 * every probe has a computable position.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/button.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "platform/os/window.h"

// Widgets drawn on a real GL context (Xvfb with Mesa under the test script),
// checked at known pixels of the read-back frame.
namespace
{

// Also the clear colour, so a black probe means nothing was drawn there.
constexpr uint32_t kBlack = 0xFF000000u;
// The five frames of the test strip; frame 3 is a mark with a clear border.
constexpr uint32_t kFrames[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF808080u};

// Builds an uncompressed 32-bit TGA in memory. The pixels must come row by row from the top, width
// * height of them; the count is not checked against the header.
std::string tga(int width, int height, const std::vector<uint32_t>& argb)
{
    std::string out(18, '\0');
    out[2] = 2;
    // Sizes are stored low byte first: a width of 100 gives the bytes 100, 0.
    out[12] = char(width & 0xFF);
    out[13] = char(width >> 8);
    out[14] = char(height & 0xFF);
    out[15] = char(height >> 8);
    out[16] = 32;
    // Eight alpha bits and a top-left origin, which matches the top-down row order of the callers.
    out[17] = 0x28;
    for (uint32_t c : argb)
    {
        // ARGB values go out as blue, green, red, alpha.
        out.push_back(char(c & 0xFF));
        out.push_back(char((c >> 8) & 0xFF));
        out.push_back(char((c >> 16) & 0xFF));
        out.push_back(char((c >> 24) & 0xFF));
    }
    return out;
}

// A font of one glyph 'A' (size x size, advance size + gap) filled with one
// colour in a page of 4 size x 4 size.
std::string fontXml(int size, int gap)
{
    // For size 8 and gap 2 the page is 32 x 32, the glyph sits at (8, 8) and the pen advances 10
    // pixels.
    std::ostringstream s;
    s << "<font><info face='t'/><common lineHeight='" << size << "' base='" << size << "' scaleW='"
      << size * 4 << "' scaleH='" << size * 4 << "'/><chars><char id='65' x='" << size << "' y='" << size
      << "' width='" << size << "' height='" << size << "' xoffset='0' yoffset='0' xadvance='" << size + gap
      << "'/></chars></font>";
    return s.str();
}

std::vector<uint32_t> fontPage(int size, uint32_t colour)
{
    // Everything outside the filled square stays transparent. For size 8 the fill covers texels 7
    // to 16 on both axes, while the glyph itself is 8 to 15.
    std::vector<uint32_t> page(size_t(size) * 4 * size * 4, 0u);
    // The glyph cell and a one-texel ring around it, so filtering at the
    // glyph's edge samples the glyph's own colour.
    for (int y = size - 1; y <= 2 * size; ++y)
        for (int x = size - 1; x <= 2 * size; ++x)
            page[size_t(y) * size * 4 + x] = colour;
    return page;
}

class GlWidgets : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_window = std::make_unique<plat::Window>();
        if (!m_window->create("widget test", 1024, 768) || m_window->isHeadless() ||
            !m_window->nativeHandle())
            GTEST_SKIP() << "no display for a GL window";
        m_renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(m_renderer->init(m_window->nativeHandle(), 0.1f, 0.0f), 1);
        // The expected pixels are meant for GL, so another backend fails instead of passing
        // unnoticed.
        ASSERT_EQ(m_renderer->getDevice()->backend(), plat::gpu::Backend::GL);
        m_renderer->setClearColor(KES::KS_COLOR(kBlack));

        // mkdtemp replaces the X characters in place, so this must be a writable array. m_base is
        // set only after it succeeds, and TearDown relies on that to know whether there is a
        // folder to delete.
        char pattern[] = "/tmp/kes_gl_widgets_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        write("small.xml", fontXml(8, 2));
        write("small.tga", tga(32, 32, fontPage(8, 0xFFFFFFFFu)));
        write("big.xml", fontXml(24, 4));
        write("big.tga", tga(96, 96, fontPage(24, 0xFF00FFFFu)));
        std::vector<uint32_t> strip;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
            {
                const int frame = x / 20;
                // Leaves an 8 x 8 mark, texels 6 to 13, in the middle of a 20 x 20 frame. In frame
                // 3, x = 65 is offset 5 and stays clear, while x = 70 with y = 10 is yellow.
                const bool border = (x % 20) < 6 || (x % 20) >= 14 || y < 6 || y >= 14;
                strip.push_back(frame == 3 && border ? 0u : kFrames[frame]);
            }
        write("strip.tga", tga(100, 20, strip));

        m_paths = std::make_unique<KCPaths>(m_base, false);
        m_manager = std::make_unique<KCResourceManager>(m_paths.get());
        m_manager->setTextureFactory(m_renderer.get());
        m_manager->mount("");
        gResourceManager = m_manager.get();
        m_input = std::make_unique<KCInput>();
    }

    void TearDown() override
    {
        // Widgets go while the resource manager and renderer behind their textures still exist;
        // the renderer in turn goes before its window.
        m_root.reset();
        gResourceManager = nullptr;
        m_manager.reset();
        m_paths.reset();
        m_input.reset();
        m_renderer.reset();
        m_window.reset();
        if (!m_base.empty())
            std::system(("rm -rf '" + m_base + "'").c_str());
    }

    void write(const std::string& name, const std::string& bytes) const
    {
        // Repeating this for each file is harmless, as -p accepts an existing folder. The
        // temporary stream closes at the end of its statement, so the file is complete before
        // anything loads it.
        std::system(("mkdir -p '" + m_base + "/Resources'").c_str());
        std::ofstream(m_base + "/Resources/" + name, std::ios::binary) << bytes;
    }

    std::vector<uint32_t> drawFrame()
    {
        // Brings the draw order up to date with the widgets added so far. The checks here are
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        m_root->rebuildDrawLevels();
        EXPECT_EQ(m_renderer->beginFrame(), 1);
        m_root->draw();
        EXPECT_EQ(m_renderer->endFrame(), 0);
        return m_renderer->getDevice()->readPixels(0, 0, 1024, 768);
    }

    // A pixel within one pixel of (x, y) matching within the tolerance passes.
    static void expectPixel(const std::vector<uint32_t>& pixels, int x, int y, uint32_t argb,
                            int tolerance = 3)
    {
        // The 3 x 3 search absorbs rounding at edges, so probes must lie at least one pixel inside
        // the frame. Alpha is ignored, as the shifts stop at 16. With tolerance 3, 0xFC matches
        // 0xFF but 0xFB does not.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const uint32_t got = pixels[size_t(y + dy) * 1024 + size_t(x + dx)];
                bool close = true;
                for (int shift = 0; shift < 24; shift += 8)
                    close = close &&
                            std::abs(int((got >> shift) & 0xFF) - int((argb >> shift) & 0xFF)) <= tolerance;
                if (close)
                    return;
            }
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                      << pixels[size_t(y) * 1024 + size_t(x)] << ", expected " << argb;
    }

    std::unique_ptr<plat::Window> m_window;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_manager;
    std::unique_ptr<KCInput> m_input;
    std::unique_ptr<KCGuiRoot> m_root = std::make_unique<KCGuiRoot>();
    std::string m_base;
};

} // namespace

TEST_F(GlWidgets, LabelInTwoFonts)
{
    auto* small = new KES::KC_GUI_WLABEL(1, "small.xml", "small.tga", L"AA%A");
    small->setHotSpot(0);
    small->setPosition(100, 100, 0);
    auto* big = new KES::KC_GUI_WLABEL(2, "big.xml", "big.tga", L"AA");
    big->setHotSpot(0);
    big->setColor(0xFFFF00FFu);
    big->setPosition(100, 200, 0);
    auto* centred = new KES::KC_GUI_WLABEL(3, "big.xml", "big.tga", L"A");
    // No hot spot is set, so this label relies on the default one that the last checks describe.
    centred->setPosition(600, 300, 0);
    m_root->addWidget(small);
    m_root->addWidget(big);
    m_root->addWidget(centred);
    m_root->loadResources();
    ASSERT_TRUE(small->isLoaded());
    ASSERT_TRUE(big->isLoaded());

    const auto pixels = drawFrame();
    // Small: 8-pixel glyphs every 10 pixels; the '%' has no glyph and leaves no gap.
    expectPixel(pixels, 104, 104, 0xFFFFFFFFu);
    // The first glyph covers x 100 to 107, which leaves 108 and 109 as the gap.
    expectPixel(pixels, 109, 104, kBlack);
    expectPixel(pixels, 114, 104, 0xFFFFFFFFu);
    expectPixel(pixels, 124, 104, 0xFFFFFFFFu);
    // The third 'A' covers 120 to 127. Had the '%' taken an advance of its own, that glyph would
    // cover 130 to 137 and light this pixel.
    expectPixel(pixels, 134, 104, kBlack);
    // Big: cyan glyphs tinted magenta give blue, 24 pixels every 28.
    expectPixel(pixels, 112, 212, 0xFF0000FFu);
    expectPixel(pixels, 126, 212, kBlack);
    expectPixel(pixels, 140, 212, 0xFF0000FFu);
    expectPixel(pixels, 160, 212, kBlack);
    // Hot spot 4 centres the block on the position (glyph 24 wide, advance 28).
    expectPixel(pixels, 588, 300, 0xFF00FFFFu);
    // The block is 28 wide and 24 high, so it starts at 600 - 14 = 586 and 300 - 12 = 288. The
    // glyph then covers x 586 to 609 and y 288 to 311, leaving 614 and 316 outside.
    expectPixel(pixels, 608, 300, 0xFF00FFFFu);
    expectPixel(pixels, 614, 300, kBlack);
    expectPixel(pixels, 600, 316, kBlack);
}

TEST_F(GlWidgets, ButtonStripInItsFiveStates)
{
    KES::KC_GUI_BUTTON5* buttons[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        buttons[i] = new KES::KC_GUI_BUTTON5(10 + i, "strip.tga");
        buttons[i]->setPosition(100.0f + 100 * i, 400, 0);
        m_root->addWidget(buttons[i]);
    }
    auto* box = new KES::KC_GUI_CHECKBOX5(20, "strip.tga");
    box->setPosition(500, 400, 0);
    m_root->addWidget(box);
    m_root->loadResources();

    // Pressed: hover, then the left button goes down.
    m_input->m_pointer = KES::KS_POINT(300, 400);
    // The pointer position is set in the input object first, then the handler is called directly;
    // no other widget hears of the move.
    buttons[2]->onPointerMove();
    m_input->m_keys[1] = 1;
    buttons[2]->onPress();
    // The key is cleared without telling buttons[2], which stays pressed while the next button is
    // hovered with no key down.
    m_input->m_keys[1] = 0;
    // Hover.
    m_input->m_pointer = KES::KS_POINT(200, 400);
    buttons[1]->onPointerMove();
    buttons[3]->setEnabled(false);
    box->setChecked(true, true);
    // States are checked before drawing, so a wrong colour further down points at the drawing and
    // not at the state logic.
    ASSERT_EQ(buttons[0]->getState(), 0);
    ASSERT_EQ(buttons[1]->getState(), 1);
    ASSERT_EQ(buttons[2]->getState(), 2);
    ASSERT_EQ(buttons[3]->getState(), 4);

    const auto pixels = drawFrame();
    expectPixel(pixels, 100, 400, kFrames[0]);
    expectPixel(pixels, 200, 400, kFrames[1]);
    expectPixel(pixels, 300, 400, kFrames[2]);
    // A button's state picks its frame in the strip: disabled is state 4 and shows the grey frame.
    expectPixel(pixels, 400, 400, kFrames[4]);
    // The check mark over the unchecked frame: mark in the middle, box around it.
    expectPixel(pixels, 500, 400, kFrames[3]);
    // The box covers 490 to 509 across and 390 to 409 down, so this probe is at offset (3, 3), in
    // the clear border of the mark, and the frame beneath shows through.
    expectPixel(pixels, 493, 393, kFrames[0]);
    // Each button is one 20 x 20 frame centred on its position.
    expectPixel(pixels, 108, 408, kFrames[0]);
    // The first button covers 90 to 109 across; 113 stays outside even with the one-pixel search,
    // and a strip drawn whole would light it.
    expectPixel(pixels, 113, 400, kBlack);
    expectPixel(pixels, 100, 413, kBlack);
}
