#pragma once
#include <cstddef>

namespace KES
{
struct KS_TEXTURE;
}
class KCSound;

// The resource manager turns bytes into textures and sounds without knowing
// the renderer or the sound manager: each installs its half at init and
// removes it (passing null) before it goes away. Until then texture loads
// give no texture and sound loads give null.
class KITextureFactory
{
  public:
    virtual ~KITextureFactory() = default;
    // Never null once the renderer is up: undecodable bytes give the default.
    virtual KES::KS_TEXTURE* loadTextureFromMemory(const void* data, size_t size, const char* name) = 0;
    // 1 released, -1 refused (the default texture) or unknown.
    virtual int releaseTexture(KES::KS_TEXTURE* texture) = 0;
    virtual KES::KS_TEXTURE* getDefaultTexture() = 0;
};

class KISoundFactory
{
  public:
    virtual ~KISoundFactory() = default;
    // The sound plays from the given bytes, which stay alive until removeSound.
    virtual KCSound* createSound(const void* data, size_t size, int bufferCount, bool isStatic) = 0;
    // 1 removed and deleted, -1 unknown.
    virtual int removeSound(KCSound* sound) = 0;
};
