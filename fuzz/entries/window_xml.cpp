#include <stdlib.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/transform_auto.h"
#include "engine/gui/window.h"
#include "fuzz/registry.h"
#include "platform/gpu/null/null_device.h"

namespace
{
namespace fs = std::filesystem;

// A font of a few glyphs and two small pictures, so the labels, images and
// buttons a document names can build their drawables.
const char kFont[] =
    "<?xml version=\"1.0\"?><font><info face=\"F\"/>"
    "<common lineHeight=\"16\" base=\"12\" scaleW=\"32\" scaleH=\"32\"/><chars count=\"4\">"
    "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\"/>"
    "<char id=\"48\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>"
    "<char id=\"65\" x=\"8\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"9\"/>"
    "<char id=\"37\" x=\"16\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>"
    "</chars><kernings><kerning first=\"65\" second=\"65\" amount=\"-1\"/></kernings></font>";

// Uncompressed 32-bit top-down TGA of one colour.
std::string tga(int width, int height)
{
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = char(width & 0xFF);
    out[13] = char(width >> 8);
    out[14] = char(height & 0xFF);
    out[15] = char(height >> 8);
    out[16] = 32;
    out[17] = 0x28;
    for (int i = 0; i < width * height; ++i)
        out.append("\x20\x40\x80\xFF", 4);
    return out;
}

// The renderer on the null device, the pointer and a resource manager over
// a scratch "Resources" folder of this process (removed at exit).
class World
{
  public:
    World()
    {
        std::string pattern = (fs::temp_directory_path() / "kes_fuzz_windows_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_base = pattern;
        const fs::path resources = fs::path(m_base) / "Resources";
        std::error_code ignored;
        fs::create_directories(resources, ignored);
        std::ofstream(resources / "f.xml", std::ios::binary) << kFont;
        std::ofstream(resources / "f.tga", std::ios::binary) << tga(32, 32);
        std::ofstream(resources / "p.tga", std::ios::binary) << tga(8, 4);

        plat::gpu::forceNullBackend(true);
        m_renderer = std::make_unique<KCRenderer>();
        if (m_renderer->init(nullptr, 0.1f, 0.0f) != 1)
            return;
        // The null device keeps what was drawn for tests to look at; here
        // nobody looks, and a long record list only slows every draw.
        static_cast<plat::gpu::NullDevice*>(m_renderer->getDevice())->setRecordLimit(16);
        m_input = std::make_unique<KCInput>();
        KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);
        m_paths = std::make_unique<KCPaths>(m_base, false);
        m_resources = std::make_unique<KCResourceManager>(m_paths.get());
        m_resources->setTextureFactory(m_renderer.get());
        m_resources->mount("");
        m_ready = true;
    }
    ~World()
    {
        if (gResourceManager == m_resources.get())
            gResourceManager = nullptr;
        m_resources.reset();
        m_paths.reset();
        m_input.reset();
        m_renderer.reset();
        std::error_code ignored;
        if (!m_base.empty())
            fs::remove_all(m_base, ignored);
    }

    bool ready() const { return m_ready; }
    KCResourceManager* resources() const { return m_resources.get(); }
    KCRenderer* renderer() const { return m_renderer.get(); }
    KCInput* input() const { return m_input.get(); }

  private:
    std::string m_base;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCInput> m_input;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_resources;
    bool m_ready = false;
};

class FuzzWindow : public KCWindow
{
  protected:
    void onButton(int) override {}
};

// The bytes are a window document. The window is loaded, opened, shown,
// pointed at and clicked, drawn and updated until its effects end, hidden
// and closed, as the window manager does with every window it loads.
int fuzzWindowXml(const uint8_t* data, size_t size)
{
    static World world;
    if (!world.ready())
        return 0;
    pugi::xml_document document;
    if (!document.load_buffer(data, size))
        return 0;
    const pugi::xml_node root = document.document_element();
    if (!root)
        return 0;

    KCResourceManager* savedResources = gResourceManager;
    gResourceManager = world.resources();
    gFrameTime = 0.125f;
    {
        FuzzWindow window;
        window.load(root);
        window.open();
        window.show();
        KCInput* input = world.input();
        const int points[][2] = {{512, 384}, {0, 0}, {500, 300}, {530, 420}, {1023, 767}};
        for (int frame = 0; frame < 24; ++frame)
        {
            const int* p = points[frame % 5];
            input->m_pointer = KES::KS_POINT(p[0], p[1]);
            window.onPointerMove();
            if (frame % 3 == 0)
                window.onPress(1);
            if (frame % 3 == 1)
                window.onRelease(1);
            window.update();
            if (world.renderer()->beginFrame() == 1)
            {
                window.draw();
                world.renderer()->endFrame();
            }
            if (frame == 12)
                window.hide();
        }
        window.close(true);
        // A window is shown again after it was closed, which rebuilds its
        // bots and reloads its textures.
        window.open();
        window.show(true);
        window.update();
        window.hide(true);
        window.update();
        window.close(true);
    }
    gResourceManager->collectGarbage();
    gResourceManager = savedResources;
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(window_xml, fuzzWindowXml);
