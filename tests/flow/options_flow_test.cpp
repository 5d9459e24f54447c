/*
 * Plays the options window through real mouse events: opened from the title, opened above the
 * pause menu, and opened on a small desktop. A Settings snapshot is taken before the controls are
 * moved and compared afterwards, so Cancel must bring back the first snapshot while OK must keep
 * the new values and write them to the profiles file. The fixture's helpers find widgets by id in
 * the live window and read results from the current profile, the game and the sound library. They
 * need load() to have run, and a window has to be shown and idle before it is clicked.
 */
#include "tests/flow/board_flow.h"

#include <pugixml.hpp>

#include "engine/core/app_window.h"
#include "engine/gui/button.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/page_number.h"
#include "engine/gui/simple_slider.h"
#include "engine/sound/sound_library.h"
#include "game/logic/card.h"
#include "game/logic/card_sheet.h"
#include "game/logic/pack_list.h"
#include "game/logic/player_list.h"
#include "game/screens/levels_window.h"
#include "game/screens/options_window.h"
#include "game/screens/packs_window.h"
#include "game/screens/pause_window.h"
#include "game/screens/title_window.h"

namespace
{

// Every setting the options window changes, as the game holds it.
struct Settings
{
    float sound = 0.0f;
    float music = 0.0f;
    bool cursor = false;
    bool fullscreen = false;
    int faces = 0;
    int back = 0;

    // Copies the values out, so a snapshot stays as it was while the profile changes. Full screen
    // comes from the game context, the rest from the profile.
    static Settings of(const gPlayer_Solitaire& profile)
    {
        // The values are matched to the fields by position. Swapping two of the same type would
        // still compile, and checks that read a single field, such as start.back, would then look
        // at the wrong setting.
        return {profile.getSoundVolume(),
                profile.getMusicVolume(),
                profile.m_gameCursor,
                gGameContext::isFullscreen(),
                profile.getProperty("player_faces_id"),
                profile.getProperty("player_back_id")};
    }
};

// Uses EXPECT throughout, so one run reports every setting that differs, each labelled with the
// moment given in when.
void expectSame(const Settings& a, const Settings& b, const char* when)
{
    EXPECT_FLOAT_EQ(a.sound, b.sound) << when;
    EXPECT_FLOAT_EQ(a.music, b.music) << when;
    EXPECT_EQ(a.cursor, b.cursor) << when;
    EXPECT_EQ(a.fullscreen, b.fullscreen) << when;
    EXPECT_EQ(a.faces, b.faces) << when;
    EXPECT_EQ(a.back, b.back) << when;
}

class OptionsFlow : public BoardFlow
{
  protected:
    SG_WINDOW_OPTIONS* options() { return dynamic_cast<SG_WINDOW_OPTIONS*>(windows()->find("options")); }
    // Dereferences without a check: a profile must be current before this is called.
    gPlayer_Solitaire& profile() { return *gGameContext::getCurrentPlayer(); }

    // Gives null when the widget is of another type than T. The options window itself must exist,
    // as its result is used unchecked.
    template <class T> T* widget(int id) { return dynamic_cast<T*>(options()->getGuiRoot()->findById(id)); }

    // Press on the slider's thumb, move in steps to x, release there.
    void dragSlider(int id, int toX)
    {
        auto* slider = widget<KES::KC_GUI_SIMPLE_SLIDER>(id);
        // A failed ASSERT returns from this helper only, and the calling code runs on.
        ASSERT_NE(slider, nullptr);
        KES::KS_TRANSFORM3 thumb;
        slider->getThumbTransform().composeWithParents(thumb);
        int x = int(std::lround(thumb.position.x));
        const int y = int(std::lround(thumb.position.y));
        inject(plat::EventType::MouseMove, 0, x, y);
        frames(2);
        inject(plat::EventType::ButtonDown, 1, x, y);
        frames(1);
        // When the thumb already stands at toX the loop below is skipped, which leaves a press and
        // release on the spot.
        const int step = toX > x ? 10 : -10;
        while ((step > 0 && x < toX) || (step < 0 && x > toX))
        {
            // The last step is shortened to land exactly on toX, so the loop cannot overshoot and
            // run on. From 100 to 125 the pointer goes 110, 120, 125.
            x = std::abs(toX - x) < 10 ? toX : x + step;
            inject(plat::EventType::MouseMove, 0, x, y);
            frames(1);
        }
        inject(plat::EventType::ButtonUp, 1, x, y);
        // The callers read the volume straight after this, so the release has to be processed
        // first.
        EXPECT_TRUE(until([&] { return !slider->isDragging(); }, 120));
    }

