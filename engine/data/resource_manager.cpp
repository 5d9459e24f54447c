/*
 * Serves mounted files as raw bytes, textures, sounds or XML documents, loading each on first
 * request and counting its holders. Mounting only creates entries; the typed getters meet in
 * getAs, which finds the entry, has KCPaths load its bytes and turns them into the wanted object.
 * The release methods lower the count, and collectGarbage later unloads what nobody holds. One
 * recursive lock guards the shared state, and the Locked helpers, getAs and the mount helpers
 * expect it to be held already.
 */
#include "engine/data/resource_manager.h"

#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/core/text.h"
#include "engine/data/paths.h"
#include "engine/data/resource_factory.h"
#include "engine/data/resource_repository.h"
#include "platform/os/memory.h"

KCResourceManager* gResourceManager = nullptr;

namespace
{
using Guard = std::lock_guard<std::recursive_mutex>;
} // namespace

KCResourceManager::KCResourceManager(KCPaths* paths) : m_paths(paths) {}

KCPaths& KCResourceManager::paths() const
{
    // Asks for the shared instance only when no paths were given, so a manager with its own does
    // not trigger the folder change made there.
    return m_paths ? *m_paths : KCPaths::instance();
}

KCResourceManager::~KCResourceManager() = default;

void KCResourceManager::setTextureFactory(KITextureFactory* factory)
{
    Guard guard(m_lock);
    m_textures = factory;
}

void KCResourceManager::setSoundFactory(KISoundFactory* factory)
{
    Guard guard(m_lock);
    m_sounds = factory;
}

void KCResourceManager::setPassword(const std::string& password)
{
    Guard guard(m_lock);
    // Read by mountSub, which copies it into the entries it creates; entries made earlier keep the
    // password they have.
    m_password = password;
}

KES::KS_TEXTURE* KCResourceManager::defaultTexture() const
{
    return m_textures ? m_textures->getDefaultTexture() : nullptr;
}

KCResourceRepository* KCResourceManager::findRepository(const std::string& name)
{
    for (auto& repository : m_repositories)
        if (repository->m_name == name)
            return repository.get();
    return nullptr;
}

int KCResourceManager::mount(const char* name)
{
    if (!name)
        return -1;
    Guard guard(m_lock);
    if (!*name)
        return mountMain();
    return mountSub(name);
}

int KCResourceManager::mountMain()
{
    std::vector<std::string> names;
    paths().listFolder(paths().getResourcesDir(), names, 0, "*");
    if (names.empty())
        return 0;
    // Names known anywhere, sub repositories included, are skipped, so a second mount adds just
    // the new files. These entries keep an empty m_path, which makes loadEntry look in the
    // resource folder itself.
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        if (!findInAllLocked(*name))
            m_main[*name].reset(KCResource::create(*name));
    if (m_main.empty())
        lastErrorText = "Main repository is empty";
    KCCallback::call(errorCallback);
    return 1;
}

int KCResourceManager::mountSub(const std::string& name)
{
    // Mount names come from data files; nothing may be mounted from outside
    // the resource folder.
    if (!KCPaths::isContainedRelativePath(name))
        return -1;
    const std::string fullPath = paths().getResourcesDir() + name;
    std::vector<std::string> names;
    switch (paths().getPathKind(fullPath))
    {
    case 1:
        paths().listArchive(fullPath, names);
        break;
    case 2:
        paths().listFolder(fullPath, names, 0, "*");
        break;
    default:
        return -1;
    }
    if (names.empty())
        return -1;

    KCResourceRepository* repository = findRepository(name);
    if (repository)
    {
        // An equal count is taken as nothing new and gives -110. With 10 entries and 12 names the
        // loop below runs again and fills in the rest.
        if (names.size() == repository->size())
            return -110;
    }
    else
    {
        m_repositories.emplace_back(new KCResourceRepository(name, m_password));
        repository = m_repositories.back().get();
    }
    for (auto item = names.rbegin(); item != names.rend(); ++item)
    {
        // An entry somebody holds keeps serving them; replacing it would
        // leave their pointers dangling.
        KCResource* existing = repository->find(*item);
        if (existing && (existing->m_loaded || existing->m_data))
            continue;
        KCResource* entry = KCResource::create(*item);
        entry->m_path = name;
        entry->m_password = m_password;
        repository->add(entry);
    }
    return 1;
}

