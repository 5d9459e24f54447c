#include "tests/cards/board_fixture.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "game/logic/level_file.h"

using cardtest::BoardFixture;

namespace
{

struct SamplePack
{
    const char* name;
    // Under the sample's Resources; the zipped pack is built from a source
    // folder of its own.
    const char* folder;
};

const SamplePack kPacks[] = {
    {"Pack01", "Pack01"}, {"Pack02", "Pack02"}, {"Pack03", "Pack03"}, {"Pack04", "../pack/Pack04"}};

struct SampleLevel
{
    std::string pack;
    std::string folder;
    std::string file;
    int rule;
};

// Every level each pack description lists. The editions share the packs,
// so every level is played under both rules.
std::vector<SampleLevel> sampleLevels()
{
    std::vector<SampleLevel> out;
    for (const SamplePack& pack : kPacks)
    {
        pugi::xml_document doc;
        if (!doc.load_file((cardtest::sampleResources() / pack.folder / "Description.xml").c_str()))
            continue;
        for (pugi::xml_node l = doc.document_element().child("pack").child("levels").first_child(); l;
             l = l.next_sibling())
            for (int rule : {gcDeck::kPairsRule, gcDeck::kChainRule})
                out.push_back({pack.name, pack.folder, l.attribute("file").as_string(), rule});
    }
    return out;
}

class SampleLevelTest : public BoardFixture,
                        public ::testing::WithParamInterface<std::tuple<SampleLevel, uint32_t>>
{
};

std::string levelName(const ::testing::TestParamInfo<std::tuple<SampleLevel, uint32_t>>& info)
{
    const SampleLevel& level = std::get<0>(info.param);
    std::string file = level.file;
    file = file.substr(0, file.find('.'));
    return level.pack + "_" + file + (level.rule == gcDeck::kChainRule ? "_chain" : "_pairs") + "_seed" +
           std::to_string(std::get<1>(info.param));
}

} // namespace

// Every sample level is won under either rule by careful greedy play with
// the add deck, for each of a dozen pinned deals. Not every deal of a
// layered level can be won (a card may lie on the last partners of its own
// rank); the game's jokers and reshuffles are there for those.
TEST_P(SampleLevelTest, IsWinnable)
{
    const SampleLevel& level = std::get<0>(GetParam());
    seed = std::get<1>(GetParam());
    start(level.rule, false);
    ASSERT_TRUE(loadLevel(loadLevelFile(level.folder, level.file)));
    EXPECT_TRUE(playToWin()) << "removed " << m_board->removedTargetCount() << " of "
                             << m_board->getTargetCount() << " targets";
    EXPECT_EQ(m_host->completed, 1);
    EXPECT_EQ(m_board->getThrowsSum(), m_board->getTargetCount());
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleLevelTest,
                         ::testing::Combine(::testing::ValuesIn(sampleLevels()), ::testing::Range(1u, 13u)),
                         levelName);

// The sample files hold what the pack descriptions and the deal rely on:
// "over" and "under" name each other, targets exist, and under the pairs
// rule the cards of a level (board and stock) pair up.
TEST(SampleLevelFiles, LayersAreListedBothWaysAndDealsPairUp)
{
    for (const SampleLevel& level : sampleLevels())
    {
        SCOPED_TRACE(level.pack + " " + level.file);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((cardtest::sampleResources() / level.folder / level.file).c_str()));
        const pugi::xml_node root = doc.document_element();
        std::map<int, std::pair<std::set<int>, std::set<int>>> links;
        int cards = 0;
        struct Place
        {
            int id, z;
            float x, y;
        };
        std::vector<Place> places;
        for (pugi::xml_node c = root.child("card"); c; c = c.next_sibling("card"))
        {
            ++cards;
            places.push_back({c.attribute("id").as_int(), c.attribute("zLayer").as_int(),
                              c.attribute("x").as_float(), c.attribute("y").as_float()});
            auto& entry = links[c.attribute("id").as_int()];
            for (pugi::xml_node u = c.child("under"); u; u = u.next_sibling("under"))
                entry.first.insert(u.text().as_int());
            for (pugi::xml_node o = c.child("over"); o; o = o.next_sibling("over"))
                entry.second.insert(o.text().as_int());
            EXPECT_TRUE(c.attribute("assignedValue")) << "card " << c.attribute("id").as_int();
        }
        for (const auto& [id, lists] : links)
        {
            for (int below : lists.first)
                EXPECT_TRUE(links[below].second.count(id)) << id << " lies on " << below;
            for (int above : lists.second)
                EXPECT_TRUE(links[above].first.count(id)) << above << " lies on " << id;
        }
        // Two cards that overlap lie on different layers and name each
        // other; on one layer a click could reach the wrong one.
        for (const Place& a : places)
            for (const Place& b : places)
            {
                if (a.id >= b.id || std::fabs(a.x - b.x) >= 84.0f || std::fabs(a.y - b.y) >= 116.0f)
                    continue;
                EXPECT_NE(a.z, b.z) << a.id << " and " << b.id;
                const Place& low = a.z < b.z ? a : b;
                const Place& high = a.z < b.z ? b : a;
                EXPECT_TRUE(links[low.id].second.count(high.id)) << high.id << " overlaps " << low.id;
            }
        EXPECT_GT(gcLevelHeader::countTargets(root), 0);
        EXPECT_EQ((cards + root.attribute("numberOfCardsInStockPile").as_int()) % 2, 0) << "pairs up";
    }
}

TEST(SampleLevelFiles, PackDescriptionsListTheirLevelsAndTheyExist)
{
    EXPECT_EQ(sampleLevels().size(), 2u * (5 + 15 + 5 + 8)) << "each pack has a length of its own";
    for (const SamplePack& sample : kPacks)
    {
        const std::string pack = sample.folder;
        SCOPED_TRACE(pack);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((cardtest::sampleResources() / pack / "Description.xml").c_str()));
        const pugi::xml_node root = doc.document_element();
        EXPECT_TRUE(root.child("resource_list"));
        const pugi::xml_node description = root.child("pack");
        EXPECT_FALSE(std::string(description.attribute("name").as_string()).empty());
        EXPECT_GT(description.attribute("score_2_win").as_int(), 0);
        int levels = 0;
        int targets = 0;
        for (pugi::xml_node l = description.child("levels").first_child(); l; l = l.next_sibling())
        {
            ++levels;
            pugi::xml_document level;
            ASSERT_TRUE(level.load_file(
                (cardtest::sampleResources() / pack / l.attribute("file").as_string()).c_str()))
                << l.attribute("file").as_string();
            targets += gcLevelHeader::countTargets(level.document_element());
        }
        EXPECT_GE(levels, 5);
        EXPECT_LE(description.attribute("score_2_win").as_int(), targets);
    }
}

// A bowling frame is marked a strike or a spare only when its balls make
// ten, so some sample level must hold exactly ten targets for the frame
// sheet's marks ever to be seen in play.
TEST(SampleLevelFiles, SomeLevelHoldsTenTargets)
{
    int tens = 0;
    for (const SampleLevel& level : sampleLevels())
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((cardtest::sampleResources() / level.folder / level.file).c_str()));
        if (gcLevelHeader::countTargets(doc.document_element()) == 10)
            ++tens;
    }
    EXPECT_GT(tens, 0);
}
