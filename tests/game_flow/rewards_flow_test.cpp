/*
 * Checks what a player earns and spends and what the option events change, in three tests that run
 * the game through a script of steps. The first wins a pack level, compares trophies, popups,
 * money and the save, then switches profiles; the second buys a joker twice with money for one;
 * the third changes a setting, sends its event and reads the result from the window, the cards and
 * the sound groups. Steps share locals captured by reference: one step records a baseline and a
 * later one compares with it, often because a click or a popup shows its effect only afterwards.
 */
#include <algorithm>
#include <set>

#include "engine/core/app_window.h"
#include "engine/sound/sound_group.h"
#include "engine/sound/sound_library.h"
#include "game/logic/card_sheet.h"
#include "platform/os/window.h"
#include "tests/game_flow/game_harness.h"

namespace flowtest
{
namespace
{

// This trophy hangs on the profile's money, so the tests can tell a profile that has earned it
// from a new one that has none.
const char* const kScoreTrophy = "achievements_txt_score01_name";

// Reads the trophy manager, whose state is that of the selected profile, so the answer changes
// with selectPlayer. The names come in the manager's order, not sorted.
std::vector<std::string> achievedTrophies()
{
    std::vector<std::string> names;
    for (const auto& trophy : gGameContext::getTrophyManager()->trophies())
        if (trophy->isAchieved())
            names.push_back(trophy->name);
    return names;
}

// A popup counts as up when it is open and also while it waits in the show queue; looking at the
// open windows alone would miss one that is still to come.
bool trophyPopupUp()
{
    KCWindowManager* windows = gGameContext::getWindowManager();
    const std::deque<KCWindow*>& queue = windows->getShowQueue();
    return windows->findOpen(gcGame::kTrophyPopup) != nullptr ||
           std::find(queue.begin(), queue.end(), windows->find(gcGame::kTrophyPopup)) != queue.end();
}

// Read from disk on each call, so it tells what has been saved and not what the profile holds in
// memory.
std::string playersFile()
{
    return readFile(gGameContext::getSaveFolder() + "players.xml");
}

// The integer that follows a key in players.xml's dictionary.
int savedCounter(const std::string& key)
{
    // Finds the key, then the first integer tag after it, and skips the 9 characters of that tag;
    // atoi stops at the next one. "<key>player_money</key><integer>50</integer>" gives 50, and a
    // missing key or tag gives -1. The first match in the file counts, and the tests call this
    // before they create a second profile.
    const std::string text = playersFile();
    const size_t at = text.find("<key>" + key + "</key>");
    if (at == std::string::npos)
        return -1;
    const size_t value = text.find("<integer>", at);
    return value == std::string::npos ? -1 : std::atoi(text.c_str() + value + 9);
}

class RewardsFlow : public GameHarness
{
  protected:
    // No level is named, so the game starts without one and the steps open a pack level
    // themselves.
    void SetUp() override { prepareOrSkip("pairs", ""); }
};

TEST_F(RewardsFlow, WinningALevelEarnsTrophiesOnceAndSelectingAProfileRecomputesThemSilently)
{
    int attempts = 0;
    gPlayer_Solitaire* first = nullptr;
    size_t popups = 0;
    m_script = {
        [&]
        {
            EXPECT_TRUE(achievedTrophies().empty()) << "a fresh profile has earned nothing";
            EXPECT_FALSE(trophyPopupUp()) << "the selection at start-up shows no popup";
            attach();
            // Kept because the script later selects another profile and then has to come back to
            // this one.
            first = &profile();
            profile().ensurePackProgress("pack01", gPlayer_Solitaire::kListCurrent);
            EXPECT_TRUE(gGameContext::getGame()->playLevel(0, "pack01"));
            // The base for the money equation in checkWin, read before the first move is played.
            m_moneyAtStart = profile().getProperty("player_money");
            return true;
        },
        [&] {
            return playUntilCleared(attempts, [] { return gGameContext::getGame()->playLevel(0, "pack01"); });
        },
        [&]
        {
            // The money equation counts every popup's bonus once.
            checkWin("pack level");
            std::vector<std::string> earned = achievedTrophies();
            EXPECT_NE(std::find(earned.begin(), earned.end(), kScoreTrophy), earned.end()) << "money >= 100";
            std::vector<std::string> shown = m_trophyPopups;
            // Popups come in the order they were shown and trophies in the manager's order, so
            // both lists are sorted first. Equal lists then also mean that no trophy popped up
            // twice.
            std::sort(earned.begin(), earned.end());
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, earned) << "one popup per earned trophy";
            EXPECT_EQ(savedCounter("player_money"), profile().getProperty("player_money"))
                << "the bonuses are saved";
            // A trophy earned already pays nothing and pops up nothing more.
            const int money = profile().getProperty("player_money");
            // The number is compared again in the next steps, since a popup could still arrive
            // after this one has ended.
            popups = m_trophyPopups.size();
            // The reported value is far above the 100 that the money trophy asks for, so only its
            // being earned already can hold back a second bonus.
            for (const std::string& name : earned)
                gGameContext::reportTrophyValue(name, 1000000);
            EXPECT_EQ(profile().getProperty("player_money"), money);
            EXPECT_FALSE(trophyPopupUp());
            return true;
        },
        [&]
        {
            EXPECT_EQ(m_trophyPopups.size(), popups);
            gcGame* game = gGameContext::getGame();
            gPlayer_Solitaire* second = game->createPlayer(L"second");
            EXPECT_NE(second, nullptr);
            game->selectPlayer(second);
            // Selecting a profile works its trophies out anew from its own values, so what the
            // first profile earned must not show here.
            EXPECT_FALSE(gGameContext::getTrophyManager()->findTrophy(kScoreTrophy)->isAchieved())
                << "the second profile holds no money";
            // Read right before the selection, so that any difference afterwards comes from
            // selecting the profile.
            const int money = first->getProperty("player_money");
            game->selectPlayer(first);
            EXPECT_TRUE(gGameContext::getTrophyManager()->findTrophy(kScoreTrophy)->isAchieved());
            EXPECT_EQ(first->getProperty("player_money"), money) << "no bonus for a recomputed trophy";
            EXPECT_FALSE(trophyPopupUp()) << "no popup for a recomputed trophy";
            // Gives a late popup time to appear before the last step looks for it.
            m_wait = 10;
            return true;
        },
        [&]
        {
            EXPECT_EQ(m_trophyPopups.size(), popups) << "no popup came later either";
            EXPECT_FALSE(trophyPopupUp());
            return true;
        },
    };
    run();
}

TEST_F(RewardsFlow, APurchaseRaisesItsCounterAndAnUnaffordableOneChangesNothing)
{
    int money = 0;
    int jokers = 0;
    // Holds the whole text of the save, so that a refused purchase can be shown to have changed
    // nothing in it.
    std::string saved;
    m_script = {
        [&]
        {
            attach();
            profile().ensurePackProgress("pack01", gPlayer_Solitaire::kListCurrent);
            EXPECT_TRUE(gGameContext::getGame()->playLevel(0, "pack01"));
            // Enough for one joker, not for two (the money trophy adds its
            // bonus on the way).
            profile().setProperty("player_money", 200);
            return true;
        },
        [&]
        {
            // Read back instead of taken as 200, because the money trophy may have added its bonus
            // by now.
            money = profile().getProperty("player_money");
            jokers = profile().getProperty("player_joker_amount");
            // A joker costs 150, so the range from 150 to 299 pays for exactly one: 200 leaves 50,
            // and even 299 leaves only 149.
            EXPECT_GE(money, 150);
            EXPECT_LT(money, 300);
            // The HUD's buy button next to the jokers.
            clickAt(140, 634);
            return true;
        },
        [&]
        {
            EXPECT_EQ(profile().getProperty("player_joker_amount"), jokers + 1);
            EXPECT_EQ(profile().getProperty("player_money"), money - 150);
            // The purchase has to reach the disk at once: nothing in the script asks for a save
            // between the click and this check.
            EXPECT_EQ(savedCounter("player_joker_amount"), jokers + 1) << "saved";
            EXPECT_EQ(savedCounter("player_money"), money - 150) << "saved";
            // New baselines for the refused purchase. The window events are cleared as well, so a
            // money_not_enough found later can come only from the second click.
            money = profile().getProperty("player_money");
            saved = playersFile();
            m_windowEvents.clear();
            clickAt(140, 634);
            return true;
        },
        [&]
        {
            EXPECT_EQ(profile().getProperty("player_joker_amount"), jokers + 1) << "refused";
            EXPECT_EQ(profile().getProperty("player_money"), money) << "refused";
            // The texts are compared whole, so a change to any other value in the save would show
            // up too.
            EXPECT_EQ(playersFile(), saved) << "nothing saved";
            EXPECT_NE(std::find(m_windowEvents.begin(), m_windowEvents.end(), "open.money_not_enough"),
                      m_windowEvents.end())
                << "the player is told";
            gGameContext::getWindowManager()->hide("money_not_enough");
            return true;
        },
    };
    run();
}

// The option events on the real window: under Xvfb the game draws through
// GL into a window of the X server.
class OptionsFlow : public GameHarness
{
  protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without a display nothing is prepared and the
        // environment stays as it was.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        prepareOrSkip("pairs", "Pack01/level01.xml");
        // Has to come after the preparation and before run(), so that the game starts with a real
        // window; the first step confirms it through isHeadless.
        unsetenv("KES_HEADLESS");
    }

