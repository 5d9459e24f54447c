/*
 * Checks the sample sound list from two sides: the entries of its two groups must decode with
 * their own settings, and the names used by the window files and the game must be found in the
 * sounds group. The fixture loads the list into a fresh library for each test and skips the test
 * when there is no sample data. The first test walks the library's groups, while the second
 * gathers names from XML and looks them up.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "engine/sound/sound_library.h"

namespace
{
const std::string kResources = std::string(KES_BINARY_DIR) + "/sample/Resources/";

// A resource name "folder file" as the path under Resources.
std::string fileOf(const std::string& resourceName)
{
    // Only the first space becomes a slash, so "data/share/main/other sound.xml" gives
    // "data/share/main/other/sound.xml" and a later space stays part of the file name.
    std::string path = resourceName;
    const size_t space = path.find(' ');
    if (space != std::string::npos)
        path[space] = '/';
    return kResources + path;
}

// A file that can't be opened gives an empty vector and no error here, so it is left to the
// caller's checks to notice.
std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// The sample sound list against the generated sounds, the window files'
// sound maps and the names the game plays.
class SampleSounds : public ::testing::Test
{
  protected:
    // One generated file stands for the whole sample set: if it can't be read the test is skipped,
    // but once it is there a list that doesn't load is a failure.
    void SetUp() override
    {
        if (::access((kResources + "data/share/sound/btnclick.ogg").c_str(), R_OK) != 0)
            GTEST_SKIP() << "no sample data";
        ASSERT_TRUE(m_list.load_file(fileOf("data/share/main/other sound.xml").c_str()));
        ASSERT_EQ(m_library.load(m_list.child("sound")), 1);
    }

    // Declared before the library and so destroyed after it, which keeps the nodes handed to load
    // valid for the library's whole life.
    pugi::xml_document m_list;
    KCSoundLibrary m_library;
};

TEST_F(SampleSounds, EveryEntryDecodesInItsMode)
{
    struct Group
    {
        const char* name;
        // An exact count, so a sound added to the list needs a change here too.
        size_t entries;
        // Compared with the entry's streamed flag. Where it is false, the chunk size is checked as
        // well.
        bool whole;
    };
    for (const Group group : {Group{"music", 2, false}, Group{"sounds", 20, true}})
    {
        const KCSoundGroup* found = m_library.findGroup(group.name);
        ASSERT_NE(found, nullptr) << group.name;
        EXPECT_EQ(found->entries.size(), group.entries) << group.name;
        for (const auto& item : found->entries)
        {
            const KS_SOUND_ENTRY& entry = *item.second;
            EXPECT_EQ(entry.streamed, group.whole) << entry.name;
            // Declared before the sound, so the buffer outlives the object loaded from it.
            const std::vector<unsigned char> bytes = readBytes(fileOf(entry.path));
            KCSound sound;
            EXPECT_EQ(sound.load(bytes.data(), bytes.size(), entry.bufferCount, entry.streamed), 1)
                << entry.path;
            if (!group.whole)
            {
                EXPECT_EQ(sound.getChunkSize(), KCSound::kStreamChunkBytes);
            }
        }
    }
}

TEST_F(SampleSounds, EverySoundTheWindowsAndTheGameNameIsThere)
{
    // A set, so that a sound used by several windows is looked up and reported once.
    std::set<std::string> named = {"btnclick", "card_fly", "card_match", "card_select", "joker_click",
                                   "joker_use", "reshuffle_use", "multiplier",
                                   // The shop's offers ring it when a purchase goes through.
                                   "purchase"};
    const std::string folder = kResources + "data/share/main/other/";
    for (const char* file : {"title.xml",
                             "title_exit.xml",
                             "mode_select.xml",
                             "mode_select_pack_lock.xml",
                             "packs.xml",
                             "pack_lock.xml",
                             "levels.xml",
                             "levels_confirm_from_begin.xml",
                             "options.xml",
                             "help.xml",
                             "credits.xml",
                             "shop.xml",
                             "shop_money.xml",
                             "offerwall.xml",
                             "purchase_success.xml",
                             "trophy.xml",
                             "player_list.xml",
                             "gameplay_pause.xml",
                             "gameplay_finish.xml",
                             "gameplay_menu_confirm.xml",
                             "gameplay_levels_confirm.xml",
                             "gameplay_restart_confirm.xml",
                             "hud_buttons.xml",
                             "hud_top.xml",
                             "gameplay_score.xml"})
    {
        pugi::xml_document window;
        ASSERT_TRUE(window.load_file((folder + file).c_str())) << file;
        const pugi::xml_node root = window.child("window");
        size_t buttons = 0;
        // Counts elements at any depth whose name starts with BUTTON and that have an ID. Those
        // inside gPages are left out and so need no item in the sound map.
        for (const pugi::xpath_node& button :
             root.select_nodes(".//*[starts-with(name(), 'BUTTON') and @ID and not(ancestor::gPages)]"))
        {
            (void)button;
            ++buttons;
        }
        size_t mapped = 0;
        for (const pugi::xml_node& item : root.child("sounds").children("item"))
        {
            named.insert(item.attribute("sound").as_string());
            ++mapped;
        }
        // The counts are compared, not the IDs: a window with 7 buttons needs exactly 7 items.
        EXPECT_EQ(mapped, buttons) << file << ": every button has its sound";
        // Settings can name sounds too. A key shorter than the six characters of the prefix is
        // compared as it is and simply doesn't match.
        for (const pugi::xml_node& item : root.child("settings").children("item"))
            if (std::string(item.attribute("key").as_string()).compare(0, 6, "sound_") == 0)
                named.insert(item.attribute("value").as_string());
    }
    for (const std::string& name : named)
        EXPECT_NE(m_library.findEntry("sounds", name), nullptr) << name;
}
