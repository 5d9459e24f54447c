/*
 * Checks how numbered pack folders are scanned into a pack list, and how that list works with a
 * player's progress records. Tests run either on a scratch folder they fill themselves or on the
 * sample resources, whose numbers some expectations depend on. The fixture wires paths, manager
 * and list together and installs the manager globally; a test that needs a player sets it as the
 * current one. Later tests play a won level through the list and compare the records it leaves,
 * then check pack scores and the template for new players.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "game/logic/game_context.h"
#include "game/logic/game_context_state.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"

namespace
{

// A resource manager over a start-up folder, installed as the global one.
class PackFolders : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // The list goes first, while its manager is still there, because destroying it unmounts
        // the folders it had mounted. The manager follows before the paths it points to.
        m_packs.reset();
        gGameContext::setCurrentPlayer(nullptr);
        gContextState::get().packList = nullptr;
        gResourceManager = nullptr;
        m_manager.reset();
        m_paths.reset();
        // Only useScratch fills m_scratch, so a test on the sample folder deletes nothing.
        if (!m_scratch.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_scratch, ignored);
        }
    }

    // The manager becomes global before the list is created. The list is not put into the shared
    // context state here; a test that needs it there does so itself.
    void useFolder(const std::string& base)
    {
        m_paths.reset(new KCPaths(base, false));
        m_manager.reset(new KCResourceManager(m_paths.get()));
        gResourceManager = m_manager.get();
        m_packs.reset(new gPackList);
    }
    void useSample() { useFolder(std::string(KES_SOURCE_DIR) + "/sample"); }
    void useScratch()
    {
        char pattern[] = "/tmp/kes-packs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_scratch = pattern;
        std::filesystem::create_directories(m_scratch + "/Resources");
        useFolder(m_scratch);
    }
    // Needs useScratch first, since the path starts at m_scratch. Parent folders are made on
    // demand, and writing the same file again replaces its content.
    void writeFile(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = m_scratch + "/Resources/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }
    // Writes a description with an empty resource list. The name and extra are pasted in
    // unescaped, so they must already be valid XML; extra becomes the content of the pack element.
    void writePack(const std::string& folder, const std::string& name, int scoreToWin,
                   const std::string& extra = "") const
    {
        writeFile(folder + "/Description.xml", "<d><resource_list/><pack name=\"" + name +
                                                   "\" score_2_win=\"" + std::to_string(scoreToWin) + "\">" +
                                                   extra + "</pack></d>");
    }

    std::string m_scratch;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_manager;
    std::unique_ptr<gPackList> m_packs;
};

TEST_F(PackFolders, FolderNamesHaveTwoDigitsAtLeast)
{
    EXPECT_EQ(gPackList::folderName(1), "Pack01");
    EXPECT_EQ(gPackList::folderName(42), "Pack42");
    EXPECT_EQ(gPackList::folderName(100), "Pack100");
}

// Pack03 is absent, so Pack04 is never reached although it exists. Indexes start at 0 while folder
// numbers start at 1: Pack02 has index 1. An index outside the list gives null.
TEST_F(PackFolders, ScanStopsAtTheFirstMissingNumber)
{
    useScratch();
    writePack("Pack01", "one", 3);
    writePack("Pack02", "two", 4);
    writePack("Pack04", "four", 5);
    EXPECT_TRUE(m_packs->scan(m_paths.get()));
    ASSERT_EQ(m_packs->getPackCount(), 2u);
    EXPECT_EQ(m_packs->getPack(0)->getName(), "one");
    EXPECT_EQ(m_packs->getPack(1)->getFolder(), "Pack02");
    EXPECT_EQ(m_packs->getPack(1)->getIndex(), 1);
    EXPECT_EQ(m_packs->getPack(2), nullptr);
    EXPECT_EQ(m_packs->getPack(-1), nullptr);
    EXPECT_EQ(m_packs->findPack("four"), nullptr);
}

// The folder still counts as a pack when its description has neither a pack element nor lists; the
// fields then read as empty, zero or false.
TEST_F(PackFolders, DescriptionWithoutPackOrListsGivesAnEmptyPack)
{
    useScratch();
    writeFile("Pack01/Description.xml", "<d/>");
    m_packs->scan(m_paths.get());
    ASSERT_EQ(m_packs->getPackCount(), 1u);
    const gPackInfo* pack = m_packs->getPack(0);
    EXPECT_EQ(pack->getName(), "");
    EXPECT_EQ(pack->getLevelCount(), 0);
    EXPECT_EQ(pack->getScoreToWin(), 0);
    EXPECT_EQ(pack->getSize().x, 0.0f);
    EXPECT_FALSE(pack->getShowLevelNumber());
}

TEST_F(PackFolders, LevelsCountTheirTargetsAndResourceListsAreMounted)
{
    useScratch();
    writePack("Pack01", "one", 3,
              "<levels><level file=\"a.xml\"/><x file=\"\"/><level file=\"b.xml\"/></levels>");
    // Three children are marked special, but the expected count is 2. Counting cards alone would
    // give 1 and counting every marked child 3; counting from the first card onwards, whatever the
    // element name, gives 2 (the first card and "other").
    writeFile("Pack01/a.xml",
              "<level><junk isSpecial=\"true\"/><card isSpecial=\"true\"/><card isSpecial=\"false\"/>"
              "<other isSpecial=\"true\"/><card/></level>");
    writeFile("Pack01/b.xml", "<level><card isSpecial=\"true\"/></level>");
    writeFile("Pack01/Description.xml",
              "<d><resource_list><item value=\"extra\"/></resource_list>"
              "<pack name=\"one\" size=\"12.5 7\" show_lvl_number=\"true\" background=\"bg.png\" "
              "name_in_game=\"pack_one\"><levels><level file=\"a.xml\"/><x file=\"\"/><level file=\"b.xml\"/>"
              "</levels></pack></d>");
    writeFile("extra/thing.txt", "x");
    m_packs->scan(m_paths.get());
    ASSERT_EQ(m_packs->getPackCount(), 1u);
    const gPackInfo* pack = m_packs->getPack(0);
    // An entry of levels counts whatever its element name, so x takes index 1 with an empty file
    // and no targets. The total is 2 + 0 + 1 = 3.
    ASSERT_EQ(pack->getLevelCount(), 3);
    EXPECT_EQ(pack->getLevel(0)->getTargetCount(), 2);
    EXPECT_EQ(pack->getLevel(1)->getFile(), "");
    EXPECT_EQ(pack->getLevel(1)->getTargetCount(), 0);
    EXPECT_EQ(pack->getLevel(2)->getTargetCount(), 1);
    EXPECT_EQ(pack->getTotalTargetCount(), 3);
    EXPECT_EQ(pack->getLevel(3), nullptr);
    EXPECT_EQ(pack->getSize().x, 12.5f);
    EXPECT_EQ(pack->getSize().y, 7.0f);
    EXPECT_TRUE(pack->getShowLevelNumber());
    EXPECT_EQ(pack->getBackground(), "bg.png");
    EXPECT_EQ(pack->getNameInGame(), "pack_one");
    EXPECT_STREQ(pack->getLevelPagesXml().name(), "levels");
    // Scanning mounts both the pack's own folder and the folder named in its resource list.
    EXPECT_TRUE(m_manager->isMounted("extra"));
    EXPECT_TRUE(m_manager->isMounted("Pack01"));

    // Destroying the list must undo both mounts, while the manager lives on to be asked about
    // them.
    m_packs.reset();
    EXPECT_FALSE(m_manager->isMounted("extra"));
    EXPECT_FALSE(m_manager->isMounted("Pack01"));
}

TEST_F(PackFolders, APackMayBeAZipArchive)
{
    if (std::system("command -v zip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zip is not installed";
    useScratch();
    writePack("Pack01", "one", 3);
    // The source folder's name does not fit the numbering, so the scan does not pick it up as a
    // pack of its own.
    writePack("zipped", "two", 4, "<levels><level file=\"l.xml\"/></levels>");
    writeFile("zipped/l.xml", "<level><card isSpecial=\"true\"/><card isSpecial=\"true\"/></level>");
    // The files are zipped from inside the folder, so they lie at the archive's root. zip adds
    // ".zip" to a name without an extension, hence the rename to plain Pack02, the name the scan
    // looks for.
    const std::string zip = "cd '" + m_scratch +
                            "/Resources/zipped' && zip -q -X ../Pack02.zip Description.xml l.xml"
                            " && mv ../Pack02.zip ../Pack02";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    m_packs->scan(m_paths.get());
    ASSERT_EQ(m_packs->getPackCount(), 2u);
    EXPECT_EQ(m_packs->getPack(1)->getName(), "two");
    EXPECT_EQ(m_packs->getPack(1)->getTotalTargetCount(), 2);
}

TEST_F(PackFolders, MissingDescriptionEndsTheProgram)
{
    useScratch();
    writeFile("Pack01/other.xml", "<x/>");
    // The scan runs in a child process, so its exit does not end the test run. The last argument
    // is matched against what the child writes to stderr. An absent folder just ends the scan, but
    // a folder without a description is fatal.
    EXPECT_EXIT(m_packs->scan(m_paths.get()), ::testing::ExitedWithCode(255), "Description.xml");
}

// Every sample level's targets, counted here straight from its file.
int countSampleTargets(const std::string& folder, const std::string& file)
{
    // Counts "card" children only, which for the a.xml used above would give 1 where the scan
    // gives 2. The comparison therefore relies on sample levels not marking other elements among
    // their cards.
    pugi::xml_document document;
    const std::string path = std::string(KES_SOURCE_DIR) + "/sample/Resources/" + folder + "/" + file;
    // EXPECT is used because ASSERT cannot return from a function with a result. A file that fails
    // to load then yields 0, which the caller also reports.
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    int count = 0;
    for (pugi::xml_node card : document.document_element().children("card"))
        count += card.attribute("isSpecial").as_bool() ? 1 : 0;
    return count;
}

TEST_F(PackFolders, SamplePacksReadWhole)
{
    useSample();
    m_packs->scan(m_paths.get());
    // Each sample pack has a length of its own.
    const int levelCounts[] = {5, 15, 5};
    ASSERT_EQ(m_packs->getPackCount(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const gPackInfo* pack = m_packs->getPack(i);
        EXPECT_EQ(pack->getName(), "pack0" + std::to_string(i + 1));
        EXPECT_EQ(pack->getFolder(), "Pack0" + std::to_string(i + 1));
        ASSERT_EQ(pack->getLevelCount(), levelCounts[i]);
        int total = 0;
        for (int level = 0; level < levelCounts[i]; ++level)
        {
            const int targets = countSampleTargets(pack->getFolder(), pack->getLevel(level)->getFile());
            // Guards against a comparison of 0 with 0, which would pass without any target having
            // been read.
            EXPECT_GT(targets, 0);
            EXPECT_EQ(pack->getLevel(level)->getTargetCount(), targets);
            total += targets;
        }
        EXPECT_EQ(pack->getTotalTargetCount(), total);
        EXPECT_GT(pack->getScoreToWin(), 0);
    }
}

TEST_F(PackFolders, CurrentPackAndLevel)
{
    useSample();
    m_packs->scan(m_paths.get());
    EXPECT_EQ(m_packs->getCurrentPack(), nullptr);
    EXPECT_EQ(m_packs->getCurrentPackIndex(), -1);
    EXPECT_EQ(m_packs->getCurrentPackLevel(), nullptr);
    // An index past the end selects nothing, so the current name stays empty.
    m_packs->selectPack(7);
    EXPECT_EQ(m_packs->getCurrentPackName(), "");
    m_packs->selectPack(1);
    EXPECT_EQ(m_packs->getCurrentPackName(), "pack02");
    EXPECT_EQ(m_packs->getCurrentPackIndex(), 1);
    // Levels are counted from 0: index 4 is level05.xml, and in this pack of fifteen 14 is the
    // last valid index. Setting 15 is accepted, but looking the level up then gives null.
    m_packs->setCurrentLevel(4);
    ASSERT_NE(m_packs->getCurrentPackLevel(), nullptr);
    EXPECT_EQ(m_packs->getCurrentPackLevel()->getFile(), "level05.xml");
    m_packs->setCurrentLevel(14);
    ASSERT_NE(m_packs->getCurrentPackLevel(), nullptr);
    EXPECT_EQ(m_packs->getCurrentPackLevel()->getFile(), "level15.xml");
    m_packs->setCurrentLevel(15);
    EXPECT_EQ(m_packs->getCurrentPackLevel(), nullptr);

    // No current profile: every progress lookup finds nothing.
    EXPECT_EQ(m_packs->getCurrentPackProgress(), nullptr);
    EXPECT_EQ(m_packs->getCurrentLevelInfo(), nullptr);
    EXPECT_EQ(m_packs->findPackProgress("pack01", 0), nullptr);
    EXPECT_EQ(m_packs->getScoreMissing("pack01", 0), 0);
    EXPECT_FALSE(m_packs->areAllPacksWon(0));
    // There is neither a current player nor a valid level at this point, so the call must return
    // quietly; the check is that it does not crash.
    m_packs->applyLevelWon();
}

// The level-won rules on the sample packs (pack01 needs 15, pack02 18,
// pack03 10; pack02 fifteen levels, the others five), played from a profile's current list.
struct WonCase
{
    // Also becomes the test's name once other characters are replaced, so names must still differ
    // after that.
    const char* name;
    int difficulty;
    const char* pack;
    // Index of the level just won, counted from 0.
    int level;
    // Values stored in the played record's levels 0..n, the last being the
    // level just won.
    std::vector<std::vector<int>> stored;
    // Expected afterwards in the played list.
    size_t levelRecords;
    // Whether the pack after the played one has a record in the current list afterwards.
    bool nextPackOpened;
};

// pack01 needs 15: stored scores 8 + 7 reach it and open pack02, while 8 + 6 = 14 do not. In both
// cases winning level 1 opens level 2, giving three records. The second case already has an empty
// record for level 1, so the count stays at 2. For pack03, 12 is above its 10, but no pack
// follows.
const WonCase kWonCases[] = {
    {"first level opens the second", 0, "pack01", 0, {{4}}, 2, false},
    {"a level already opened is not opened twice", 0, "pack01", 0, {{4}, {}}, 2, false},
    {"the last level opens nothing", 0, "pack01", 4, {{1}, {1}, {1}, {1}, {1}}, 5, false},
    {"reaching score_2_win opens the next pack", 0, "pack01", 1, {{8}, {7}}, 3, true},
    {"one short of score_2_win does not", 0, "pack01", 1, {{8}, {6}}, 3, false},
    {"hard list opens in the hard list", 1, "pack01", 1, {{8}, {7}}, 3, true},
    {"the last pack opens no pack", 0, "pack03", 0, {{12}}, 2, false},
};

// PackFolders already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LevelWon : public PackFolders, public ::testing::WithParamInterface<WonCase>
{
};

TEST_P(LevelWon, OpensWhatTheRulesSay)
{
    const WonCase& c = GetParam();
    useSample();
    m_packs->scan(m_paths.get());
    ASSERT_EQ(m_packs->findPack("pack01")->getScoreToWin(), 15) << "the cases are worked out for this value";
    ASSERT_EQ(m_packs->findPack("pack01")->getLevelCount(), 5);
    gPlayer_Solitaire player;
    // Both lists get a record of the pack, so that changes to the list not being played can be
    // noticed. The difficulty then decides which list kListCurrent means.
    player.ensurePackProgress(c.pack, 0);
    player.ensurePackProgress(c.pack, 1);
    player.setDifficulty(c.difficulty);
    gPackProgress* record = player.findPackProgress(c.pack, gPlayer_Solitaire::kListCurrent);
    for (size_t i = 0; i < c.stored.size(); ++i)
    {
        // ensurePackProgress has already created level 0, so only later levels are appended.
        if (i > 0)
            record->appendOpenLevel();
        record->getLevel(static_cast<int>(i))->setValues(c.stored[i]);
    }
    // The list that is not being played: hard for difficulty 0, otherwise easy.
    gPlayer_Solitaire::PackList& other = c.difficulty == 0 ? player.getPacksHard() : player.getPacksEasy();
    const size_t otherRecords = other.size();
    const size_t otherLevels = other[0].getLevelCount();

    gGameContext::setCurrentPlayer(&player);
    m_packs->setCurrentPackName(c.pack);
    m_packs->setCurrentLevel(c.level);
    // The lookup must give the very record filled above. That pointer is read again after the win,
    // which may add a pack to the same list, so growing the list must not move its records.
    ASSERT_EQ(m_packs->getCurrentPackProgress(), record);
    m_packs->applyLevelWon();

    EXPECT_EQ(record->getLevelCount(), c.levelRecords);
    EXPECT_TRUE(record->getLevel(static_cast<int>(c.levelRecords) - 1)->isOpen());
    // Past the last pack getPack gives null, which leaves nextRecord null and matches the
    // expectation for pack03.
    const gPackInfo* next = m_packs->getPack(m_packs->getCurrentPackIndex() + 1);
    const gPackProgress* nextRecord =
        next ? player.findPackProgress(next->getName(), gPlayer_Solitaire::kListCurrent) : nullptr;
    EXPECT_EQ(nextRecord != nullptr, c.nextPackOpened);
    if (nextRecord)
    {
        // A newly opened pack starts with one open level and -1 as its last level, meaning none
        // has been recorded yet.
        EXPECT_EQ(nextRecord->getLevelCount(), 1u);
        EXPECT_TRUE(nextRecord->getLevel(0)->isOpen());
        EXPECT_EQ(nextRecord->getLastLevel(), -1);
    }
    // The other list only learns the hard last level.
    EXPECT_EQ(other.size(), otherRecords);
    EXPECT_EQ(other[0].getLevelCount(), otherLevels);
    // The last level is written to list 1 whichever list is played, and list 0 keeps -1. In the
    // case with difficulty 1, list 1 is the played one.
    EXPECT_EQ(player.findPackProgress(c.pack, 1)->getLastLevel(), c.level);
    EXPECT_EQ(player.findPackProgress(c.pack, 0)->getLastLevel(), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelWon, ::testing::ValuesIn(kWonCases),
                         [](const ::testing::TestParamInfo<WonCase>& info)
                         {
                             std::string name;
                             // Test names may hold only letters, digits and underscores. The cast
                             // matters because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(PackFolders, ScoreMissingAllWonAndPerfectPacks)
{
    useSample();
    m_packs->scan(m_paths.get());
    // countPerfectPacks is handed no pack list, so the list is also published through the shared
    // state.
    gContextState::get().packList = m_packs.get();
    gPlayer_Solitaire player;
    gGameContext::setCurrentPlayer(&player);

    // Worked from the sample's own numbers; a perfect pack must not also be
    // the only way to reach "score_2_win" for the cases below to mean much.
    const gPackInfo* first = m_packs->findPack("pack01");
    const int win = first->getScoreToWin();
    const int perfect = first->getTotalTargetCount();
    // These bounds keep the scores below distinct: 5 is short of winning, win is enough, and
    // perfect lies above it.
    ASSERT_GT(win, 5);
    ASSERT_GT(perfect, win);
    // Puts the whole score into level 0 of the record in list 0. A later call for the same pack
    // replaces the score instead of adding to it.
    auto setScore = [&](const char* pack, int score)
    {
        player.ensurePackProgress(pack, 0);
        player.findPackProgress(pack, 0)->getLevel(0)->setValues({score});
    };

    setScore("pack01", 5);
    EXPECT_EQ(m_packs->getScoreMissing("pack01", 0), win - 5);
    // Zero means nothing is missing, but also that there is no record or no such pack.
    // areAllPacksWon must not take it as a win: list 1 has no records and gives false further
    // down.
    EXPECT_EQ(m_packs->getScoreMissing("pack01", 1), 0);
    EXPECT_EQ(m_packs->getScoreMissing("nope", 0), 0);
    setScore("pack01", win);
    EXPECT_EQ(m_packs->getScoreMissing("pack01", 0), 0);
    setScore("pack01", perfect);
    EXPECT_EQ(m_packs->getScoreMissing("pack01", 0), 0);
    EXPECT_FALSE(m_packs->areAllPacksWon(0));
    EXPECT_EQ(player.countPerfectPacks(0), 1);
    EXPECT_EQ(player.countPacksWithScore(perfect, 0), 1);

    setScore("pack02", m_packs->findPack("pack02")->getScoreToWin());
    // One point short in a single pack is enough to keep the whole list from being won.
    setScore("pack03", m_packs->findPack("pack03")->getScoreToWin() - 1);
    EXPECT_FALSE(m_packs->areAllPacksWon(0));
    setScore("pack03", m_packs->findPack("pack03")->getScoreToWin());
    EXPECT_TRUE(m_packs->areAllPacksWon(0));
    EXPECT_TRUE(m_packs->areAllPacksWon(2));
    EXPECT_FALSE(m_packs->areAllPacksWon(1));
    // pack02 and pack03 have only reached their winning scores, so pack01 is still the one perfect
    // pack.
    EXPECT_EQ(player.countPerfectPacks(0), 1);
    // A record of a pack the list does not have is never perfect.
    setScore("gone", 0);
    EXPECT_EQ(player.countPerfectPacks(0), 1);

    // A list without packs counts as won, since no pack in it is left to win.
    gPackList none;
    EXPECT_TRUE(none.areAllPacksWon(0));
}

TEST(PlayerTemplate, SampleTemplateOpensTheFirstLevelAndStartsTheTutorialWithAJoker)
{
    pugi::xml_document document;
    const std::string path =
        std::string(KES_SOURCE_DIR) + "/sample/Resources/data/share/main/other/player_template.xml";
    ASSERT_TRUE(document.load_file(path.c_str()));
    // An untouched player supplies the default values the template is compared with.
    gPlayer_Solitaire reference;
    gPlayer_Solitaire player;
    player.readXml(document.document_element());
    EXPECT_FALSE(player.m_passedTutorial) << "a new player is led through the tutorial";
    EXPECT_FALSE(player.hadDamagedProperties());
    // Equal sizes, together with the comparison by name below, show that the template adds no
    // property of its own.
    EXPECT_EQ(player.getProperties().entries().size(), reference.getProperties().entries().size());
    // The tutorial's joker step needs one joker; everything else starts at
    // the defaults.
    for (const auto& entry : reference.getProperties().entries())
        EXPECT_EQ(player.getProperty(entry.first),
                  reference.getProperty(entry.first) + (entry.first == "player_joker_amount" ? 1 : 0))
            << entry.first;
    ASSERT_EQ(player.getPacksEasy().size(), 1u);
    EXPECT_EQ(player.getPacksEasy()[0].getName(), "pack01");
    ASSERT_EQ(player.getPacksEasy()[0].getLevelCount(), 1u);
    EXPECT_TRUE(player.getPacksEasy()[0].getLevel(0)->isOpen());
    EXPECT_TRUE(player.getPacksHard().empty());

    // The first pack's name matches the sample pack.
    pugi::xml_document description;
    ASSERT_TRUE(description.load_file(
        (std::string(KES_SOURCE_DIR) + "/sample/Resources/Pack01/Description.xml").c_str()));
    // Progress is looked up by pack name, so a different name here would leave a new player's open
    // level attached to no pack.
    EXPECT_STREQ(description.document_element().child("pack").attribute("name").value(), "pack01");
}

} // namespace
