/*
 * Checks how the gameplay settings are read from XML: from a full text, from one with nearly
 * everything absent, and from the sample document on disk. The text or file is parsed into a pugi
 * document, gcGameplaySettings finds the root node, and readBoard and readGameprocess then fill
 * one settings object whose fields are compared. The document has to outlive the root, because a
 * pugi node is only a handle into it. The last case needs a child process, since requireXml ends
 * the process when its file is missing.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdio>

#include "engine/data/string_table.h"
#include "game/logic/gameplay_settings.h"
#include "game/logic/required_xml.h"
#include "platform/os/message_box.h"
#include "tests/cards/board_fixture.h"

namespace
{
// The caller supplies the document because the returned node points into it and would dangle if it
// were a local here. A parse error is recorded as a failure but does not stop the test.
pugi::xml_node rootOf(pugi::xml_document& doc, const char* text)
{
    EXPECT_TRUE(doc.load_string(text));
    return gcGameplaySettings::root(doc);
}
} // namespace

TEST(GameplaySettings, ReadsTheBoardAndGameprocessParts)
{
    pugi::xml_document doc;
    const pugi::xml_node root = rootOf(doc, R"(<!-- any root name --><tuning>
      <cards_board>
        <fly_pair time="0.4" turnover="0 1 0" delayminmax="0.1 0.2"/>
        <fly_all time="0.8" turnover="1 0 2" delayminmax="0.5"/>
      </cards_board>
      <gameprocess>
        <transform>10 20 0 0 0 0 0 0 0 1 1 1</transform>
        <multipler time_reduction="4.5" time_decrease="0.25" action_to_multipler="3"/>
        <score no_special="10" special_one="25" special_two="50"/>
        <bonuses>
          <bonus type="player_joker_amount" value="2" text="bonus_joker" probability="0.5"/>
          <bonus type="auto_pair" value="0" text="missing_key" probability="0.25"/>
        </bonuses>
        <shake_card shift="6" speed="60" damping="40"/>
      </gameprocess></tuning>)");
    EXPECT_STREQ(root.name(), "tuning");
    gcGameplaySettings s;
    s.readBoard(root);
    EXPECT_FLOAT_EQ(s.flyPair.time, 0.4f);
    EXPECT_EQ(s.flyPair.turnover, KES::KS_VECTOR3f(0, 1, 0));
    EXPECT_EQ(s.flyPair.delay, KES::KS_POINTf(0.1f, 0.2f));
    EXPECT_EQ(s.flyAll.turnover, KES::KS_VECTOR3f(1, 0, 2));
    // delayminmax holds just 0.5 here, and neither end takes it: the range stays at (0, 0) and
    // does not become (0.5, 0).
    EXPECT_EQ(s.flyAll.delay, KES::KS_POINTf(0, 0)) << "one number leaves the range as it was";
    // The transform lies under gameprocess, yet readBoard has already read it; its first two
    // numbers become x and y.
    EXPECT_FLOAT_EQ(s.offset.position.x, 10.0f);
    EXPECT_FLOAT_EQ(s.offset.position.y, 20.0f);

    // An empty table makes the lookup of missing_key fail, which is the case the bonus text below
    // needs.
    KCStringTable table;
    s.readGameprocess(root, &table);
    EXPECT_FLOAT_EQ(s.timeReduction, 4.5f);
    EXPECT_FLOAT_EQ(s.timeDecrease, 0.25f);
    EXPECT_EQ(s.actionToMultiplier, 3u);
    EXPECT_EQ(s.scoreNoSpecial, 10);
    EXPECT_EQ(s.scoreSpecialOne, 25);
    EXPECT_EQ(s.scoreSpecialTwo, 50);
    ASSERT_EQ(s.bonusTable.entries().size(), 2u);
    EXPECT_EQ(s.bonusTable.entries()[0].type, "player_joker_amount");
    EXPECT_FLOAT_EQ(s.bonusTable.entries()[1].probability, 0.25f);
    EXPECT_EQ(s.bonusValues.at("player_joker_amount"), 2);
    EXPECT_EQ(s.bonusTexts.at("auto_pair"), L"missing_key") << "an unknown key reads as itself";
    EXPECT_FLOAT_EQ(s.shake.shift, 6.0f);
    EXPECT_FLOAT_EQ(s.shake.speed, 60.0f);
    EXPECT_FLOAT_EQ(s.shake.damping, 40.0f);
}

TEST(GameplaySettings, MissingPartsKeepOrZeroTheirValues)
{
    pugi::xml_document doc;
    const pugi::xml_node root = rootOf(doc, "<tuning><gameprocess/></tuning>");
    gcGameplaySettings s;
    // Nonzero values set beforehand tell a field left alone, still 0.7 or 3, from one reset to 0.
    s.flyPair.time = 0.7f;
    s.shake.speed = 3.0f;
    s.scoreNoSpecial = 9;
    s.readBoard(root);
    s.readGameprocess(root, nullptr);
    EXPECT_FLOAT_EQ(s.flyPair.time, 0.7f) << "without cards_board the flights keep what they had";
    EXPECT_FLOAT_EQ(s.shake.speed, 3.0f) << "without shake_card the shake keeps what it had";
    EXPECT_EQ(s.scoreNoSpecial, 0) << "a missing score reads zeros";
    EXPECT_TRUE(s.bonusTable.entries().empty());

    gcGameplaySettings fresh;
    fresh.readBoard(root);
    EXPECT_FLOAT_EQ(fresh.flyAll.time, 0.0f);
    EXPECT_EQ(fresh.flyAll.turnover, KES::KS_VECTOR3f());
    EXPECT_FLOAT_EQ(fresh.shake.shift, 0.0f);
}

TEST(GameplaySettings, SampleDocumentHasEveryPart)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(cardtest::settingsPath().c_str()));
    const pugi::xml_node root = gcGameplaySettings::root(doc);
    for (const char* path :
         {"cards_board/fly_pair", "cards_board/fly_all", "gameprocess/transform", "gameprocess/multipler",
          "gameprocess/score", "gameprocess/bonuses", "gameprocess/shake_card", "cards_deck/property",
          "cards_deck/deck", "cards_deck/slot", "cards_deck/abyss", "cards_deck/GUI_Shuffle",
          "cards_deck/GUI_Finish", "cards_deck/WLABEL"})
        EXPECT_TRUE(root.first_element_by_path(path)) << path;
    gcGameplaySettings s;
    // The probabilities are read even though no string table is given.
    s.readGameprocess(root, nullptr);
    float total = 0.0f;
    for (const auto& entry : s.bonusTable.entries())
        total += entry.probability;
    // The tolerance is there because decimal fractions held in floats seldom add up to exactly 1.
    EXPECT_NEAR(total, 1.0f, 1e-4f);
    EXPECT_GT(s.shake.speed, 0.0f);
}

TEST(GameplaySettingsDeathTest, AMissingDocumentEndsTheGame)
{
    // In this style the child runs the test binary anew instead of going on from a bare fork, so
    // threads of the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The sink is set inside the statement and so only in the child. The child must exit with 255
    // and its stderr must contain the file name.
    EXPECT_EXIT(
        {
            // The box goes to stderr, not to a window that would wait for a click.
            plat::setMessageBoxSink([](const std::string& caption, const std::string& text)
                                    { fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str()); });
            requireXml("data/share/main/other no_such_settings.xml");
        },
        ::testing::ExitedWithCode(255), "no_such_settings.xml");
}
