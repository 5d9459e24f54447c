#pragma once
#include <string>

class KITextureFactory;
class KISoundFactory;

// One file of a mounted folder or archive. The held object depends on the
// kind: raw bytes, a texture, a sound (which plays from m_soundBytes) or a
// parsed XML document.
class KCResource
{
  public:
    enum Kind
    {
        kNothing = 0,
        kRawRead = 1,
        kTexture = 2,
        kSound = 3,
        kXml = 4,
        kRawHeld = 5,
    };

    static KCResource* create(const std::string& name);
    ~KCResource();

    // Decrements the count; true when nobody holds the entry any more.
    bool releaseReference();
    // True when the entry holds nothing and may go at once.
    bool markForRemoval();
    // Gives the held object back; false while references are out. The
    // factories may be null when their owner has gone.
    bool unload(KITextureFactory* textures, KISoundFactory* sounds);

    std::string m_name;
    std::string m_path;
    std::string m_password;
    int m_size = 0;
    void* m_data = nullptr;
    // Raw bytes a sound keeps playing from while m_data holds the sound.
    void* m_soundBytes = nullptr;
    int m_referenceCount = 0;
    int m_kind = kNothing;
    bool m_loaded = false;
    bool m_removalMark = false;
};
