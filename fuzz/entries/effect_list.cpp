#include <stdlib.h>

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles_font.h"
#include "engine/graphics/renderer.h"
#include "fuzz/registry.h"
#include "platform/gpu/null/null_device.h"

namespace
{
namespace fs = std::filesystem;

// A font of a few digits and one small picture, for the effects a list names
// ("f.xml" with "f.tga", and "p.tga").
const char kFont[] =
    "<?xml version=\"1.0\"?><font><info face=\"F\"/>"
    "<common lineHeight=\"16\" base=\"12\" scaleW=\"32\" scaleH=\"32\"/><chars count=\"3\">"
    "<char id=\"48\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>"
    "<char id=\"49\" x=\"8\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"2\" xadvance=\"9\"/>"
    "<char id=\"43\" x=\"16\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"9\"/>"
    "</chars></font>";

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
        out.append("\xFF\xFF\xFF\xFF", 4);
    return out;
}

// The renderer on the null device and a resource manager over a scratch
// "Resources" folder of this process (removed at exit).
class World
{
  public:
    World()
    {
        std::string pattern = (fs::temp_directory_path() / "kes_fuzz_effects_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_base = pattern;
        const fs::path resources = fs::path(m_base) / "Resources";
        std::error_code ignored;
        fs::create_directories(resources, ignored);
        std::ofstream(resources / "f.xml", std::ios::binary) << kFont;
        std::ofstream(resources / "f.tga", std::ios::binary) << tga(32, 32);
        std::ofstream(resources / "p.tga", std::ios::binary) << tga(16, 8);

        plat::gpu::forceNullBackend(true);
        m_renderer = std::make_unique<KCRenderer>();
        if (m_renderer->init(nullptr, 0.1f, 0.0f) != 1)
            return;
        static_cast<plat::gpu::NullDevice*>(m_renderer->getDevice())->setRecordLimit(16);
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
        m_renderer.reset();
        std::error_code ignored;
        if (!m_base.empty())
            fs::remove_all(m_base, ignored);
    }

    bool ready() const { return m_ready; }
    KCResourceManager* resources() const { return m_resources.get(); }
    KCRenderer* renderer() const { return m_renderer.get(); }

  private:
    std::string m_base;
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_resources;
    bool m_ready = false;
};

bool finite(const KS_APARTICLE& p)
{
    const float values[] = {p.position.x, p.position.y, p.size.x,  p.size.y, p.color.r,
                            p.color.g,    p.color.b,    p.color.a, p.angle};
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The bytes are an effect list. Its effects are loaded, given their
// textures and a text, started, moved and drawn for a while (restarted and
// stopped on the way), and given their textures back, as the game does. A
// position, size or colour that is not a finite number stops the run.
int fuzzEffectList(const uint8_t* data, size_t size)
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
    {
        KCParticleLibrary library;
        library.load(root);
        library.acquireTextures();
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        {
            KCParticles* effect = library.getEffect(child.attribute("name").as_string());
            if (auto* font = dynamic_cast<KCParticlesFont*>(effect))
                font->setText("+10");
            if (effect != nullptr)
                effect->start();
        }
        const float steps[] = {1.0f / 60.0f, 0.0f, 0.5f, 1.0f / 30.0f};
        for (int frame = 0; frame < 48; ++frame)
        {
            gFrameTime = steps[frame % 4];
            library.updateAll();
            if (world.renderer()->beginFrame() == 1)
            {
                library.drawAll();
                world.renderer()->endFrame();
            }
            for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
            {
                const std::string name = child.attribute("name").as_string();
                KCParticles* effect = library.getEffect(name);
                if (effect == nullptr)
                    continue;
                const KES::KC_APARTICLE_SYSTEM* system = effect->getSystem();
                for (int i = 0; i < system->getLiveCount(); ++i)
                    if (!finite(system->particle(i)))
                        __builtin_trap();
                if (frame == 20)
                    library.stop(name);
                if (frame == 30)
                    library.start(name);
            }
        }
        library.releaseTextures();
    }
    gResourceManager->collectGarbage();
    gResourceManager = savedResources;
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(effect_list, fuzzEffectList);