    void clickOptionsWidget(int id) { clickWidget("options", id); }

    // The index counts through the items of all pages, not within the shown one, and at() throws
    // when it is out of range. The item's page must be showing, because the click goes to where
    // its box stands.
    void clickChoice(gOptionsPages& pages, int index)
    {
        auto* item = dynamic_cast<gOptionsPagesItem*>(pages.getItems().at(size_t(index)));
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->getCheckBox(), nullptr);
        const KES::KS_POINT p = centre(item->getCheckBox());
        clickAt(p.x, p.y);
    }

    // The card backs' page indicator turns to the next page.
    void nextBackPage()
    {
        auto* pages = widget<KCGUI_PageNumber>(30);
        ASSERT_NE(pages, nullptr);
        // Read before the click: on a busy machine the turn can be over by
        // the time the click's frames have run.
        const int page = options()->getCardBacks().getCurrentPage();
        const KES::KS_POINT p = centre(pages->getNextButton());
        clickAt(p.x, p.y);
        // Expects exactly one page further, so this must not be called on the last page.
        EXPECT_TRUE(until([&] { return options()->getCardBacks().getCurrentPage() == page + 1; }, 120));
    }

    // The sound library's group volumes follow the profile.
    void expectHeard(const char* when)
    {
        KCSoundLibrary* library = gGameContext::getSoundLibrary();
        ASSERT_NE(library, nullptr);
        // Compares against the profile's present values rather than fixed numbers, so the same
        // check serves after a change and after Cancel. Both groups must exist.
        EXPECT_FLOAT_EQ(library->findGroup("sounds")->volume, profile().getSoundVolume()) << when;
        EXPECT_FLOAT_EQ(library->findGroup("music")->volume, profile().getMusicVolume()) << when;
    }

