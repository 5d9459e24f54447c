#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace kestools
{

struct SoundEntry
{
    std::string name;   // entry name in the "sounds" or "music" group
    std::string path;   // relative to Resources
    double seconds = 0; // exact length: frames = round(seconds * rate)
    int rate = 44100;
    int channels = 1;
    bool music = false;

    long frames() const { return std::lround(seconds * rate); }
};

// Every sound of the sample set. Effects are short mono clips; the music
// tracks are stereo and long enough to be streamed in several chunks.
inline std::vector<SoundEntry> soundCatalogue()
{
    const std::string fx = "data/share/sound/";
    const std::string music = "data/share/music/";
    std::vector<SoundEntry> list;
    const struct
    {
        const char* name;
        double seconds;
    } effects[] = {
        {"btnclick", 0.09},  {"card_select", 0.14}, {"card_fly", 0.42}, {"card_match", 0.6},
        {"card_deny", 0.22}, {"joker_click", 0.24}, {"joker_use", 0.9}, {"reshuffle_use", 0.7},
        {"multiplier", 0.6}, {"undo", 0.28},        {"bonus", 0.9},     {"strike", 1.3},
        {"spare", 0.9},      {"score", 0.45},       {"level_win", 1.8}, {"level_lose", 1.4},
        {"trophy", 1.4},     {"purchase", 0.55},    {"popup", 0.3},     {"page", 0.22},
    };
    for (const auto& e : effects)
        list.push_back({e.name, fx + e.name + ".ogg", e.seconds, 44100, 1, false});
    list.push_back({"music_01", music + "music_01.ogg", 40.0, 32000, 2, true});
    list.push_back({"music_02", music + "music_02.ogg", 36.0, 32000, 2, true});
    return list;
}

} // namespace kestools
