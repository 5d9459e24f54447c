#pragma once
#include <map>
#include <memory>
#include <string>

class KCSound;

// One named sound of a group: its description from the sound list and, once
// the group is loaded, the sound the resource manager made for it.
struct KS_SOUND_ENTRY
{
    std::string name;
    // Resource name of the Ogg Vorbis data.
    std::string path;
    bool looped = false;
    // Handed to the sound as its whole-mode flag: true decodes the whole
    // sound at load, false streams it in chunks.
    bool streamed = false;
    int bufferCount = 0;
    KCSound* sound = nullptr;
};

// The named entries of one group, its volume and its playlist position.
struct KCSoundGroup
{
    typedef std::map<std::string, std::unique_ptr<KS_SOUND_ENTRY>> Entries;

    Entries entries;
    float volume = 1.0f;
    bool playlistActive = false;
    // The playlist's current entry; entries.end() before the playlist starts.
    Entries::iterator position = entries.end();
};
