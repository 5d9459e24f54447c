/*
 * Checks how KCPlayerList reads and writes players.xml in the folder that SaveFolderTest provides.
 * The load cases pair a literal document with a check on the resulting list. The save tests
 * compare the exact text, or write a list, load it into a fresh one and compare the two. The
 * damaged cases follow a bad file through load, a later save and a second bad load, and require
 * its bytes to survive under a separate name throughout.
 */
#include <functional>
#include <pugixml.hpp>

#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "tests/profiles/profile_test_support.h"

namespace
{

// A row of the load table. The check runs after the load has succeeded, and the name doubles as
// the test's name once its punctuation is replaced.
struct LoadCase
{
    const char* name;
    const char* xml;
    std::function<void(KCPlayerList&)> check;
};

// Each row must be a document that load accepts, because the shared test asserts success before it
// runs the check.
const LoadCase kLoadCases[] = {
    {"empty current selects the first profile",
     R"(<Players current=""><player name="Ann"/><player name="Bob"/></Players>)",
     [](KCPlayerList& list)
     {
         // The ASSERT macros return from this lambda alone, not from the test. That is enough
         // here, as they only have to stop before the pointer is used.
         ASSERT_EQ(list.getCount(), 2u);
         ASSERT_NE(list.getCurrent(), nullptr);
         EXPECT_EQ(list.getCurrent()->getName(), L"Ann");
     }},
    {"current names a later profile",
     R"(<Players current="Bob"><player name="Ann"/><player name="Bob"/></Players>)",
     [](KCPlayerList& list) { EXPECT_EQ(list.getCurrent()->getName(), L"Bob"); }},
    {"unknown current keeps the first",
     R"(<Players current="Zed"><player name="Ann"/><player name="Bob"/></Players>)",
     [](KCPlayerList& list) { EXPECT_EQ(list.getCurrent()->getName(), L"Ann"); }},
    {"duplicate names keep the first",
     R"(<Players current=""><player name="Ann" difficulty="1"/><player name="Ann" difficulty="0"/>
        <player name="Cy"/></Players>)",
     [](KCPlayerList& list)
     {
         // The second Ann is dropped whole, so difficulty 1 from the first one stands, and reading
         // goes on to Cy.
         EXPECT_EQ(list.getNames(), (std::vector<std::wstring>{L"Ann", L"Cy"}));
         EXPECT_EQ(list.findByName(L"Ann")->getDifficulty(), 1);
     }},
    {"a key missing from the plist reads 0, not its default",
     R"(<Players><player name="Ann"><plist version="1.0"><dict>
          <key>player_money</key><integer>7</integer></dict></plist></player></Players>)",
     [](KCPlayerList& list)
     {
         // A plist in the file replaces the default dictionary instead of being merged into it.
         // The slots amount, 2 in a new profile, therefore reads 0 when its key is absent.
         gPlayer_Solitaire* ann = list.findByName(L"Ann");
         EXPECT_EQ(ann->getProperty("player_money"), 7);
         EXPECT_EQ(ann->getProperty("player_slots_amount"), 0);
         EXPECT_FALSE(ann->getProperties().has("player_joker_amount"));
     }},
    {"no plist keeps the defaults", R"(<Players><player name="Ann"/></Players>)",
     [](KCPlayerList& list) { EXPECT_EQ(list.findByName(L"Ann")->getProperty("player_slots_amount"), 2); }},
    {"difficulty 1 selects the hard list",
     R"(<Players><player name="Ann" difficulty="1"><packs>
          <packs_easy><pack name="p1" last_level="-1"><level is_open="true"/></pack></packs_easy>
          <packs_hard><pack name="p1" last_level="3"><level is_open="true"><progress val="4"/></level></pack></packs_hard>
        </packs></player></Players>)",
     [](KCPlayerList& list)
     {
         // Both lists hold a pack p1, with last levels 3 and -1, so the value shows which list
         // answered. Difficulty 1 makes kListCurrent mean the hard one.
         gPlayer_Solitaire* ann = list.findByName(L"Ann");
         EXPECT_EQ(&ann->getCurrentList(), &ann->getPacksHard());
         gPackProgress* current = ann->findPackProgress("p1", gPlayer_Solitaire::kListCurrent);
         ASSERT_NE(current, nullptr);
         EXPECT_EQ(current->getLastLevel(), 3);
         EXPECT_EQ(ann->findPackProgress("p1", gPlayer_Solitaire::kListEasy)->getLastLevel(), -1);
     }},
    {"missing attributes read empty, 0 and false",
     R"(<Players><player><packs><packs_easy><pack><level/></pack></packs_easy></packs></player></Players>)",
     [](KCPlayerList& list)
     {
         // A missing attribute does not fall back to the value of a new profile: the volumes
         // become 0 rather than 50, the cursor flag false rather than true, and the last level 0
         // rather than -1. The nameless profile still becomes current.
         gPlayer_Solitaire* p = list.getCurrent();
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->getName(), L"");
         EXPECT_EQ(p->getSoundVolume(), 0.0f);
         EXPECT_EQ(p->getMusicVolume(), 0.0f);
         EXPECT_FALSE(p->m_passedTutorial);
         EXPECT_FALSE(p->m_gameCursor);
         ASSERT_EQ(p->getPacksEasy().size(), 1u);
         EXPECT_EQ(p->getPacksEasy()[0].getLastLevel(), 0);
         EXPECT_FALSE(p->getPacksEasy()[0].getLevel(0)->isOpen());
     }},
    {"readers take every sibling after the first element of the expected name",
     R"(<Players><player name="Ann"><playeritems><x name="skip"/><item name="a" count="2"/><other name="b"/></playeritems>
          <packs><packs_easy><anything name="p"><lvl is_open="true"><skip val="9"/><progress val="1"/><v val="2"/><w/></lvl></anything></packs_easy></packs>
        </player></Players>)",
     [](KCPlayerList& list)
     {
         // Element x comes before the first item and is skipped. Element other follows it and is
         // read despite its name, with the absent count taken as 0.
         gPlayer_Solitaire* ann = list.findByName(L"Ann");
         EXPECT_EQ(ann->m_items, (std::map<std::string, int>{{"a", 2}, {"b", 0}}));
         const gLevelInfo* level = ann->getLevelInfo("p", 0, 0);
         ASSERT_NE(level, nullptr);
         EXPECT_TRUE(level->isOpen());
         // The 9 sits before the first progress element and is ignored. From there on each sibling
         // gives a value: 1, 2, and 0 for the one without val.
         EXPECT_EQ(level->getValues(), (std::vector<int>{1, 2, 0}));
     }},
    {"UTF-8 names become wide text and the root's name is not tested",
     "<Whatever current=\"\xc3\x89lise\"><player name=\"Bob\"/><player name=\"\xc3\x89lise\"/></Whatever>",
     [](KCPlayerList& list) { EXPECT_EQ(list.getCurrent()->getName(), L"\u00c9lise"); }},
};

// SaveFolderTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlayersFileLoad : public SaveFolderTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(PlayersFileLoad, ReadsAsTheFileSays)
{
    write(GetParam().xml);
    KCPlayerList list;
    ASSERT_TRUE(list.load(path()));
    GetParam().check(list);
    // Odd but well-formed content is not damage, so nothing may have been set aside.
    EXPECT_EQ(list.getSetAsidePath(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayersFileLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info)
                         {
                             // Test names may hold only letters, digits and underscores. The cast
                             // matters because isalnum is undefined for negative char values. Two
                             // rows whose names differ just in punctuation would end up with the
                             // same name.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A profile with some of everything, saved and read back.
gPlayer_Solitaire* makeAnn()
{
    // The caller owns the result until a list accepts it. The volumes 12.5 and 0.25 are exact in
    // binary, so they can be compared for equality after a trip through text, and the last step
    // leaves an open second level without values.
    gPlayer_Solitaire* ann = new gPlayer_Solitaire;
    ann->setName(L"Ann \u00e9\u4e2d");
    ann->setSoundVolume(12.5f);
    ann->setMusicVolume(0.25f);
    ann->m_passedTutorial = true;
    ann->m_gameCursor = false;
    ann->m_items = {{"hat", 3}, {"cap", 1}};
    ann->setProperty("player_money", 120);
    ann->ensurePackProgress("pack01", 0);
    ann->getLevelInfo("pack01", 0, 0)->setValues({3, 4});
    ann->openNextLevel("pack01", 0);
    return ann;
}

using PlayersFileSave = SaveFolderTest;

TEST_F(PlayersFileSave, WritesTheDocumentLayoutExactly)
{
    KCPlayerList list;
    gPlayer_Solitaire* bob = new gPlayer_Solitaire;
    bob->setName(L"Bob");
    // Without this the expected text would have to list the default keys too; now the dict holds
    // player_money alone.
    bob->getProperties().entries().clear();
    bob->setProperty("player_money", 5);
    bob->ensurePackProgress("pack01", 0);
    bob->getLevelInfo("pack01", 0, 0)->setValues({2, 8});
    ASSERT_TRUE(list.add(bob));
    EXPECT_EQ(list.save(path()), file());

    // Begins with the UTF-8 byte order mark. Empty collections are still written, as playeritems
    // and packs_hard show, and a volume of 50 has no decimal part.
    const std::string expected = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                 "<Players current=\"Bob\">\n"
                                 "\t<player name=\"Bob\" sound_volume=\"50\" music_volume=\"50\" "
                                 "passed_tutorial=\"false\" game_cursor=\"true\" difficulty=\"0\">\n"
                                 "\t\t<playeritems />\n"
                                 "\t\t<plist version=\"1.0\">\n"
                                 "\t\t\t<dict>\n"
                                 "\t\t\t\t<key>player_money</key>\n"
                                 "\t\t\t\t<integer>5</integer>\n"
                                 "\t\t\t</dict>\n"
                                 "\t\t</plist>\n"
                                 "\t\t<packs>\n"
                                 "\t\t\t<packs_easy>\n"
                                 "\t\t\t\t<pack name=\"pack01\" last_level=\"-1\">\n"
                                 "\t\t\t\t\t<level is_open=\"true\">\n"
                                 "\t\t\t\t\t\t<progress val=\"2\" />\n"
                                 "\t\t\t\t\t\t<progress val=\"8\" />\n"
                                 "\t\t\t\t\t</level>\n"
                                 "\t\t\t\t</pack>\n"
                                 "\t\t\t</packs_easy>\n"
                                 "\t\t\t<packs_hard />\n"
                                 "\t\t</packs>\n"
                                 "\t</player>\n"
                                 "</Players>\n";
    EXPECT_EQ(read(), expected);
}

TEST_F(PlayersFileSave, RoundTripKeepsEveryField)
{
    {
        KCPlayerList list;
        ASSERT_TRUE(list.add(makeAnn()));
        gPlayer_Solitaire* hard = new gPlayer_Solitaire;
        hard->setName(L"Hardy");
        // Must come before the next call, which uses kListCurrent: at difficulty 0 the record
        // would go to the easy list, and setHardLastLevel would then find nothing to change.
        hard->setDifficulty(1);
        hard->ensurePackProgress("pack02", gPlayer_Solitaire::kListCurrent);
        hard->setHardLastLevel("pack02", 4);
        ASSERT_TRUE(list.add(hard));
        // Hardy is the second profile, so finding it current after loading proves that the
        // attribute was followed and not the fallback to the first.
        ASSERT_TRUE(list.selectByName(L"Hardy"));
        list.save(path());
    }
    KCPlayerList list;
    ASSERT_TRUE(list.load(path()));
    ASSERT_EQ(list.getCount(), 2u);
    EXPECT_EQ(list.getCurrent()->getName(), L"Hardy");

    const gPlayer_Solitaire* ann = list.findByName(L"Ann \u00e9\u4e2d");
    ASSERT_NE(ann, nullptr);
    // A second Ann serves as the reference. She never joins a list, so the test has to free her
    // itself.
    const std::unique_ptr<gPlayer_Solitaire> original(makeAnn());
    EXPECT_EQ(ann->getSoundVolume(), 12.5f);
    EXPECT_EQ(ann->getMusicVolume(), 0.25f);
    EXPECT_TRUE(ann->m_passedTutorial);
    EXPECT_FALSE(ann->m_gameCursor);
    EXPECT_EQ(ann->m_items, original->m_items);
    for (const auto& entry : original->getProperties().entries())
        EXPECT_EQ(ann->getProperty(entry.first), original->getProperty(entry.first)) << entry.first;
    // The loop above would not notice additional keys in the loaded profile; the count does.
    EXPECT_EQ(ann->getProperties().entries().size(), 14u);
    ASSERT_EQ(ann->getPacksEasy().size(), 1u);
    EXPECT_EQ(ann->getPacksEasy()[0].getLevelCount(), 2u);
    EXPECT_EQ(ann->getPacksEasy()[0].getLevel(0)->getValues(), (std::vector<int>{3, 4}));
    EXPECT_TRUE(ann->getPacksHard().empty());

    gPlayer_Solitaire* hardy = list.findByName(L"Hardy");
    EXPECT_EQ(&hardy->getCurrentList(), &hardy->getPacksHard());
    EXPECT_EQ(hardy->findPackProgress("pack02", 1)->getLastLevel(), 4);
}

TEST_F(PlayersFileSave, SavingWhatWasLoadedWritesTheSameBytes)
{
    {
        KCPlayerList list;
        gPlayer_Solitaire* ann = makeAnn();
        // 0.1f has no exact binary form, so it must be written as short text that reads back to
        // the same float. More digits, or a slightly different value on reading, would break the
        // comparisons below.
        ann->setSoundVolume(0.1f);
        ann->setMusicVolume(100.0f);
        list.add(ann);
        gPlayer_Solitaire* hard = new gPlayer_Solitaire;
        hard->setName(L"H");
        hard->setDifficulty(1);
        hard->ensurePackProgress("pack01", 1);
        list.add(hard);
        list.save(path());
    }
    const std::string first = read();
    EXPECT_NE(first.find("sound_volume=\"0.1\" music_volume=\"100\""), std::string::npos);
    KCPlayerList list;
    ASSERT_TRUE(list.load(path()));
    list.save(path());
    EXPECT_EQ(read(), first);
}

TEST_F(PlayersFileSave, NoCurrentProfileWritesAnEmptyAttributeAndReloadsTheFirst)
{
    {
        KCPlayerList list;
        gPlayer_Solitaire* a = new gPlayer_Solitaire;
        a->setName(L"A");
        gPlayer_Solitaire* b = new gPlayer_Solitaire;
        b->setName(L"B");
        ASSERT_TRUE(list.add(a));
        ASSERT_TRUE(list.add(b));
        // A was current as the first one added, so removing it leaves B listed with nothing
        // selected.
        ASSERT_TRUE(list.removeByName(L"A"));
        EXPECT_EQ(list.getCurrent(), nullptr);
        list.save(path());
    }
    // Parsed directly, because a loaded list could not show whether the attribute was empty or
    // absent: both lead to the first profile.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(file().c_str()));
    pugi::xml_attribute current = document.document_element().attribute("current");
    ASSERT_TRUE(current);
    EXPECT_STREQ(current.value(), "");

    KCPlayerList list;
    ASSERT_TRUE(list.load(path()));
    EXPECT_EQ(list.getCurrent()->getName(), L"B");
}

TEST_F(PlayersFileSave, CreatesMissingFolders)
{
    KCPlayerList list;
    // Two folder levels are missing here, so creating just the last one would not be enough.
    const std::string nested = path() + "Company/Product/";
    EXPECT_EQ(list.save(nested), nested + "players.xml");
    KCPlayerList again;
    EXPECT_TRUE(again.load(nested));
    // A list without profiles is still a valid file: load reports success with a count of 0.
    EXPECT_EQ(again.getCount(), 0u);
}

// A row of the damage table. The content is compared byte for byte with the file that was set
// aside.
struct DamagedCase
{
    const char* name;
    std::string content;
    // Whether the rest of the file still loads (only a bad plist block).
    bool loads;
};

// In the first four rows the document as a whole cannot be used. In the last one the XML is well
// formed, but Ann's dict has a key with no value after it, which spoils that block alone.
const DamagedCase kDamagedCases[] = {
    {"empty", "", false},
    {"truncated",
     "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Players current=\"Ann\">\n\t<player name=\"Ann\" "
     "sound_volume=\"5",
     false},
    {"not xml", "players: Ann, Bob\n", false},
    {"unclosed element", "<Players><player name=\"Ann\"></Players>", false},
    {"bad plist block",
     "<Players current=\"Bob\"><player name=\"Ann\"><plist version=\"1.0\"><dict><key>player_money</key>"
     "</dict></plist></player><player name=\"Bob\"><plist version=\"1.0\"><dict><key>player_money</key>"
     "<integer>9</integer></dict></plist></player></Players>",
     true},
};

class PlayersFileDamaged : public SaveFolderTest, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P(PlayersFileDamaged, IsKeptAsideAndNeverOverwritten)
{
    const std::string content = GetParam().content;
    write(content);
    KCPlayerList list;
    EXPECT_EQ(list.load(path()), GetParam().loads);
    // A copy is kept even when load returns true. The next save would otherwise replace the file
    // and lose the block that could not be read.
    EXPECT_EQ(list.getSetAsidePath(), file("players.xml.bad"));
    EXPECT_EQ(read("players.xml.bad"), content);

    if (GetParam().loads)
    {
        // The other profile loads whole; the damaged one keeps its defaults.
        ASSERT_EQ(list.getCount(), 2u);
        EXPECT_EQ(list.getCurrent()->getName(), L"Bob");
        EXPECT_EQ(list.findByName(L"Bob")->getProperty("player_money"), 9);
        // The bad block is not applied in part: Ann still has 2 slots, where a plist that was read
        // but lacked the key would give 0.
        EXPECT_EQ(list.findByName(L"Ann")->getProperty("player_slots_amount"), 2);
    }
    else
    {
        EXPECT_EQ(list.getCount(), 0u);
        // After a failed load the file is gone from its usual name, so the save below starts a new
        // one.
        EXPECT_FALSE(exists("players.xml"));
    }

    // The game goes on and saves; the damaged copy stays as it was.
    gPlayer_Solitaire* fresh = new gPlayer_Solitaire;
    fresh->setName(L"Fresh");
    list.add(fresh);
    list.save(path());
    EXPECT_EQ(read("players.xml.bad"), content);

    // A second damaged file goes beside the first rather than over it.
    write(content);
    KCPlayerList second;
    second.load(path());
    // The first name is taken by the earlier copy, so a number is appended, and both copies must
    // still match the content.
    EXPECT_EQ(second.getSetAsidePath(), file("players.xml.bad.1"));
    EXPECT_EQ(read("players.xml.bad"), content);
    EXPECT_EQ(read("players.xml.bad.1"), content);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayersFileDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info)
                         {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A missing file is not a damaged one: load returns false, sets nothing aside and leaves the
// profiles already in the list untouched.
TEST_F(PlayersFileSave, MissingFileLoadsNothingAndKeepsTheList)
{
    KCPlayerList list;
    gPlayer_Solitaire* a = new gPlayer_Solitaire;
    a->setName(L"A");
    list.add(a);
    EXPECT_FALSE(list.load(path()));
    EXPECT_EQ(list.getCount(), 1u);
    EXPECT_EQ(list.getSetAsidePath(), "");
    EXPECT_FALSE(exists("players.xml.bad"));
}

} // namespace
