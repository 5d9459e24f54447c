#include <pugixml.hpp>

#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/transform_auto.h"
#include "engine/gui/window.h"
#include "fuzz/registry.h"
#include "fuzz/scratch_resources.h"

namespace
{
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

// The scratch resources with the font and pictures, the pointer and the
// screen size the windows are placed in.
class World
{
  public:
    World()
        : m_scratch("kes_fuzz_windows", {{"f.xml", kFont},
                                         {"f.tga", kesfuzz::solidTga(32, 32, "\x20\x40\x80\xFF")},
                                         {"p.tga", kesfuzz::solidTga(8, 4, "\x20\x40\x80\xFF")}})
    {
        if (!m_scratch.ready())
            return;
        m_input = std::make_unique<KCInput>();
        KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);
    }

    bool ready() const { return m_scratch.ready() && m_input != nullptr; }
    KCResourceManager* resources() const { return m_scratch.resources(); }
    KCRenderer* renderer() const { return m_scratch.renderer(); }
    KCInput* input() const { return m_input.get(); }

  private:
    kesfuzz::ScratchResources m_scratch;
    std::unique_ptr<KCInput> m_input;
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
