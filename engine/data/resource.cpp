/*
 * Holds one resource and gives it back in the way its kind asks for. Releasing a reference only
 * lowers the count; the object stays until unload finds no holder left, and unload then returns
 * the entry to its empty state so that it can be loaded again. A removal mark outlives that reset
 * and tells the owner to erase the entry.
 */
#include "engine/data/resource.h"

#include <cstdlib>
#include <pugixml.hpp>

#include "engine/data/resource_factory.h"

KCResource* KCResource::create(const std::string& name)
{
    KCResource* entry = new KCResource;
    entry->m_name = name;
    return entry;
}

KCResource::~KCResource()
{
    // Textures and sounds belong to their managers, which may be gone by
    // now; only memory of our own is freed here.
    if (m_kind == kRawRead || m_kind == kRawHeld)
        std::free(m_data);
    else if (m_kind == kXml)
        delete static_cast<pugi::xml_document*>(m_data);
    std::free(m_soundBytes);
}

bool KCResource::releaseReference()
{
    --m_referenceCount;
    return m_referenceCount <= 0;
}

bool KCResource::markForRemoval()
{
    m_removalMark = true;
    return m_data == nullptr && !m_loaded;
}

bool KCResource::unload(KITextureFactory* textures, KISoundFactory* sounds)
{
    if (m_referenceCount > 0)
        return false;
    if (m_data)
    {
        switch (m_kind)
        {
        case kTexture:
            if (textures)
                textures->releaseTexture(static_cast<KES::KS_TEXTURE*>(m_data));
            break;
        case kSound:
            if (sounds)
                sounds->removeSound(static_cast<KCSound*>(m_data));
            break;
        case kXml:
            delete static_cast<pugi::xml_document*>(m_data);
            break;
        case kRawRead:
        case kRawHeld:
            std::free(m_data);
            break;
        default:
            break;
        }
    }
    // Freed after the switch, because removeSound must run while the bytes the sound plays from
    // are still there.
    std::free(m_soundBytes);
    m_soundBytes = nullptr;
    m_kind = kNothing;
    m_size = 0;
    m_referenceCount = 0;
    m_data = nullptr;
    m_loaded = false;
    return true;
}
