#pragma once
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/image.h"

class KCRenderer;
namespace KES
{
struct KS_TEXTURE;
}

// Picture files decoded on threads of their own while the caller goes on
// with other work. take() waits for them and turns them into textures, in
// the order given, on the calling thread: what loadTextureFromFile would
// have given for each (the default texture for a file that does not decode).
class KCTextureBatch
{
  public:
    KCTextureBatch(KCRenderer* renderer, std::vector<std::string> paths);
    // Waits for the decoding; pictures never taken make no texture.
    ~KCTextureBatch();
    KCTextureBatch(const KCTextureBatch&) = delete;
    KCTextureBatch& operator=(const KCTextureBatch&) = delete;

    // Once; later calls give nothing.
    std::vector<KES::KS_TEXTURE*> take();

  private:
    void join();

    KCRenderer* m_renderer = nullptr;
    std::vector<std::string> m_paths;
    std::vector<plat::gpu::Image> m_images;
    // char, not bool: each thread writes its own element.
    std::vector<char> m_decoded;
    std::vector<std::thread> m_threads;
    bool m_taken = false;
};