    // Moves every setting away from where it is, by the window's controls.
    void changeEverything()
    {
        // Only the two check boxes are judged against this snapshot, since they toggle. The
        // volumes, faces and back go to fixed values (1, 0, 1 and 7), so the profile must start
        // with others for each to be a real change.
        const Settings before = Settings::of(profile());
        // Despite its name this is the centre of the music slider. One x serves both drags,
        // because 300 either way only has to pass the end of the track, where the value stops at 1
        // or 0.
        const float left = float(centre(widget<KES::KC_GUI_OBJECT>(SG_WINDOW_OPTIONS::kMusicVolume)).x);
        dragSlider(SG_WINDOW_OPTIONS::kMusicVolume, int(left) + 300);
        EXPECT_FLOAT_EQ(profile().getMusicVolume(), 1.0f) << "dragged past the right end";
        dragSlider(SG_WINDOW_OPTIONS::kSoundVolume, int(left) - 300);
        EXPECT_FLOAT_EQ(profile().getSoundVolume(), 0.0f) << "dragged past the left end";
        expectHeard("after the drags");

        clickOptionsWidget(SG_WINDOW_OPTIONS::kGameCursor);
        EXPECT_TRUE(until([&] { return profile().m_gameCursor != before.cursor; }, 120));
        EXPECT_EQ(game()->getCursor().enabled, profile().m_gameCursor);
        clickOptionsWidget(SG_WINDOW_OPTIONS::kFullscreen);
        EXPECT_TRUE(until([&] { return gGameContext::isFullscreen() != before.fullscreen; }, 120));

        clickChoice(options()->getCardFaces(), 1);
        EXPECT_TRUE(until([&] { return profile().getProperty("player_faces_id") == 1; }, 120));
        // The choice reaches the card sheet at once, before OK is pressed. That is why Cancel has
        // to undo more than the profile.
        EXPECT_EQ(game()->getCardSheet()->getTexture(), profile().getCardFaces());
        // The chosen box clicked again stays chosen.
        clickChoice(options()->getCardFaces(), 1);
        EXPECT_EQ(options()->getCardFaces().getSelectedId(), 1);
        EXPECT_TRUE(options()->getCardFaces().getSelected() != nullptr);

        // Card back 7 lies on the second page of six.
        if (options()->getCardBacks().getCurrentPage() == 0)
            nextBackPage();
        // Pages count from zero: 7 / 6 gives page 1. If the window already stands there no turn is
        // made.
        EXPECT_EQ(options()->getCardBacks().getCurrentPage(), 1);
        clickChoice(options()->getCardBacks(), 7);
        EXPECT_TRUE(until([&] { return profile().getProperty("player_back_id") == 7; }, 120));
        EXPECT_EQ(game()->getCardSheet()->getBackIndex(), 7);
        // Counts the boxes of all pages, so an old choice left checked on a page out of sight
        // would make this 2.
        int checked = 0;
        for (KCPagesItem* item : options()->getCardBacks().getItems())
            checked += static_cast<gOptionsPagesItem*>(item)->getCheckBox()->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1) << "one back chosen";
    }

    // The returned node is only a handle into document, which the caller must keep alive while
    // using it. It is empty when no player has the current profile's name.
    pugi::xml_node savedProfile(pugi::xml_document& document)
    {
        const std::string path = gGameContext::getSaveFolder() + KCPlayerList::kFileName;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(document.load_file(path.c_str())) << path;
        return document.child("Players").find_child_by_attribute("player", "name",
                                                                 profile().getNameUtf8().c_str());
    }

    // Keys and values are siblings in the dict, each value directly after its key: a key with the
    // text player_back_id followed by an element with the text 7 gives 7. An empty player node or
    // an absent key gives -1, which no expected index equals.
    static int savedProperty(const pugi::xml_node& player, const char* key)
    {
        for (pugi::xml_node k = player.child("plist").child("dict").child("key"); k;
             k = k.next_sibling("key"))
            if (std::string(k.text().as_string()) == key)
                return k.next_sibling().text().as_int();
        return -1;
    }
};

