#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/data/resource.h"

class KITextureFactory;
class KISoundFactory;

// The entries of one mounted folder or archive, keyed by file name.
class KCResourceRepository
{
  public:
    KCResourceRepository(const std::string& name, const std::string& password);

    KCResource* find(const std::string& fileName) const;
    // Stores the entry under its name, replacing an entry of the same name.
    void add(KCResource* entry);
    KCResource* findByObject(const void* object) const;
    // Unloads every unreferenced entry, keeping the entries; returns how
    // many were found unreferenced.
    int unloadUnused(KITextureFactory* textures, KISoundFactory* sounds);
    // Flags the repository; when nothing in it is held, empties it and
    // returns true (the repository can then go).
    bool requestUnmount();
    void clear();
    bool holdsAnything() const;

    const std::string& getName() const { return m_name; }
    size_t size() const { return m_entries.size(); }
    bool isUnmountRequested() const { return m_unmountRequested; }

    std::string m_name;
    std::string m_password;
    std::map<std::string, std::unique_ptr<KCResource>> m_entries;
    bool m_unmountRequested = false;
};
