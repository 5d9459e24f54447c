#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "platform/gpu/null/null_device.h"

namespace kesfuzz
{

// Uncompressed 32-bit top-down TGA of one colour, given as its four bytes
// in file order (blue, green, red, alpha).
inline std::string solidTga(int width, int height, const char* bgra)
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
        out.append(bgra, 4);
    return out;
}

// The renderer on the null device and a resource manager over a scratch
// "Resources" folder of this process holding the given files (removed at
// exit). Entries that draw use it as their whole world.
class ScratchResources
{
  public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    ScratchResources(const char* prefix, const Files& files)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_base = pattern;
        const fs::path resources = fs::path(m_base) / "Resources";
        std::error_code ignored;
        fs::create_directories(resources, ignored);
        for (const auto& file : files)
            std::ofstream(resources / file.first, std::ios::binary) << file.second;

        plat::gpu::forceNullBackend(true);
        m_renderer = std::make_unique<KCRenderer>();
        if (m_renderer->init(nullptr, 0.1f, 0.0f) != 1)
            return;
        // The null device keeps what was drawn for tests to look at; here
        // nobody looks, and a long record list only slows every draw.
        static_cast<plat::gpu::NullDevice*>(m_renderer->getDevice())->setRecordLimit(16);
        m_paths = std::make_unique<KCPaths>(m_base, false);
        m_resources = std::make_unique<KCResourceManager>(m_paths.get());
        m_resources->setTextureFactory(m_renderer.get());
        m_resources->mount("");
        m_ready = true;
    }
    ~ScratchResources()
    {
        if (gResourceManager == m_resources.get())
            gResourceManager = nullptr;
        m_resources.reset();
        m_paths.reset();
        m_renderer.reset();
        std::error_code ignored;
        if (!m_base.empty())
            std::filesystem::remove_all(m_base, ignored);
    }
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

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

} // namespace kesfuzz
