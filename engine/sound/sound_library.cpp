/*
 * Keeps sounds by group and name, and plays them singly or as a playlist per group. load builds
 * the entries from XML without their sounds; loadGroup then fetches those from gResourceManager,
 * and play answers -1 until it has. Single plays and playlists both go through startEntry at the
 * group's volume. updatePlaylists is meant to run once a frame, as it adds gFrameTime to one
 * timer; that timer and its interval serve all groups, so the latest startPlaylist sets the pace
 * for every running playlist.
 */
#include "engine/sound/sound_library.h"

#include <pugixml.hpp>

#include "engine/core/lifecycle.h"
#include "engine/data/resource_manager.h"
#include "engine/sound/sound.h"

KCSoundLibrary::~KCSoundLibrary() = default;

int KCSoundLibrary::load(const pugi::xml_node& node)
{
    for (pugi::xml_node groupNode = node.first_child(); groupNode; groupNode = groupNode.next_sibling())
    {
        if (groupNode.type() != pugi::node_element)
            continue;
        auto group = std::make_unique<KCSoundGroup>();
        for (pugi::xml_node item = groupNode.first_child(); item; item = item.next_sibling())
        {
            if (item.type() != pugi::node_element)
                continue;
            auto entry = std::make_unique<KS_SOUND_ENTRY>();
            entry->name = item.attribute("name").as_string();
            entry->path = item.attribute("path").as_string();
            entry->streamed = item.attribute("streamed").as_bool();
            entry->bufferCount = item.attribute("cnt_buffers").as_int();
            entry->looped = item.attribute("looped").as_bool();
            const std::string name = entry->name;
            // Of two items with the same name in a group, the later one stays.
            group->entries[name] = std::move(entry);
        }
        group->position = group->entries.end();
        std::unique_ptr<KCSoundGroup>& slot = m_groups[groupNode.attribute("name").as_string()];
        // A replaced group gives back whatever it had fetched.
        if (slot)
            releaseEntries(*slot);
        // The old group is destroyed here, so pointers that findGroup or findEntry gave for it
        // must not be kept across load.
        slot = std::move(group);
    }
    return 1;
}

KCSoundGroup* KCSoundLibrary::findGroup(const std::string& groupName)
{
    auto found = m_groups.find(groupName);
    return found != m_groups.end() ? found->second.get() : nullptr;
}

KS_SOUND_ENTRY* KCSoundLibrary::findEntry(const std::string& groupName, const std::string& soundName)
{
    KCSoundGroup* group = findGroup(groupName);
    if (group == nullptr)
        return nullptr;
    auto found = group->entries.find(soundName);
    return found != group->entries.end() ? found->second.get() : nullptr;
}

void KCSoundLibrary::loadGroup(const std::string& groupName)
{
    KCSoundGroup* group = findGroup(groupName);
    if (group == nullptr || gResourceManager == nullptr)
        return;
    for (auto& item : group->entries)
    {
        KS_SOUND_ENTRY& entry = *item.second;
        // An entry that already has its sound is skipped, so repeated calls do not fetch it twice.
        if (entry.sound == nullptr)
            entry.sound = gResourceManager->getSound(entry.path, entry.bufferCount, entry.streamed);
    }
}

void KCSoundLibrary::releaseEntries(KCSoundGroup& group)
{
    for (auto& item : group.entries)
    {
        KS_SOUND_ENTRY& entry = *item.second;
        if (entry.sound != nullptr && gResourceManager != nullptr)
            gResourceManager->release(entry.sound);
        // Cleared even without a resource manager, so play answers -1 and a later loadGroup can
        // fetch the sound again.
        entry.sound = nullptr;
    }
}

void KCSoundLibrary::releaseGroup(const std::string& groupName)
{
    if (KCSoundGroup* group = findGroup(groupName))
        releaseEntries(*group);
}

int KCSoundLibrary::setGroupVolume(const std::string& groupName, float volume)
{
    KCSoundGroup* group = findGroup(groupName);
    if (group == nullptr)
        return -1;
    // Kept for later starts; loaded sounds take the gain at once. At 0 a playing sound goes on
    // silently, but startEntry starts no new one.
    group->volume = volume;
    for (auto& item : group->entries)
        if (item.second->sound != nullptr)
            item.second->sound->setGain(volume);
    return 1;
}

void KCSoundLibrary::startEntry(KS_SOUND_ENTRY& entry, float volume)
{
    // The negated comparison refuses a NaN volume along with zero and negative ones.
    if (entry.sound == nullptr || !(volume > 0.0f))
        return;
    // Set before restart, because KCSound gives its stored gain to the new source.
    entry.sound->setGain(volume);
    entry.sound->restart();
}

int KCSoundLibrary::play(const std::string& groupName, const std::string& soundName)
{
    KCSoundGroup* group = findGroup(groupName);
    KS_SOUND_ENTRY* entry = findEntry(groupName, soundName);
    if (group == nullptr || entry == nullptr || entry->sound == nullptr)
        return -1;
    startEntry(*entry, group->volume);
    // 1 means that the sound was found and loaded; it is returned at volume 0 too, when nothing
    // starts.
    return 1;
}

int KCSoundLibrary::startPlaylist(const std::string& groupName, float intervalSeconds)
{
    m_playlistRunning = true;
    KCSoundGroup* group = findGroup(groupName);
    if (group == nullptr)
        return -1;
    m_playlistInterval = intervalSeconds;
    m_playlistAccumulator = 0.0f;
    if (group->entries.empty())
        return -1;
    group->position = group->entries.begin();
    startEntry(*group->position->second, group->volume);
    group->playlistActive = true;
    return 1;
}

void KCSoundLibrary::updatePlaylists()
{
    if (!m_playlistRunning)
        return;
    m_playlistAccumulator += gFrameTime;
    if (m_playlistAccumulator < m_playlistInterval)
        return;
    m_playlistAccumulator = 0.0f;
    for (auto& item : m_groups)
    {
        KCSoundGroup& group = *item.second;
        if (!group.playlistActive || group.entries.empty())
            continue;
        if (group.position == group.entries.end())
            group.position = group.entries.begin();
        const KS_SOUND_ENTRY& current = *group.position->second;
        // The flag stays set while a stream waits between chunks, so such a gap does not skip
        // ahead. With an interval of 2 seconds, a sound that ends at 3 is followed at the check at
        // about 4.
        if (current.sound != nullptr && current.sound->getPlayingFlag())
            continue;
        // Entries run in name order and wrap around; one without a sound starts nothing and is
        // passed over at the next check.
        ++group.position;
        if (group.position == group.entries.end())
            group.position = group.entries.begin();
        startEntry(*group.position->second, group.volume);
    }
}
