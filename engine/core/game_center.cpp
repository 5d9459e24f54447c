#include "engine/core/game_center.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/data/resource_manager.h"

KCGameCenter* KCGameCenter::instance()
{
    static KCGameCenter center;
    return &center;
}

bool KCGameCenter::authenticate()
{
    if (!m_authenticated)
        m_authenticated = true;
    return true;
}

void KCGameCenter::reportScore(const std::string& leaderboardId, long long score)
{
    (void)leaderboardId;
    (void)score;
}

void KCLeaderboardTable::load(const std::string& resourceName)
{
    pugi::xml_document* document =
        gResourceManager != nullptr ? gResourceManager->getXml(resourceName) : nullptr;
    abortIfXmlMissing(document, resourceName);
    if (document == nullptr)
        return;
    for (pugi::xml_node entry : document->document_element().children())
    {
        const pugi::xml_attribute name = entry.attribute("name");
        const pugi::xml_attribute id = entry.attribute("leaderboard_id");
        // An entry lacking either attribute is skipped, and so is a repeated name, which leaves
        // the first record in place.
        if (!name || !id || m_entries.count(name.value()) != 0)
            continue;
        Record record;
        record.id = id.value();
        record.title = pugi::as_wide(entry.attribute("title").value());
        m_entries[name.value()] = record;
    }
    // Released only after the loop, since the attributes point into the document; the records hold
    // copies.
    gResourceManager->release(document);
}

std::string KCLeaderboardTable::getLeaderboardId(const std::string& name) const
{
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? std::string() : it->second.id;
}