bool KCResourceManager::unmount(const char* name)
{
    if (!name)
        return true;
    Guard guard(m_lock);
    if (!*name)
    {
        for (auto item = m_main.begin(); item != m_main.end();)
        {
            // An entry that still holds something stays in the map with its mark set, and
            // unloadUnreferenced erases it once nobody holds it; until then the result is false.
            if (item->second->markForRemoval())
                item = m_main.erase(item);
            else
                ++item;
        }
        return m_main.empty();
    }
    for (auto repository = m_repositories.begin(); repository != m_repositories.end(); ++repository)
    {
        if ((*repository)->m_name != name)
            continue;
        // The erase invalidates the iterator, so the loop must end here. The result is true even
        // when the repository has to stay for now.
        if ((*repository)->requestUnmount())
            m_repositories.erase(repository);
        return true;
    }
    return true;
}

int KCResourceManager::collectGarbage()
{
    // Runs first and drops its lock on return, so the memory call comes after the frees and does
    // not hold up lookups from other threads.
    const int unreferenced = unloadUnreferenced();
    // What was unloaded goes back to the system, not only to the allocator
    // (textures follow when the device has run their releases).
    plat::returnFreeMemory();
    return unreferenced;
}

int KCResourceManager::unloadUnreferenced()
{
    Guard guard(m_lock);
    int unreferenced = 0;
    for (auto& repository : m_repositories)
        unreferenced += repository->unloadUnused(m_textures, m_sounds);
    for (auto item = m_main.begin(); item != m_main.end();)
    {
        KCResource* entry = item->second.get();
        // Counts every entry without holders, also those that held nothing. For reference counts
        // of 0, 2 and 0 the main map adds 2; the middle entry refuses to unload and stays even
        // when marked.
        if (entry->m_referenceCount <= 0)
            ++unreferenced;
        if (entry->unload(m_textures, m_sounds) && entry->m_removalMark)
            item = m_main.erase(item);
        else
            ++item;
    }
    return unreferenced;
}

KCResource* KCResourceManager::findEntry(const std::string& resourceName)
{
    Guard guard(m_lock);
    return findEntryLocked(resourceName);
}

KCResource* KCResourceManager::findEntryLocked(const std::string& resourceName)
{
    if (resourceName.empty())
        return nullptr;
    // Two pieces mean repository and file: "ui button.png" looks for button.png in ui. When no
    // repository has the first name, the whole text is tried as a file name with a space in it.
    // Three or more pieces find nothing.
    const std::deque<std::string> pieces = splitString(resourceName, ' ', true);
    if (pieces.size() == 1)
        return findInAllLocked(resourceName);
    if (pieces.size() != 2)
        return nullptr;
    if (KCResourceRepository* repository = findRepository(pieces[0]))
        return repository->find(pieces[1]);
    return findInAllLocked(resourceName);
}

KCResource* KCResourceManager::findInAll(const std::string& fileName)
{
    Guard guard(m_lock);
    return findInAllLocked(fileName);
}

KCResource* KCResourceManager::findInAllLocked(const std::string& fileName)
{
    // The main map wins over the repositories, and among those the one mounted first.
    auto found = m_main.find(fileName);
    if (found != m_main.end())
        return found->second.get();
    for (auto& repository : m_repositories)
        if (KCResource* entry = repository->find(fileName))
            return entry;
    return nullptr;
}

KCResource* KCResourceManager::findByObject(const void* object)
{
    Guard guard(m_lock);
    return findByObjectLocked(object);
}

KCResource* KCResourceManager::findByObjectLocked(const void* object)
{
    if (!object)
        return nullptr;
    for (auto& item : m_main)
        if (item.second->m_data == object)
            return item.second.get();
    for (auto& repository : m_repositories)
        if (KCResource* entry = repository->findByObject(object))
            return entry;
    return nullptr;
}

