/*
 * Owns resource entries by file name, each held through a unique_ptr in m_entries. Entries stay
 * listed after unloadUnused has called unload on them, so find still returns them; clear and a
 * replacement of the same name destroy them.
 */
#include "engine/data/resource_repository.h"

KCResourceRepository::KCResourceRepository(const std::string& name, const std::string& password)
    : m_name(name), m_password(password)
{
}

KCResource* KCResourceRepository::find(const std::string& fileName) const
{
    auto found = m_entries.find(fileName);
    return found == m_entries.end() ? nullptr : found->second.get();
}

void KCResourceRepository::add(KCResource* entry)
{
    if (entry)
        m_entries[entry->m_name].reset(entry);
}

KCResource* KCResourceRepository::findByObject(const void* object) const
{
    if (!object)
        return nullptr;
    for (const auto& item : m_entries)
        if (item.second->m_data == object)
            return item.second.get();
    return nullptr;
}

int KCResourceRepository::unloadUnused(KITextureFactory* textures, KISoundFactory* sounds)
{
    int unreferenced = 0;
    for (auto& item : m_entries)
    {
        // An entry unloaded earlier and not referenced since is counted again here, so the result
        // is not the number newly unloaded.
        if (item.second->m_referenceCount <= 0)
        {
            ++unreferenced;
            item.second->unload(textures, sounds);
        }
    }
    return unreferenced;
}

bool KCResourceRepository::requestUnmount()
{
    // The flag stays set when false is returned, so isUnmountRequested reports the unmount as
    // pending.
    m_unmountRequested = true;
    if (holdsAnything())
        return false;
    clear();
    return true;
}

void KCResourceRepository::clear()
{
    m_entries.clear();
}

bool KCResourceRepository::holdsAnything() const
{
    for (const auto& item : m_entries)
        if (item.second->m_data || item.second->m_loaded)
            return true;
    return false;
}