    // Goes through gAppWindow, so call it only while that window exists, as the steps of the
    // script do.
    const plat::Window& window() { return *gAppWindow->platformWindow(); }
};

TEST_F(OptionsFlow, EachOptionEventChangesTheGame)
{
    KCEventDispatcher* events = nullptr;
    float backU = 0.0f;
    KES::KS_TEXTURE* faces = nullptr;
    m_script = {
        [&]
        {
            EXPECT_FALSE(gAppWindow->isHeadless()) << "a real window";
            EXPECT_TRUE(gameplay().isLevelLoaded());
            events = gGameContext::getEventDispatcher();
            // The pattern of the whole test: the setting is stored first and the event sent after
            // it. The event carries no value, so sent the other way round it would apply the old
            // setting.
            profile().m_gameCursor = false;
            events->send(kEventCursor);
            EXPECT_FALSE(gGameContext::getGame()->getCursor().enabled);
            return true;
        },
        [&]
        {
            // The game's own cursor flag changes at once and is checked in the step that sends the
            // event; the window's cursor is looked at one step later.
            EXPECT_TRUE(window().isCursorShown()) << "the system cursor instead of the game's";
            profile().m_gameCursor = true;
            events->send(kEventCursor);
            EXPECT_TRUE(gGameContext::getGame()->getCursor().enabled);
            return true;
        },
        [&]
        {
            EXPECT_FALSE(window().isCursorShown());
            EXPECT_FALSE(window().isShownFullscreen());
            gGameContext::setFullscreen(true);
            events->send(kEventWindowMode);
            // The change of mode goes through the X server and takes time, so the next step is
            // held back.
            m_wait = 5;
            return true;
        },
        [&]
        {
            EXPECT_TRUE(window().isShownFullscreen());
            gGameContext::setFullscreen(false);
            events->send(kEventWindowMode);
            m_wait = 5;
            return true;
        },
        [&]
        {
            EXPECT_FALSE(window().isShownFullscreen());
            int width = 0;
            int height = 0;
            // Leaving fullscreen has to bring back the window's size too, not just its mode.
            window().shownSize(width, height);
            EXPECT_EQ(width, 1024);
            EXPECT_EQ(height, 768);
            // Card back: every card of the level takes the chosen back.
            gcCard* card = board().cards().front();
            // The back is chosen by texture coordinates, so a new u at the first vertex shows that
            // it has changed. The first card's old value serves for all cards, as they shared one
            // back until now.
            backU = card->layer(gcCard::kLayerBack).m_vertexStorage[0].u;
            profile().setProperty("player_back_id", 5);
            events->send(kEventCardBack);
            EXPECT_EQ(gGameContext::getGame()->getCardSheet()->getBackIndex(), 5);
            for (gcCard* each : board().cards())
                EXPECT_NE(each->layer(gcCard::kLayerBack).m_vertexStorage[0].u, backU) << each->getId();
            // Card faces: the sheet and every card take the profile's new set.
            faces = gGameContext::getGame()->getCardSheet()->getTexture();
            profile().setProperty("player_faces_id", 1);
            // The new set has to be loaded before the event is sent, because the sheet then takes
            // the texture that getCardFaces gives.
            profile().loadCardFaces();
            events->send(kEventCardFaces);
            KES::KS_TEXTURE* now = gGameContext::getGame()->getCardSheet()->getTexture();
            EXPECT_NE(now, faces);
            EXPECT_EQ(now, profile().getCardFaces());
            for (gcCard* each : board().cards())
                EXPECT_EQ(each->layer(gcCard::kLayerFace).getTexture(), now) << each->getId();
            // Volumes: each group of the sound library takes the profile's.
            KCSoundLibrary* library = gGameContext::getSoundLibrary();
            EXPECT_NE(library, nullptr);
            // The lines below use the library unchecked, so the step ends here without one; the
            // failure is already recorded above.
            if (library == nullptr)
                return true;
            // Two different values, so that a volume given to the wrong group would be noticed.
            profile().setSoundVolume(30.0f);
            profile().setMusicVolume(70.0f);
            // Read just before the event: a focus change of the shared test
            // display may have silenced the groups since the level began.
            const float music = library->findGroup("music")->volume;
            events->send(kEventSoundVolume);
            EXPECT_FLOAT_EQ(library->findGroup("sounds")->volume, 30.0f);
            EXPECT_FLOAT_EQ(library->findGroup("music")->volume, music) << "the sound event leaves the music";
            events->send(kEventMusicVolume);
            EXPECT_FLOAT_EQ(library->findGroup("music")->volume, 70.0f);
            // Checked once more to show that the music event leaves the sounds at 30, just as the
            // sound event left the music alone.
            EXPECT_FLOAT_EQ(library->findGroup("sounds")->volume, 30.0f);
            return true;
        },
    };
    run();
}

} // namespace
} // namespace flowtest
