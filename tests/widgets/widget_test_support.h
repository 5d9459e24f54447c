/*
 * Builds font XML and TGA images in memory, and gives widget tests a scratch folder, a renderer,
 * an input state and a resource manager to use them with. A derived fixture runs SetUp, writes its
 * files with writeFile and then calls startManager, which mounts the folder and publishes the
 * manager through gResourceManager. Tests set the input by writing its fields directly and read
 * draw records from the null device. TearDown clears the global, destroys the objects and deletes
 * the folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "platform/gpu/null/null_device.h"

// One glyph of a test font.
struct TestGlyph
{
    unsigned id;
    unsigned x, y, width, height;
    int xOffset, yOffset;
    unsigned xAdvance;
};

struct TestKerning
{
    unsigned first, second;
    // Added to the advance between the two characters: -2 on an advance of 10 puts the second
    // glyph at 8.
    int amount;
};

// Glyphs and kernings go out in list order with no check, so a test can write duplicate ids or
// pairs that name a missing glyph.
inline std::string makeFontXml(unsigned lineHeight, unsigned scaleW, unsigned scaleH,
                               const std::vector<TestGlyph>& glyphs,
                               const std::vector<TestKerning>& kernings = {})
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\"?><font><info face=\"Test\"/>"
      << "<common lineHeight=\"" << lineHeight << "\" base=\"" << lineHeight << "\" scaleW=\"" << scaleW
      << "\" scaleH=\"" << scaleH << "\"/><chars count=\"" << glyphs.size() << "\">";
    for (const TestGlyph& g : glyphs)
        s << "<char id=\"" << g.id << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
          << "\" height=\"" << g.height << "\" xoffset=\"" << g.xOffset << "\" yoffset=\"" << g.yOffset
          << "\" xadvance=\"" << g.xAdvance << "\"/>";
    s << "</chars><kernings>";
    for (const TestKerning& k : kernings)
        s << "<kerning first=\"" << k.first << "\" second=\"" << k.second << "\" amount=\"" << k.amount
          << "\"/>";
    s << "</kernings></font>";
    return s.str();
}

// Uncompressed 32-bit top-down TGA; pixel(x, y) gives ARGB.
inline std::string makeTga(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    std::string out(18, '\0');
    out[2] = 2;
    // Sizes are 16 bits, low byte first: a width of 200 gives 0xC8, 0 and a width of 256 gives 0,
    // 1.
    out[12] = char(width & 0xFF);
    out[13] = char(width >> 8);
    out[14] = char(height & 0xFF);
    out[15] = char(height >> 8);
    out[16] = 32;
    out[17] = 0x28; // top-left origin, 8 alpha bits
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = pixel(x, y);
            // ARGB goes out from the low byte up, as blue, green, red, alpha: 0xFF203040 becomes
            // 40 30 20 FF.
            out.push_back(char(c & 0xFF));
            out.push_back(char((c >> 8) & 0xFF));
            out.push_back(char((c >> 16) & 0xFF));
            out.push_back(char((c >> 24) & 0xFF));
        }
    return out;
}

// A scratch "Resources" folder, a renderer on the null device installed as
// the resource manager's texture factory, and an input state.
class WidgetWorld : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/kes_widgets_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        m_resources = m_base + "/Resources/";
        ASSERT_EQ(std::system(("mkdir -p '" + m_resources + "'").c_str()), 0);
        m_renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(m_renderer->init(nullptr, 0.1f, 0.0f), 1);
        m_input = std::make_unique<KCInput>();
        // A global that outlives the test, so a value left by an earlier test has to be cleared.
        gFrameTime = 0.0f;
    }

    // Files must be written before the manager starts.
    void startManager()
    {
        m_paths = std::make_unique<KCPaths>(m_base, false);
        m_manager = std::make_unique<KCResourceManager>(m_paths.get());
        m_manager->setTextureFactory(m_renderer.get());
        m_manager->mount("");
        m_manager->mount("ui");
        gResourceManager = m_manager.get();
    }

    void TearDown() override
    {
        // Cleared before the manager goes, so the global never points at a destroyed object.
        gResourceManager = nullptr;
        m_manager.reset();
        m_paths.reset();
        m_input.reset();
        m_renderer.reset();
        // Empty when mkdtemp failed; then there is no folder to delete.
        if (!m_base.empty())
            std::system(("rm -rf '" + m_base + "'").c_str());
    }

    void writeFile(const std::string& relative, const std::string& content) const
    {
        const std::string path = m_resources + relative;
        // m_resources ends in a slash, so rfind finds one even for a plain file name.
        const size_t slash = path.rfind('/');
        std::system(("mkdir -p '" + path.substr(0, slash) + "'").c_str());
        std::ofstream(path, std::ios::binary) << content;
    }

    plat::gpu::NullDevice* device() const
    {
        return static_cast<plat::gpu::NullDevice*>(m_renderer->getDevice());
    }
    KES::KS_TEXTURE* defaultTexture() const { return m_renderer->getDefaultTexture(); }

    void pointerAt(int x, int y) { m_input->m_pointer = KES::KS_POINT(x, y); }
    // Left button edges as the input state sees them this frame.
    void leftButton(uint8_t counter) { m_input->m_keys[1] = counter; }

    std::string m_base;
    std::string m_resources;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCInput> m_input;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_manager;
};
