/*
 * Checks how window documents become window objects and how a few of those windows prepare their
 * texts. A document's type and name decide whether the factory makes a window, while some screens
 * are made by name from a registry. Further tests cover tutorial entries that name widgets, a
 * stack of return callbacks, score sheet separators and formatting into a bounded buffer. The last
 * ones load windows with labels and settings, then read back the text and sound chosen for a
 * throw, or the filled-in question. Windows are made on the heap and each test deletes its own.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "engine/gui/window_simple.h"
#include "game/screens/confirm_ex_window.h"
#include "game/screens/finish_panel.h"
#include "game/screens/format_into_buffer.h"
#include "game/screens/help_credits_windows.h"
#include "game/screens/level_score_window.h"
#include "game/screens/levels_window.h"
#include "game/screens/mode_select_window.h"
#include "game/screens/offerwall_window.h"
#include "game/screens/packs_window.h"
#include "game/screens/pause_window.h"
#include "game/screens/screen_factory.h"
#include "game/screens/shop_window.h"
#include "game/screens/title_window.h"
#include "game/screens/trophy_get_window.h"
#include "game/screens/trophy_window.h"

namespace
{

// The caller supplies the document, so it outlives the call, and must delete the window. A
// document refused by the factory gives null.
KCWindow* build(const std::string& root, pugi::xml_document& doc)
{
    EXPECT_TRUE(doc.load_string(root.c_str()));
    return createGameWindow(doc);
}

template <class T> bool makes(const std::string& type)
{
    pugi::xml_document doc;
    KCWindow* window = build("<window _type='" + type + "' _name='w'/>", doc);
    // The cast also accepts derived classes, so a true result means T or a class built on it. It
    // is taken before the delete, and deleting null is harmless.
    const bool ok = dynamic_cast<T*>(window) != nullptr;
    delete window;
    return ok;
}

TEST(ScreenFactory, TypeNamesPickTheirClassesExactly)
{
    EXPECT_TRUE(makes<SG_WINDOW_TITLE_TOP>("SG_WINDOW_TITLE_TOP"));
    // The longer name must not be taken for the shorter one it starts with; this also shows that
    // the top window is not derived from SG_WINDOW_TITLE.
    EXPECT_FALSE(makes<SG_WINDOW_TITLE>("SG_WINDOW_TITLE_TOP"));
    EXPECT_TRUE(makes<SG_WINDOW_TITLE>("SG_WINDOW_TITLE"));
    EXPECT_TRUE(makes<SG_WINDOW_LEVEL>("SG_WINDOW_LEVEL"));
    EXPECT_TRUE(makes<KCWindow_Simple>("G_WINDOW_SIMPLE"));
    EXPECT_TRUE(makes<SG_WINDOW_CONFIRM_EX>("SG_WINDOW_CONFIRM_EX"));
    EXPECT_TRUE(makes<SG_WINDOW_GAME_MODE>("SG_WINDOW_GAME_MODE"));
    EXPECT_TRUE(makes<SG_WINDOW_PAUSE>("SG_WINDOW_PAUSE"));
    EXPECT_TRUE(makes<SG_FINISH_PANEL>("SG_FINISH_PANEL"));
    EXPECT_TRUE(makes<SG_WINDOW_LEVEL_SCORE>("SG_WINDOW_LEVEL_SCORE"));
    EXPECT_TRUE(makes<SG_WINDOW_HELP>("SG_WINDOW_HELP"));
    EXPECT_TRUE(makes<SG_WINDOW_CREDITS>("SG_WINDOW_CREDITS"));
    // This window is made here under its class name; the registry knows it as
    // SG_WINDOW_TROPHY_GET.
    EXPECT_TRUE(makes<gcWindow_TrophyGet>("gcWindow_TrophyGet"));
    EXPECT_TRUE(makes<SG_WINDOW_SHOP>("SG_WINDOW_SHOP"));
}

TEST(ScreenFactory, IncompleteOrUnknownDocumentsMakeNothing)
{
    // In order: no name, no type, a type in the wrong case, an unknown type, and three types the
    // registry makes instead.
    const char* const docs[] = {
        "<window _type='SG_WINDOW_TITLE'/>",
        "<window _name='title'/>",
        "<window _type='sg_window_title' _name='title'/>",
        "<window _type='SG_WINDOW_UNKNOWN' _name='x'/>",
        // The pack screen lives in the registry, not in this factory.
        "<window _type='SG_WINDOW_PACK' _name='packs'/>",
        "<window _type='SG_WINDOW_TROPHY' _name='trophy'/>",
        "<window _type='GG_WINDOW_OFFERWALL' _name='offerwall'/>",
    };
    for (const char* text : docs)
    {
        pugi::xml_document doc;
        EXPECT_EQ(build(text, doc), nullptr) << text;
    }
    // An empty name still counts as present.
    pugi::xml_document doc;
    // What counts is that the attribute exists, not that it has text.
    KCWindow* window = build("<window _type='G_WINDOW_SIMPLE' _name=''/>", doc);
    EXPECT_NE(window, nullptr);
    delete window;
}

TEST(ScreenFactory, TheRegistryScreensAreRegistered)
{
    // A registered window is made from its name alone, with no document. The cast passes null
    // through, so an unregistered name shows up as a failed check, not a crash.
    KCWindow* window = createRegisteredWindow("SG_WINDOW_PACK");
    EXPECT_NE(dynamic_cast<gcWindow_Pack*>(window), nullptr);
    delete window;
    window = createRegisteredWindow("SG_WINDOW_TROPHY");
    EXPECT_NE(dynamic_cast<gcWindow_Trophy*>(window), nullptr);
    delete window;
    window = createRegisteredWindow("SG_WINDOW_TROPHY_GET");
    EXPECT_NE(dynamic_cast<gcWindow_TrophyGet*>(window), nullptr);
    delete window;
    window = createRegisteredWindow("GG_WINDOW_OFFERWALL");
    EXPECT_NE(dynamic_cast<gcWindow_Offerwall*>(window), nullptr);
    delete window;
}

TEST(ScreenFactory, LoadsTheWindowFromTheRoot)
{
    pugi::xml_document doc;
    // The finish panel stands for any window here: name, layer and settings are read from the root
    // element while the window is made.
    KCWindow* window = build("<window _type='SG_FINISH_PANEL' _name='gameplay_finish' layer='45'>"
                             "<settings><i key='word_other' value='a'/><i key='word_other' value='b'/>"
                             "<i key='word_strike' value='s'/></settings></window>",
                             doc);
    auto* panel = dynamic_cast<SG_FINISH_PANEL*>(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getName(), "gameplay_finish");
    EXPECT_EQ(panel->getLayer(), 45u);
    // A repeated key keeps its first value.
    EXPECT_EQ(panel->getSettings().at("word_other"), "a");
    EXPECT_EQ(panel->getSettings().at("word_strike"), "s");
    delete window;
}

TEST(TutorialReferences, EntriesNameWidgetsOfWindowsByPrefix)
{
    struct Case
    {
        // An entry refers to a window when it starts with the window's name and goes on after it.
        // One character is passed over as a separator, and the rest is read as a number:
        // "mode_select.3" gives 3, while "pack_lock" and "x" have no digits and give 0. The bare
        // name and an empty window name do not match.
        const char* entry;
        const char* window;
        bool refers;
        int id;
    } cases[] = {
        {"mode_select.3", "mode_select", true, 3},
        {"mode_select 12", "mode_select", true, 12},
        {"mode_select_pack_lock", "mode_select", true, 0},
        {"mode_select", "mode_select", false, 0},
        {"mode", "mode_select", false, 0},
        {"packs.2", "mode_select", false, 0},
        {"packs.x", "packs", true, 0},
        {"packs.2", "", false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at -1, so an expected id of 0 proves that the call wrote it.
        int id = -1;
        EXPECT_EQ(tutorialWidgetId(c.entry, c.window, id), c.refers) << c.entry << " / " << c.window;
        if (c.refers)
        {
            EXPECT_EQ(id, c.id) << c.entry;
        }
    }
}

// The callback gets nothing but a pointer, so the results are kept at file level. The test hides
// small numbers in those pointers, and record turns them back without following them.
std::vector<intptr_t> g_returns;
void record(void* data)
{
    g_returns.push_back(reinterpret_cast<intptr_t>(data));
}

TEST(ReturnEntries, PopRunsTheLastAndSkipsNullFunctions)
{
    g_returns.clear();
    gReturnEntryStack stack;
    // Popping an empty stack must do nothing, since there is no entry to run.
    stack.popAndRun();
    EXPECT_TRUE(g_returns.empty());
    stack.push({reinterpret_cast<void*>(1), &record});
    stack.push({reinterpret_cast<void*>(2), nullptr});
    stack.push({reinterpret_cast<void*>(3), &record});
    // This pop runs entry 3. The next removes entry 2 without a call, because its function is
    // null, which leaves one entry. The third runs entry 1 and the fourth finds the stack empty,
    // so the record is 3, 1.
    stack.popAndRun();
    stack.popAndRun();
    EXPECT_EQ(stack.size(), 1u);
    stack.popAndRun();
    stack.popAndRun();
    EXPECT_EQ(g_returns, (std::vector<intptr_t>{3, 1}));
    EXPECT_EQ(stack.size(), 0u);
}

TEST(ScoreSheet, SeparatorsBetweenSingleBallsBecomeBlanks)
{
    struct Case
    {
        // In "7//" the first slash separates two balls and becomes a blank, while the second is a
        // mark and stays. The slash of "9/" is a mark as well. "10/5" is left whole, because 10 is
        // not a single ball's character.
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"X/7/2", L"X 7 2"}, {L"7//", L"7 /"}, {L"9/", L"9/"}, {L"", L""}, {L"10/5", L"10/5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gLevel_Score_Item::blankSeparators(c.in), c.out) << c.in;
}

TEST(ScreenTexts, FormattingIsCutToItsBuffer)
{
    EXPECT_EQ(formatIntoBuffer(256, std::wstring(L"Level %d"), 7), L"Level 7");
    EXPECT_EQ(formatIntoBuffer(256, std::wstring(L"no directive"), 7), L"no directive");
    // The size counts the terminating zero, so 6 leaves room for five characters and " left" is
    // lost. A size of 0 leaves room for nothing and gives an empty text.
    EXPECT_EQ(formatIntoBuffer(6, std::wstring(L"%d left"), 12345), L"12345");
    EXPECT_EQ(formatIntoBuffer(0, std::wstring(L"%d"), 1), L"");
    // A std::wstring can be handed over directly for %s.
    EXPECT_EQ(formatIntoBuffer(256, std::wstring(L"Best: %s"), std::wstring(L"9/10")), L"Best: 9/10");
}

// Labels from the window file; without a string table a settings value
// shows as it stands.
const char* kPopup = "<window _type='SG_WINDOW_LEVEL_SCORE' _name='gameplay_score'><GUI>"
                     "<WLABEL ID='1' FONT='f.xml' FONT_TEXTURE='f.png' TEXT=''/></GUI><settings>"
                     "<i key='word_strike' value='STRIKE'/><i key='word_spare' value='SPARE'/>"
                     "<i key='word_other' value='%i left'/><i key='sound_strike' value='s1'/>"
                     "<i key='sound_other' value='s3'/><i key='sound_bonus' value='sb'/></settings></window>";

TEST(ThrowWords, PopupAndPanelAgreeOnOneDirective)
{
    pugi::xml_document doc;
    auto* popup = dynamic_cast<SG_WINDOW_LEVEL_SCORE*>(build(kPopup, doc));
    ASSERT_NE(popup, nullptr);
    struct Case
    {
        // Kind 0 is a strike, 1 a spare and 2 the counted text. Kind 1 has no sound in the
        // settings above, so its sound is empty. Kind 7 matches no word, yet it still gets the
        // sound of the other throws.
        int kind, count;
        const wchar_t* text;
        const char* sound;
    } cases[] = {
        {0, 3, L"STRIKE", "s1"},
        {1, 3, L"SPARE", ""},
        {2, 4, L"4 left", "s3"},
        {7, 4, L"", "s3"},
    };
    for (const Case& c : cases)
    {
        popup->setThrowResult(c.kind, c.count);
        // Looked up again in each round, after the text was set, so the check reads what the
        // window now shows.
        auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(popup->getGuiRoot()->findById(1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.text) << c.kind;
        EXPECT_EQ(popup->getSound(), c.sound) << c.kind;
    }
    // A bonus replaces the sound left by the last throw.
    popup->setBonusText(L"+50");
    EXPECT_EQ(popup->getSound(), "sb");
    delete popup;

    pugi::xml_document panelDoc;
    std::string panelXml = kPopup;
    // The lengths 21 and 6 are those of the texts being replaced. The panel gets the same settings
    // as the popup, but its word label has id 4.
    panelXml.replace(panelXml.find("SG_WINDOW_LEVEL_SCORE"), 21, "SG_FINISH_PANEL");
    panelXml.replace(panelXml.find("ID='1'"), 6, "ID='4'");
    auto* panel = dynamic_cast<SG_FINISH_PANEL*>(build(panelXml, panelDoc));
    ASSERT_NE(panel, nullptr);
    auto* word = dynamic_cast<KES::KC_GUI_WLABEL*>(panel->getGuiRoot()->findById(4));
    ASSERT_NE(word, nullptr);
    panel->setThrowResult(2, 4);
    EXPECT_EQ(word->getText(), L"4 left");
    panel->setThrowResult(0, 4);
    EXPECT_EQ(word->getText(), L"STRIKE");
    // An unknown kind must clear the label, which still shows STRIKE from the call before.
    panel->setThrowResult(3, 4);
    EXPECT_EQ(word->getText(), L"");
    delete panel;
}

TEST(ConfirmText, TheTemplateIsTakenOnce)
{
    pugi::xml_document doc;
    auto* confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX*>(
        build("<window _type='SG_WINDOW_CONFIRM_EX' _name='c'><GUI><WLABEL ID='2' FONT='f' FONT_TEXTURE='t' "
              "TEXT='Delete %s?'/></GUI></window>",
              doc));
    ASSERT_NE(confirm, nullptr);
    confirm->setText(L"Ann");
    // The second call must start from the kept template. Formatting the label's own text would
    // fail, because "Delete Ann?" has no %s left and Bob would never appear.
    confirm->setText(L"Bob");
    EXPECT_EQ(confirm->getTextLabel()->getText(), L"Delete Bob?");
    EXPECT_EQ(confirm->getTemplate(), L"Delete %s?");
    delete confirm;
}

} // namespace
