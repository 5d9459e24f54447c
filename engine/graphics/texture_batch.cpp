/*
 * Decodes each named picture on a thread of its own and builds the textures later, on the thread
 * that calls take. The image and flag lists get their full size before the first thread starts, so
 * no slot moves while a thread writes to it. join must come before those slots are read or freed.
 */
#include "engine/graphics/texture_batch.h"

#include "engine/graphics/picture_prefetch.h"
#include "engine/graphics/renderer.h"
#include "platform/os/file_system.h"

KCTextureBatch::KCTextureBatch(KCRenderer* renderer, std::vector<std::string> paths)
    : m_renderer(renderer), m_paths(std::move(paths)), m_images(m_paths.size()), m_decoded(m_paths.size(), 0)
{
    for (size_t i = 0; i < m_paths.size(); ++i)
    {
        if (m_paths[i].empty())
            continue;
        m_threads.emplace_back(
            [this, i]
            {
                std::vector<unsigned char> bytes;
                plat::gpu::Image& image = m_images[i];
                // The prefetched picture is tried first; the bytes are decoded here only when take
                // returns false.
                const bool decoded = plat::readWholeFile(m_paths[i], bytes) &&
                                     (KCPicturePrefetch::take(bytes.data(), bytes.size(), image) ||
                                      plat::gpu::decodeImage(bytes.data(), bytes.size(), image));
                m_decoded[i] = decoded ? 1 : 0;
            });
    }
}

KCTextureBatch::~KCTextureBatch()
{
    join();
}

void KCTextureBatch::join()
{
    for (std::thread& thread : m_threads)
        thread.join();
    // Emptied so that the destructor's join after take finds no thread to join twice.
    m_threads.clear();
}

std::vector<KES::KS_TEXTURE*> KCTextureBatch::take()
{
    join();
    std::vector<KES::KS_TEXTURE*> textures;
    if (m_taken || !m_renderer)
        return textures;
    m_taken = true;
    for (size_t i = 0; i < m_paths.size(); ++i)
        textures.push_back(m_paths[i].empty() ? m_renderer->getDefaultTexture()
                                              : m_renderer->textureFromImage(m_decoded[i] != 0, m_images[i]));
    m_images.clear();
    return textures;
}
