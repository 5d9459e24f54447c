#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/sound/sound_group.h"

namespace pugi
{
class xml_node;
}

// The game's named sounds: groups of entries read from the sound list, played
// by group and name, with a volume per group and playlists that start the
// next entry of a group once the current one has ended.
class KCSoundLibrary
{
  public:
    KCSoundLibrary() = default;
    ~KCSoundLibrary();
    KCSoundLibrary(const KCSoundLibrary&) = delete;
    KCSoundLibrary& operator=(const KCSoundLibrary&) = delete;

    // Reads the groups from the children of node: 1.
    int load(const pugi::xml_node& node);
    // Gets the group's sounds from the resource manager (each at most once).
    void loadGroup(const std::string& groupName);
    // Hands the group's sounds back; a later loadGroup gets them again.
    void releaseGroup(const std::string& groupName);
    // -1 for an unknown group, else 1; applies at once to the sounds that
    // hold a source.
    int setGroupVolume(const std::string& groupName, float volume);
    // Starts the sound from its beginning at the group's volume: -1 when the
    // group, the entry or its sound is missing, else 1 (also when the group is
    // silent and nothing plays).
    int play(const std::string& groupName, const std::string& soundName);
    // Runs the group as a playlist checked every interval seconds: -1 for an
    // unknown or empty group, else 1.
    int startPlaylist(const std::string& groupName, float intervalSeconds);
    // Once a frame, with the engine's frame time.
    void updatePlaylists();

    KCSoundGroup* findGroup(const std::string& groupName);
    KS_SOUND_ENTRY* findEntry(const std::string& groupName, const std::string& soundName);
    bool isPlaylistRunning() const { return m_playlistRunning; }
    float getPlaylistInterval() const { return m_playlistInterval; }

  private:
    static void releaseEntries(KCSoundGroup& group);
    // Restarts the entry's sound at the volume, when it has one and the
    // volume is above 0.
    static void startEntry(KS_SOUND_ENTRY& entry, float volume);

    std::map<std::string, std::unique_ptr<KCSoundGroup>> m_groups;
    bool m_playlistRunning = false;
    float m_playlistInterval = 1.0f;
    float m_playlistAccumulator = 0.0f;
};
