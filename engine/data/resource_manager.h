#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/data/resource.h"

namespace KES
{
struct KS_TEXTURE;
}
namespace pugi
{
class xml_document;
}
class KCSound;
class KCPaths;
class KCResourceRepository;
class KITextureFactory;
class KISoundFactory;

// The one place where data is fetched by name. A resource name is a file
// name, searched everywhere, or a mount name, one space and a file name,
// searched in that mount only. Entries load on first use as the kind asked
// for, count references, and unload only in collectGarbage.
//
// The loader thread and the main thread use it at the same time, so every
// public operation takes one lock.
class KCResourceManager
{
  public:
    // paths null: the process-wide KCPaths::instance.
    explicit KCResourceManager(KCPaths* paths = nullptr);
    ~KCResourceManager();
    KCResourceManager(const KCResourceManager&) = delete;
    KCResourceManager& operator=(const KCResourceManager&) = delete;

    // The renderer and the sound manager install these at init and pass
    // null before they go away.
    void setTextureFactory(KITextureFactory* factory);
    void setSoundFactory(KISoundFactory* factory);

    void setPassword(const std::string& password);

    // null -> -1. "" -> the resource folder's own files: 1 when it lists a
    // file, else 0. A name -> 1 mounted, -1 missing, empty or not a plain
    // relative name, -110 already mounted with as many files.
    int mount(const char* name);
    bool unmount(const char* name);
    int collectGarbage();

    KCResource* findEntry(const std::string& resourceName);
    KCResource* findInAll(const std::string& fileName);
    KCResource* findByObject(const void* object);

    // Each adds one reference on success.
    void* getData(const std::string& resourceName);
    // The default texture (null without a renderer) on any failure.
    KES::KS_TEXTURE* getTexture(const std::string& resourceName);
    KCSound* getSound(const std::string& resourceName, int bufferCount, bool isStatic);
    pugi::xml_document* getXml(const std::string& resourceName);

    void releaseByName(const std::string& resourceName);
    bool releaseTexture(KES::KS_TEXTURE* texture);
    bool release(const void* object);

    size_t getRepositoryCount();
    size_t getMainEntryCount();
    bool isMounted(const std::string& name);

  private:
    int unloadUnreferenced();
    KCResource* findEntryLocked(const std::string& resourceName);
    KCResource* findInAllLocked(const std::string& fileName);
    KCResource* findByObjectLocked(const void* object);
    KCResourceRepository* findRepository(const std::string& name);
    int mountMain();
    int mountSub(const std::string& name);
    // Shared shape of the getters; returns the held object or null.
    void* getAs(const std::string& resourceName, int kind, int bufferCount, bool isStatic);
    bool releaseEntry(KCResource* entry);
    KES::KS_TEXTURE* defaultTexture() const;

    KCPaths& paths() const;

    std::recursive_mutex m_lock;
    KCPaths* m_paths = nullptr;
    std::string m_password;
    std::map<std::string, std::unique_ptr<KCResource>> m_main;
    std::vector<std::unique_ptr<KCResourceRepository>> m_repositories;
    KITextureFactory* m_textures = nullptr;
    KISoundFactory* m_sounds = nullptr;
};

// Created and deleted by the application frame; null outside its lifetime.
extern KCResourceManager* gResourceManager;