void* KCResourceManager::getAs(const std::string& resourceName, int kind, int bufferCount, bool isStatic)
{
    KCResource* entry = findEntryLocked(resourceName);
    if (!entry)
        return nullptr;
    // A loaded entry serves one kind at a time. Asking for another gives null and adds no
    // reference; the entry must be unloaded first.
    if (entry->m_loaded)
    {
        if (entry->m_kind != kind)
            return nullptr;
        ++entry->m_referenceCount;
        return entry->m_data;
    }
    // On success the entry holds raw bytes under kRawRead, which each case below has to free, keep
    // or pass on.
    if (paths().loadEntry(*entry) != 1)
    {
        if (kind == KCResource::kRawHeld)
        {
            lastErrorText = "Cant load res ";
            KCCallback::call(errorCallback);
        }
        return nullptr;
    }

    void* object = nullptr;
    switch (kind)
    {
    case KCResource::kRawHeld:
        object = entry->m_data;
        entry->m_kind = KCResource::kRawHeld;
        break;
    case KCResource::kTexture:
    {
        KES::KS_TEXTURE* texture = nullptr;
        if (m_textures)
            texture = m_textures->loadTextureFromMemory(entry->m_data, static_cast<size_t>(entry->m_size),
                                                        "unnamed");
        // Must run while m_kind is still kRawRead: freeEntryData ignores the object kinds, so
        // setting kTexture first would leak the bytes.
        KCPaths::freeEntryData(*entry);
        entry->m_size = 0;
        // An undecodable image gives the default texture, which belongs to
        // nobody: the entry stays unloaded so a later get may try again.
        if (!texture || texture == defaultTexture())
            return nullptr;
        object = texture;
        entry->m_data = texture;
        entry->m_kind = KCResource::kTexture;
        break;
    }
    case KCResource::kSound:
    {
        KCSound* sound = nullptr;
        if (m_sounds)
            sound = m_sounds->createSound(entry->m_data, static_cast<size_t>(entry->m_size), bufferCount,
                                          isStatic);
        if (!sound)
        {
            KCPaths::freeEntryData(*entry);
            entry->m_size = 0;
            return nullptr;
        }
        // Order matters: the sound plays from these bytes, and overwriting m_data first would lose
        // the entry's only pointer to them.
        entry->m_soundBytes = entry->m_data;
        entry->m_data = sound;
        entry->m_kind = KCResource::kSound;
        object = sound;
        break;
    }
    case KCResource::kXml:
    {
        auto document = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result parsed =
            document->load_buffer(entry->m_data, static_cast<size_t>(entry->m_size));
        // The parser works on a copy of its own with load_buffer, so the bytes can go whether or
        // not parsing worked.
        KCPaths::freeEntryData(*entry);
        entry->m_size = 0;
        if (!parsed)
            return nullptr;
        object = document.release();
        entry->m_data = object;
        entry->m_kind = KCResource::kXml;
        entry->m_referenceCount = 0;
        break;
    }
    default:
        KCPaths::freeEntryData(*entry);
        return nullptr;
    }
    entry->m_loaded = true;
    ++entry->m_referenceCount;
    return object;
}

void* KCResourceManager::getData(const std::string& resourceName)
{
    Guard guard(m_lock);
    return getAs(resourceName, KCResource::kRawHeld, 0, false);
}

KES::KS_TEXTURE* KCResourceManager::getTexture(const std::string& resourceName)
{
    Guard guard(m_lock);
    void* texture = getAs(resourceName, KCResource::kTexture, 0, false);
    // The default texture stands in for a failed load and is not counted as a reference; without a
    // factory the result is null.
    return texture ? static_cast<KES::KS_TEXTURE*>(texture) : defaultTexture();
}

KCSound* KCResourceManager::getSound(const std::string& resourceName, int bufferCount, bool isStatic)
{
    Guard guard(m_lock);
    // The buffer count and static flag matter only when this call loads the sound; a later get
    // returns the existing one as it is.
    return static_cast<KCSound*>(getAs(resourceName, KCResource::kSound, bufferCount, isStatic));
}

pugi::xml_document* KCResourceManager::getXml(const std::string& resourceName)
{
    Guard guard(m_lock);
    return static_cast<pugi::xml_document*>(getAs(resourceName, KCResource::kXml, 0, false));
}

void KCResourceManager::releaseByName(const std::string& resourceName)
{
    Guard guard(m_lock);
    if (KCResource* entry = findEntryLocked(resourceName))
        entry->releaseReference();
}

bool KCResourceManager::releaseEntry(KCResource* entry)
{
    // True means the last holder is gone. The object stays loaded until garbage is collected, so a
    // get before that reuses it without reading the file again.
    return entry ? entry->releaseReference() : false;
}

bool KCResourceManager::releaseTexture(KES::KS_TEXTURE* texture)
{
    Guard guard(m_lock);
    // The default texture is handed out by getTexture uncounted, so releasing it must not touch an
    // entry.
    if (!texture || texture == defaultTexture())
        return false;
    return releaseEntry(findByObjectLocked(texture));
}

bool KCResourceManager::release(const void* object)
{
    Guard guard(m_lock);
    return releaseEntry(findByObjectLocked(object));
}

size_t KCResourceManager::getRepositoryCount()
{
    Guard guard(m_lock);
    return m_repositories.size();
}

size_t KCResourceManager::getMainEntryCount()
{
    Guard guard(m_lock);
    return m_main.size();
}

bool KCResourceManager::isMounted(const std::string& name)
{
    Guard guard(m_lock);
    // The main mount is no repository, so its empty name gives false here.
    return findRepository(name) != nullptr;
}