// Three rounds share one start snapshot. The first two end in Cancel, so each following round
// begins from the same settings; the round that keeps its changes has to come last.
TEST_F(OptionsFlow, FromTheTitleCancelPutsEverythingBackAndOkKeepsAndSaves)
{
    load();
    ASSERT_TRUE(shownAndIdle("title"));
    ASSERT_NE(options(), nullptr) << "the sample's options window is the real screen";
    // Both volumes start away from 0 and 1, the ends the drags lead to, so each drag changes
    // something and Cancel has something to restore.
    profile().setSoundVolume(0.25f);
    profile().setMusicVolume(0.5f);
    const Settings start = Settings::of(profile());
    EXPECT_FALSE(start.fullscreen);

    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    EXPECT_TRUE(hidden("title"));
    EXPECT_EQ(options()->returnEntryCount(), 1u);
    // The thumb stands on a whole pixel a quarter along.
    EXPECT_NEAR(widget<KES::KC_GUI_SIMPLE_SLIDER>(SG_WINDOW_OPTIONS::kSoundVolume)->getValue(), 0.25f, 0.01f);
    EXPECT_EQ(options()->getCardBacks().getPageCount(), 3) << "thirteen backs, six a page";

    changeEverything();
    clickOptionsWidget(SG_WINDOW_OPTIONS::kCancel);
    ASSERT_TRUE(hidden("options"));
    ASSERT_TRUE(shownAndIdle("title")) << "the return entry brings the menu back";
    frames(2);
    expectSame(Settings::of(profile()), start, "after Cancel");
    expectHeard("after Cancel");
    // The card sheet and the cursor hold their own state beside the profile, so they are checked
    // separately to show that the old settings were applied again.
    EXPECT_EQ(game()->getCardSheet()->getBackIndex(), start.back);
    EXPECT_EQ(game()->getCursor().enabled, start.cursor);
    EXPECT_EQ(options()->returnEntryCount(), 0u);

    // Again, by way of help: the options come back with what was changed,
    // the menu waits for the final choice, and Cancel still undoes
    // everything since the options opened.
    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    changeEverything();
    clickOptionsWidget(SG_WINDOW_OPTIONS::kHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    EXPECT_FALSE(isShown("options"));
    windows()->hide("help");
    ASSERT_TRUE(shownAndIdle("options")) << "closing help shows the options again";
    EXPECT_FALSE(isShown("title"));
    // The trip to help neither used up the way back to the title nor added a second one.
    EXPECT_EQ(options()->returnEntryCount(), 1u);
    EXPECT_FLOAT_EQ(widget<KES::KC_GUI_SIMPLE_SLIDER>(SG_WINDOW_OPTIONS::kMusicVolume)->getValue(), 1.0f);
    EXPECT_EQ(options()->getCardBacks().getSelectedId(), 7);
    clickOptionsWidget(SG_WINDOW_OPTIONS::kCancel);
    ASSERT_TRUE(shownAndIdle("title"));
    frames(2);
    expectSame(Settings::of(profile()), start, "after help and Cancel");

    // And by way of credits, then OK: kept and saved.
    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    changeEverything();
    // Taken after the changes, because the cursor and full screen values depend on what they were
    // toggled from.
    const Settings changed = Settings::of(profile());
    clickOptionsWidget(SG_WINDOW_OPTIONS::kCredits);
    ASSERT_TRUE(shownAndIdle("credits"));
    windows()->hide("credits");
    ASSERT_TRUE(shownAndIdle("options"));
    clickOptionsWidget(SG_WINDOW_OPTIONS::kOk);
    ASSERT_TRUE(hidden("options"));
    ASSERT_TRUE(shownAndIdle("title"));
    expectSame(Settings::of(profile()), changed, "after OK");

    pugi::xml_document saved;
    const pugi::xml_node player = savedProfile(saved);
    ASSERT_TRUE(player) << "the profile is in players.xml";
    // Volumes and cursor are attributes of the player element, while faces and back sit in its
    // property list, hence the two ways of reading.
    EXPECT_FLOAT_EQ(player.attribute("music_volume").as_float(), 1.0f);
    EXPECT_FLOAT_EQ(player.attribute("sound_volume").as_float(), 0.0f);
    EXPECT_EQ(player.attribute("game_cursor").as_bool(), changed.cursor);
    EXPECT_EQ(savedProperty(player, "player_faces_id"), 1);
    EXPECT_EQ(savedProperty(player, "player_back_id"), 7);

    // Help from the title later is the title's own: closing it leaves the
    // options where they are.
    clickWidget("title", SG_WINDOW_TITLE::kHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    windows()->hide("help");
    ASSERT_TRUE(hidden("help"));
    // Something that must not happen cannot be waited for, so some frames pass before the check.
    frames(30);
    EXPECT_FALSE(isShown("options"));
    EXPECT_TRUE(isShown("title"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(OptionsFlow, FromThePauseMenuAboveItAndBackToIt)
{
    load();
    ASSERT_TRUE(shownAndIdle("title"));
    startFirstLevel();
    // A fatal failure inside startFirstLevel ends only that helper; this stops the test before it
    // uses a board that may not be there.
    ASSERT_FALSE(HasFatalFailure());
    const Settings start = Settings::of(profile());
    gcCard* card = board().cards().front();
    // The texture coordinate of one corner stands for the back being shown. The back chosen later
    // must have a different u from this one, or the comparison at the end could not tell them
    // apart.
    const float backU = card->layer(gcCard::kLayerBack).m_vertexStorage[0].u;

    game()->doAction("level_open gameplay_pause");
    clickWidget("gameplay_pause", SG_WINDOW_PAUSE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    EXPECT_EQ(windows()->getOpenWindows().front()->getName(), "options") << "above the pause menu";
    EXPECT_TRUE(isShown("gameplay_pause"));
    // The pause menu stays open underneath, so there is no window to bring back, unlike when
    // coming from the title.
    EXPECT_EQ(options()->returnEntryCount(), 0u);

    // Cancel: everything back, the level still paused under the menu.
    changeEverything();
    clickOptionsWidget(SG_WINDOW_OPTIONS::kCancel);
    ASSERT_TRUE(hidden("options"));
    frames(2);
    expectSame(Settings::of(profile()), start, "after Cancel");
    EXPECT_TRUE(shownAndIdle("gameplay_pause"));
    // Still the one pause of the menu: opening and closing the options leaves the count alone.
    EXPECT_EQ(gameplay()->getPauseCount(), 1);
    EXPECT_FALSE(isShown("title"));

    // OK: the new back is on the cards of the level. Help on the way stands
    // above the pause menu too, and leads back to the options.
    clickWidget("gameplay_pause", SG_WINDOW_PAUSE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    clickOptionsWidget(SG_WINDOW_OPTIONS::kHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    EXPECT_EQ(windows()->getOpenWindows().front()->getName(), "help") << "above the pause menu";
    windows()->hide("help");
    ASSERT_TRUE(shownAndIdle("options"));
    EXPECT_EQ(windows()->getOpenWindows().front()->getName(), "options");
    if (options()->getCardBacks().getCurrentPage() == 0)
        nextBackPage();
    // Back 9 is also on page 1 (9 / 6), so the single page turn above is enough.
    clickChoice(options()->getCardBacks(), 9);
    clickChoice(options()->getCardFaces(), 1);
    clickOptionsWidget(SG_WINDOW_OPTIONS::kOk);
    ASSERT_TRUE(hidden("options"));
    EXPECT_TRUE(shownAndIdle("gameplay_pause"));
    EXPECT_FALSE(isShown("title"));
    EXPECT_EQ(game()->getCardSheet()->getBackIndex(), 9);
    for (gcCard* each : board().cards())
    {
        // Cards already on the board must take the new back and faces, not only cards made later.
        EXPECT_NE(each->layer(gcCard::kLayerBack).m_vertexStorage[0].u, backU) << each->getId();
        EXPECT_EQ(each->layer(gcCard::kLayerFace).getTexture(), profile().getCardFaces()) << each->getId();
    }
    pugi::xml_document saved;
    EXPECT_EQ(savedProperty(savedProfile(saved), "player_back_id"), 9);

    clickWidget("gameplay_pause", SG_WINDOW_PAUSE::kResume);
    ASSERT_TRUE(hidden("gameplay_pause"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

// A desktop too small for the window leaves full screen as the only mode:
// the window-mode box and its caption are not offered.
TEST_F(OptionsFlow, ASmallDesktopHidesTheWindowModeBox)
{
    load();
    ASSERT_TRUE(shownAndIdle("title"));
    const KES::KS_POINT desktop = getDesktopSize();
    // Set before the window opens and put back once it is shown, so the checks below see what was
    // decided while opening.
    setScreenSize(KES::KS_POINT(1280, 720));
    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));
    setScreenSize(desktop);
    for (int id : {int(SG_WINDOW_OPTIONS::kFullscreen), int(SG_WINDOW_OPTIONS::kWindowModeLabel)})
        EXPECT_FALSE(widget<KES::KC_GUI_OBJECT>(id)->isVisible()) << id;
    EXPECT_FALSE(widget<KES::KC_GUI_OBJECT>(SG_WINDOW_OPTIONS::kFullscreen)->isEnabled());
    // The neighbouring box still shows, so the two above are hidden on their own and not along
    // with the whole window.
    EXPECT_TRUE(widget<KES::KC_GUI_OBJECT>(SG_WINDOW_OPTIONS::kGameCursor)->isVisible());
}

} // namespace
