/*
 * Checks how HUD rules read from XML act on widgets when a player or level property changes. The
 * fixture supplies the widgets, a lookup by id and a dictionary each for player and level. A test
 * loads its elements, sets a value and then reports the change by name, since setting a value
 * alone tells the rules nothing; the outcome is read back from the widget.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <pugixml.hpp>

#include "engine/data/plist.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/label.h"
#include "game/screens/hud_rules.h"

namespace
{

// A HUD's widgets: label 1, plain widgets 2 and 3; id 9 has none.
class HudRulesTest : public ::testing::Test
{
  protected:
    // Also called by hand inside a test, so it must be repeatable: new widgets replace the old
    // ones and m_widgets is pointed at them.
    void SetUp() override
    {
        m_label = std::make_unique<KES::KC_GUI_WLABEL>(1, "", "", L"start");
        m_widgets[1] = m_label.get();
        for (int id : {2, 3})
        {
            m_plain[id] = std::make_unique<KES::KC_GUI_OBJECT>(id);
            m_widgets[id] = m_plain[id].get();
        }
    }

    void load(const char* xml)
    {
        ASSERT_TRUE(m_doc.load_string(xml));
        m_rules.readElements(m_doc.first_child());
    }

    // Passes the changed dictionary and also both the player's and the level's, because one rule
    // can list names from the two together.
    void change(const std::string& name, KES::gPlist& dictionary)
    {
        m_rules.apply(
            name, &dictionary,
            [this](int id) -> KES::KC_GUI_OBJECT*
            {
                // Uses find because operator[] would insert an entry for an unknown id. Id 9 gives
                // null here, and the rules have to cope with that.
                auto it = m_widgets.find(id);
                return it == m_widgets.end() ? nullptr : it->second;
            },
            &m_player, &m_level);
    }

    KES::KC_GUI_OBJECT& widget(int id) { return *m_widgets[id]; }

    pugi::xml_document m_doc;
    gcHudRules m_rules;
    std::unique_ptr<KES::KC_GUI_WLABEL> m_label;
    std::map<int, std::unique_ptr<KES::KC_GUI_OBJECT>> m_plain;
    std::map<int, KES::KC_GUI_OBJECT*> m_widgets;
    KES::gPlist m_player;
    KES::gPlist m_level;
};

TEST_F(HudRulesTest, LinkShowsOnlyItsOwnProperty)
{
    load(R"(<elements><e id="1"><p key="link" value="score_earned"/></e></elements>)");
    m_level.setInt("score_earned", 60);
    change("score_earned", m_level);
    EXPECT_EQ(L"60", m_label->getText());

    m_level.setInt("actions", 3);
    change("actions", m_level);
    EXPECT_EQ(L"60", m_label->getText());

    m_level.setInt("score_earned", 85);
    change("score_earned", m_level);
    EXPECT_EQ(L"85", m_label->getText());
}

TEST_F(HudRulesTest, LinkOnAWidgetThatIsNoLabelIsIgnored)
{
    load(R"(<elements><e id="2"><p key="link" value="score_earned"/></e></elements>)");
    m_level.setInt("score_earned", 5);
    change("score_earned", m_level);
    EXPECT_TRUE(widget(2).isVisible());
}

TEST_F(HudRulesTest, EnableWaitsForEveryListedValue)
{
    load(R"(<elements><e id="2"><p key="enable" value="player_undo_amount|actions"/></e></elements>)");
    // Enabled beforehand, so the false below must come from the rule and not from the starting
    // state.
    widget(2).setEnabled(true);

    m_player.setInt("player_undo_amount", 1);
    change("player_undo_amount", m_player);
    EXPECT_FALSE(widget(2).isEnabled()) << "actions is still 0";

    m_level.setInt("actions", 2);
    change("actions", m_level);
    EXPECT_TRUE(widget(2).isEnabled());

    // An unlisted property leaves the state alone even when a listed value
    // went to 0 meanwhile.
    m_player.setInt("player_undo_amount", 0);
    change("player_money", m_player);
    EXPECT_TRUE(widget(2).isEnabled());
    change("player_undo_amount", m_player);
    EXPECT_FALSE(widget(2).isEnabled());
}

TEST_F(HudRulesTest, DisableShowAndHideByValue)
{
    struct Case
    {
        const char* key;
        int value;
        bool enabled;
        bool visible;
    } cases[] = {
        {"disable", 0, true, true}, {"disable", 4, false, true}, {"show", 0, true, false},
        {"show", 4, true, true},    {"hide", 0, true, true},     {"hide", 4, true, false},
    };
    for (const Case& c : cases)
    {
        // An earlier case can leave its widget disabled or hidden, so each case gets new widgets.
        // Rules and document are emptied to keep a single rule in force.
        SetUp();
        m_rules.clear();
        m_doc.reset();
        // The name "other" is never set, yet a 4 in the second name is enough to disable, show or
        // hide. This differs from enable, which needs both of its values.
        const std::string xml = std::string(R"(<elements><e id="3"><p key=")") + c.key +
                                R"(" value="other|player_joker_amount"/></e></elements>)";
        load(xml.c_str());
        m_player.setInt("player_joker_amount", c.value);
        change("player_joker_amount", m_player);
        EXPECT_EQ(c.enabled, widget(3).isEnabled()) << c.key << " " << c.value;
        EXPECT_EQ(c.visible, widget(3).isVisible()) << c.key << " " << c.value;
    }
}

TEST_F(HudRulesTest, HideRunsAfterShow)
{
    load(
        R"(<elements><e id="3"><p key="show" value="actions"/><p key="hide" value="actions"/></e></elements>)");
    // At 0 show hides the widget and hide then makes it visible; at 2 show makes it visible and
    // hide then hides it. The opposite order would reverse both results.
    m_level.setInt("actions", 0);
    change("actions", m_level);
    EXPECT_TRUE(widget(3).isVisible());
    m_level.setInt("actions", 2);
    change("actions", m_level);
    EXPECT_FALSE(widget(3).isVisible());
}

TEST_F(HudRulesTest, MissingWidgetsAreSkippedAndActionsKeepElementOrder)
{
    // Element 9 has no widget and comes first, so element 3 shows that the pass goes on after it.
    // Id 2 appears twice to check that its actions are joined in order.
    load(R"(<elements>
      <e id="9"><p key="show" value="actions"/><p key="action" value="level_undo"/></e>
      <e id="2"><p key="action" value="level_use_joker"/></e>
      <e id="3"><p key="show" value="actions"/></e>
      <e id="2"><p key="action" value="level_pause"/></e>
    </elements>)");
    m_level.setInt("actions", 0);
    change("actions", m_level);
    EXPECT_FALSE(widget(3).isVisible());

    const std::vector<std::string> twoActions = {"level_use_joker", "level_pause"};
    EXPECT_EQ(twoActions, m_rules.actionsFor(2));
    EXPECT_EQ(std::vector<std::string>{"level_undo"}, m_rules.actionsFor(9));
    EXPECT_TRUE(m_rules.actionsFor(3).empty());
}

TEST(HudRuleNames, SplitDropsEmptyPieces)
{
    // The double bar and the one at the end leave two empty pieces, so five pieces shrink to
    // three.
    const std::vector<std::string> names = {"a", "bc", "d"};
    EXPECT_EQ(names, gcHudRules::splitNames("a|bc||d|"));
    EXPECT_TRUE(gcHudRules::splitNames("").empty());
}

} // namespace
