/*
 * Turns a list of providers in XML into a map from id to started provider, then passes ad requests
 * on to the entry with the given id. Control runs from load through addProvider, which finds the
 * id, builds a wrapper and keeps it only when init succeeds. The requests go through findWrapper
 * and have no effect for an id without an entry, so providers must be added first.
 */
#include "engine/core/ad_manager.h"

#include <pugixml.hpp>

namespace
{
// The index is the provider id, so "admob" is 2 and "unityads" is 11; a new name also moves the
// bounds in the header.
const char* const kProviderNames[] = {
    "iad",       "iad_fs", "admob",           "chartboost", "adbuddiz", "adcolony",
    "meadowbox", "flurry", "millennialmedia", "sponsorpay", "tapjoy",   "unityads",
};
} // namespace

int adProviderIdFromName(const std::string& name)
{
    for (int id = 0; id < int(sizeof(kProviderNames) / sizeof(kProviderNames[0])); ++id)
        if (name == kProviderNames[id])
            return id;
    return kUnknownProvider;
}

KCAdManager* KCAdManager::instance()
{
    static KCAdManager manager;
    return &manager;
}

// The order prepareAd walks for kAllProviders: ascending, except that 2 comes between 10 and 11.
KCAdManager::KCAdManager() : m_allProviders{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 2, 11} {}

bool KCAdManager::load(const pugi::xml_node& node)
{
    KCPropertyMap settings;
    for (pugi::xml_node provider = node.first_child(); provider; provider = provider.next_sibling())
    {
        if (provider.type() != pugi::node_element)
            continue;
        settings.loadFromXml(provider);
        addProvider(settings);
        // The map is reused, so without this a key of one provider could carry over to the next.
        settings.clear();
    }
    return true;
}

void KCAdManager::addProvider(KCPropertyMap& settings)
{
    const int id = adProviderIdFromName(settings.get("name").getText());
    // The first provider to start keeps the id; one that fails leaves no entry, so a later element
    // may try again.
    if (m_wrappers.count(id) != 0)
        return;
    std::unique_ptr<KIAdWrapper> wrapper = createWrapper(id);
    if (wrapper && wrapper->init(settings))
        m_wrappers[id] = std::move(wrapper);
}

std::unique_ptr<KIAdWrapper> KCAdManager::createWrapper(int id)
{
    // Keeps kAllProviders and kUnknownProvider out of the map, so looking up 12 or 13 finds
    // nothing.
    if (id < 0 || id >= kAllProviders)
        return nullptr;
    return std::unique_ptr<KIAdWrapper>(new KCAdWrapperTest(this));
}

bool KCAdManager::hasProvider(int id) const
{
    return m_wrappers.count(id) != 0;
}

KIAdWrapper* KCAdManager::findWrapper(int id) const
{
    const auto it = m_wrappers.find(id);
    return it == m_wrappers.end() ? nullptr : it->second.get();
}

bool KCAdManager::showAd(int id, int kind, const std::string& placement)
{
    KIAdWrapper* wrapper = findWrapper(id);
    if (wrapper == nullptr)
        return false;
    wrapper->show(kind, placement);
    // Says only that the provider was asked; show reports nothing back.
    return true;
}

void KCAdManager::prepareAd(int id, int kind, const std::string& placement)
{
    if (id == kAllProviders)
    {
        for (int each : m_allProviders)
            if (KIAdWrapper* wrapper = findWrapper(each))
                wrapper->prepare(kind, placement);
        return;
    }
    if (KIAdWrapper* wrapper = findWrapper(id))
        wrapper->prepare(kind, placement);
}

void KCAdManager::openProvider(int id)
{
    if (KIAdWrapper* wrapper = findWrapper(id))
        wrapper->open();
}

void KCAdManager::closeProvider(int id)
{
    if (KIAdWrapper* wrapper = findWrapper(id))
        wrapper->close();
}

void KCAdManager::forwardAdResult(int id, int a, int b)
{
    if (KIAdWrapper* wrapper = findWrapper(id))
        wrapper->forwardResult(a, b);
}

void KCAdManager::prepareProviderPlacement(int id, const std::string& placement)
{
    if (KIAdWrapper* wrapper = findWrapper(id))
        wrapper->preparePlacement(placement);
}

void KCAdManager::openProviderPlacement(int id, const std::string& placement)
{
    if (KIAdWrapper* wrapper = findWrapper(id))
        wrapper->openPlacement(placement);
}
