#include "tests/flow/flow_fixture.h"

#include <fstream>
#include <sstream>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/line_box.h"
#include "engine/gui/list_box.h"
#include "engine/gui/panel.h"
#include "engine/gui/window_confirm.h"
#include "engine/gui/window_editbox.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "game/screens/players_window.h"
#include "game/screens/shop_window.h"
#include "game/screens/title_window.h"

namespace
{

// The title's name entry and the players screen, played through the real
// window manager with scripted keys, text and clicks.
class PlayersFlow : public FlowRun
{
  protected:
    KCPlayerList* players() { return gGameContext::getPlayerList(); }
    SG_WINDOW_PLAYERS* screen() { return dynamic_cast<SG_WINDOW_PLAYERS*>(windows()->find("player_list")); }
    KCWindow_Editbox* entry()
    {
        return dynamic_cast<KCWindow_Editbox*>(windows()->find("player_enter_name"));
    }
    SG_WINDOW_TITLE_TOP* banner() { return dynamic_cast<SG_WINDOW_TITLE_TOP*>(windows()->find("title_top")); }

    // Text as an input method sends it: characters without keys of their own.
    void typeText(const std::wstring& text)
    {
        for (wchar_t ch : text)
        {
            plat::Event down;
            down.type = plat::EventType::KeyDown;
            down.key = plat::kTextOnlyKey;
            down.text.assign(1, ch);
            plat::injectEvent(down);
            inject(plat::EventType::KeyUp, plat::kTextOnlyKey);
            frames(1);
        }
        // Every queued character has reached the entry before anyone looks.
        frames(5);
    }

    // Waits for the name entry, types the name and presses OK.
    void enterName(const std::wstring& name)
    {
        ASSERT_TRUE(shownAndIdle("player_enter_name"));
        typeText(name);
        // A release inside the window judges the name; then OK takes it.
        clickWidget("player_enter_name", 10);
        clickWidget("player_enter_name", KCWindow_Editbox::kOkId);
        ASSERT_TRUE(hidden("player_enter_name"));
    }

    void clickRow(int row)
    {
        KES::KC_GUI_LISTBOX* list = screen()->getList();
        const KES::KS_POINT p = centre(list);
        clickAt(p.x, p.y - int(list->getPanel()->getHeight()) / 2 + list->getRowHeight() * row +
                         list->getRowHeight() / 2);
    }

    std::vector<std::wstring> rows()
    {
        std::vector<std::wstring> out;
        KES::KC_GUI_LISTBOX* list = screen()->getList();
        for (size_t i = 0; i < list->getRowCount(); ++i)
            out.push_back(list->getRowText(int(i)));
        return out;
    }

    // The names the profiles file holds, as a fresh list reads them.
    std::vector<std::wstring> savedNames()
    {
        KCPlayerList saved;
        EXPECT_TRUE(saved.load(gGameContext::getSaveFolder()));
        return saved.getNames();
    }
};

} // namespace

