/*
 * Reads the edition list from a resource and copies one edition out of it as the current one.
 * Loading fails without a manager, without the data or on a list that does not parse, and each of
 * these leaves the current edition alone.
 */
#include "game/logic/edition_store.h"

#include "engine/data/resource.h"
#include "engine/data/resource_manager.h"

KCEditionStore gEditionStore;

bool KCEditionStore::load(const std::string& resourceName, const char* editionName,
                          KCResourceManager* manager)
{
    KCResourceManager* resources = manager ? manager : gResourceManager;
    if (!resources)
        return false;
    const void* bytes = resources->getData(resourceName);
    if (!bytes)
        return false;
    const KCResource* entry = resources->findEntry(resourceName);
    const size_t size = entry ? static_cast<size_t>(entry->m_size) : 0;
    // A malformed list keeps the editions read before.
    const bool parsed = m_editions.readFromMemory(bytes, size);
    // Released only after parsing, which reads these bytes, and before the result is tested, so a
    // failed parse gives them back too.
    resources->releaseByName(resourceName);
    if (!parsed)
        return false;
    if (editionName)
        return selectEdition(editionName);
    return true;
}

bool KCEditionStore::selectEdition(const std::string& name)
{
    if (!m_editions.has(name))
        return false;
    KES::gPlist edition;
    m_editions.getDict(edition, name);
    m_current.copyEntries(edition);
    return true;
}