TEST_F(PlayersFlow, WithoutAProfileTheTitleAsksForANameAndGreetsIt)
{
    load();
    // A busy window eats presses: the banner must have finished showing.
    ASSERT_TRUE(shownAndIdle("title_top"));
    // As a first run of an edition without a default player.
    ASSERT_TRUE(players()->removeByName(L"player"));
    ASSERT_EQ(gGameContext::getCurrentPlayer(), nullptr);

    clickWidget("title", SG_WINDOW_TITLE::kPlay);
    ASSERT_TRUE(shownAndIdle("player_enter_name"));
    EXPECT_TRUE(isShown("title"));
    // Cancel from Play keeps the menu where it is.
    clickWidget("player_enter_name", KCWindow_Editbox::kCancelId);
    ASSERT_TRUE(hidden("player_enter_name"));
    EXPECT_TRUE(isShown("title"));
    EXPECT_EQ(players()->getCount(), 0u);

    clickWidget("title", SG_WINDOW_TITLE::kPlay);
    enterName(L"Анна Ж");
    ASSERT_NE(gGameContext::getCurrentPlayer(), nullptr);
    // The blank is refused while typing.
    EXPECT_EQ(gGameContext::getCurrentPlayer()->getName(), L"АннаЖ");
    EXPECT_TRUE(shownAndIdle("mode_select"));
    EXPECT_TRUE(hidden("title"));
    EXPECT_EQ(banner()->getPlayerName(), L"АннаЖ");
    EXPECT_EQ(savedNames(), std::vector<std::wstring>{L"АннаЖ"});
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(PlayersFlow, OptionsWithoutAProfileCancelledBringsTheMenuBack)
{
    load();
    // A busy window eats presses: the banner must have finished showing.
    ASSERT_TRUE(shownAndIdle("title_top"));
    ASSERT_TRUE(players()->removeByName(L"player"));
    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("player_enter_name"));
    EXPECT_TRUE(hidden("title"));
    clickWidget("player_enter_name", KCWindow_Editbox::kCancelId);
    EXPECT_TRUE(hidden("player_enter_name"));
    EXPECT_TRUE(shownAndIdle("title"));
    EXPECT_FALSE(isShown("options"));
}

TEST_F(PlayersFlow, ShopWithoutAProfileOpensOnceNamedAndLeadsBack)
{
    load();
    ASSERT_TRUE(shownAndIdle("title_top"));
    ASSERT_TRUE(players()->removeByName(L"player"));
    clickWidget("title", SG_WINDOW_TITLE::kShop);
    enterName(L"Bea");
    ASSERT_NE(gGameContext::getCurrentPlayer(), nullptr);
    ASSERT_TRUE(shownAndIdle("shop"));
    auto* shop = dynamic_cast<SG_WINDOW_SHOP*>(windows()->find("shop"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getReturnEntryCount(), 1u) << "the way back to the menu";
    clickWidget("shop", SG_WINDOW_SHOP::kClose);
    EXPECT_TRUE(hidden("shop"));
    EXPECT_TRUE(shownAndIdle("title"));
    EXPECT_EQ(banner()->getPlayerName(), L"Bea");
}

TEST_F(PlayersFlow, CreateSelectAndDeleteProfiles)
{
    load();
    // A busy window eats presses: the banner must have finished showing.
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", SG_WINDOW_TITLE::kPlayers);
    ASSERT_TRUE(shownAndIdle("player_list"));
    ASSERT_NE(screen()->getList(), nullptr);
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"player"});
    EXPECT_EQ(*screen()->getList()->getSelectedText(), L"player");

    clickWidget("player_list", SG_WINDOW_PLAYERS::kNew);
    ASSERT_TRUE(shownAndIdle("player_enter_name"));
    // The taken name shows the entry's warning and is not offered.
    typeText(L"player");
    clickWidget("player_enter_name", 10);
    KES::KC_GUI_OBJECT* warning = entry()->getGuiRoot()->findById(SG_WINDOW_PLAYERS::kNameErrorWidget);
    EXPECT_TRUE(until([&] { return warning->isVisible(); }));
    EXPECT_EQ(entry()->getOkButton()->getState(), KES::KC_GUI_BUTTON5::kDisabled);
    for (int i = 0; i < 6; ++i)
        key(8);
    frames(1);
    enterName(L"Борис");
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"player", L"Борис"}));
    EXPECT_EQ(*screen()->getList()->getSelectedText(), L"Борис");
    EXPECT_EQ(gGameContext::getCurrentPlayer()->getName(), L"player") << "a new profile is not made current";
    EXPECT_EQ(savedNames(), (std::vector<std::wstring>{L"player", L"Борис"}));

    // Delete the first after the question.
    clickRow(0);
    EXPECT_TRUE(until([&] { return screen()->getList()->getSelected() == 0; }));
    clickWidget("player_list", SG_WINDOW_PLAYERS::kDelete);
    ASSERT_TRUE(shownAndIdle("player_confirm_delete"));
    auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(
        windows()->find("player_confirm_delete")->getGuiRoot()->findById(KCWindow_Confirm::kTextLabelId));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), L"Delete the player player?");
    clickWidget("player_confirm_delete", KCWindow_Confirm::kNoId);
    ASSERT_TRUE(hidden("player_confirm_delete"));
    EXPECT_EQ(rows().size(), 2u);
    clickWidget("player_list", SG_WINDOW_PLAYERS::kDelete);
    clickWidget("player_confirm_delete", KCWindow_Confirm::kYesId);
    ASSERT_TRUE(hidden("player_confirm_delete"));
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"Борис"});
    EXPECT_EQ(gGameContext::getCurrentPlayer(), nullptr);
    EXPECT_EQ(*screen()->getList()->getSelectedText(), L"Борис");

    // OK makes the selected profile current and brings the menu back.
    clickWidget("player_list", SG_WINDOW_PLAYERS::kOk);
    ASSERT_TRUE(hidden("player_list"));
    ASSERT_TRUE(shownAndIdle("title"));
    ASSERT_NE(gGameContext::getCurrentPlayer(), nullptr);
    EXPECT_EQ(gGameContext::getCurrentPlayer()->getName(), L"Борис");
    EXPECT_EQ(banner()->getPlayerName(), L"Борис");
    EXPECT_EQ(savedNames(), std::vector<std::wstring>{L"Борис"});
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(PlayersFlow, NameLengthFullListAndEmptyList)
{
    load();
    // A busy window eats presses: the banner must have finished showing.
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", SG_WINDOW_TITLE::kPlayers);
    ASSERT_TRUE(shownAndIdle("player_list"));
    const int titleLimit = entry()->getMaxLength();

    clickWidget("player_list", SG_WINDOW_PLAYERS::kNew);
    ASSERT_TRUE(shownAndIdle("player_enter_name"));
    EXPECT_EQ(entry()->getMaxLength(), SG_WINDOW_PLAYERS::kNameLength);
    typeText(L"abcdefghijklmnop");
    EXPECT_EQ(entry()->getText(), L"abcdefghijklmno");
    clickWidget("player_enter_name", KCWindow_Editbox::kCancelId);
    ASSERT_TRUE(hidden("player_enter_name"));
    // The shared entry gets its earlier limit back.
    EXPECT_EQ(entry()->getMaxLength(), titleLimit);
    EXPECT_EQ(rows().size(), 1u);

    // As many profiles as rows: New is disabled.
    for (int i = 1; i < int(screen()->getList()->getMaxRows()); ++i)
        ASSERT_NE(game()->createPlayer(L"p" + std::to_wstring(i)), nullptr);
    clickWidget("player_list", SG_WINDOW_PLAYERS::kOk);
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", SG_WINDOW_TITLE::kPlayers);
    ASSERT_TRUE(shownAndIdle("player_list"));
    EXPECT_EQ(screen()->getNewButton()->getState(), KES::KC_GUI_BUTTON5::kDisabled);
    EXPECT_EQ(screen()->getDeleteButton()->getState(), KES::KC_GUI_BUTTON5::kNormal);

    // Deleting every profile leaves no selection, Delete disabled and no
    // current player; OK then selects nobody.
    while (!rows().empty())
    {
        clickWidget("player_list", SG_WINDOW_PLAYERS::kDelete);
        clickWidget("player_confirm_delete", KCWindow_Confirm::kYesId);
        ASSERT_TRUE(hidden("player_confirm_delete"));
    }
    EXPECT_EQ(screen()->getList()->getSelectedText(), nullptr);
    EXPECT_EQ(screen()->getDeleteButton()->getState(), KES::KC_GUI_BUTTON5::kDisabled);
    EXPECT_EQ(screen()->getNewButton()->getState(), KES::KC_GUI_BUTTON5::kNormal);
    clickWidget("player_list", SG_WINDOW_PLAYERS::kOk);
    ASSERT_TRUE(shownAndIdle("title"));
    EXPECT_EQ(gGameContext::getCurrentPlayer(), nullptr);
    EXPECT_TRUE(savedNames().empty());
}
