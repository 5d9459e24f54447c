/*
 * Puts the game into unusual states and checks that it stays consistent: leaving a level in
 * mid-pause, having no current profile, choosing a profile on another thread, a changed text
 * template and a missing start-up file. The first four tests prepare an edition, fill m_script
 * with steps and call run(), which works through them in order. Locals captured by the steps carry
 * results from one step to the next. The start-up test runs the game in a child process instead,
 * since the expected result is the end of that process.
 */
#include "tests/game_flow/game_harness.h"

#include <thread>

#include "engine/core/text.h"
#include "platform/os/main_thread.h"

namespace flowtest
{
namespace
{

class GameFaults : public GameHarness
{
  protected:
    // The patch may change the game's resource files before the run; the default one is empty.
    void start(const std::string& edition, const Patch& patch = Patch())
    {
        prepareOrSkip(edition, "Pack01/level01.xml", patch);
    }
};

TEST_F(GameFaults, TutorialRefundsArePaidOncePerLevelPlayed)
{
    start("pairs");
    // The skip is raised in a function called from the test body and does not end the body, so
    // each test has to leave by itself.
    if (IsSkipped())
        return;
    // Starts at -1 so that a value which was not filled in cannot pass for the expected 1.
    int shuffles = -1;
    m_script = {
        [&]
        {
            profile().m_passedTutorial = false;
            profile().setProperty("player_shuffle_amount", 1);
            profile().setProperty("player_undo_amount", 0);
            gGameContext::getGame()->doAction("level_use_shuffle");
            EXPECT_EQ(profile().getProperty("player_shuffle_amount"), 0) << "the reshuffle was used";
            // Leaving during a pause while the reshuffled cards fly.
            gGameContext::getGame()->doAction("level_pause");
            // Leaving the level pays back the used reshuffle, from 0 to 1, and brings the undo
            // amount from 0 to 1 as well. The further leave and the unload below must add nothing
            // to that.
            gGameContext::getGame()->doAction("level_close_levels");
            EXPECT_EQ(profile().getProperty("player_shuffle_amount"), 1);
            EXPECT_EQ(profile().getProperty("player_undo_amount"), 1);
            gGameContext::getGame()->doAction("level_close_main_menu");
            gameplay().unload();
            // Read right after the unload and compared in the next step, where 2 would mean a
            // second payment.
            shuffles = profile().getProperty("player_shuffle_amount");
            return true;
        },
        [&]
        {
            EXPECT_EQ(shuffles, 1) << "paid again at the next leave or the unload";
            // A new level is a new account.
            EXPECT_TRUE(gGameContext::getGame()->playLevel(0, "pack01"));
            return true;
        },
        [&]
        {
            gGameContext::getGame()->doAction("level_use_shuffle");
            EXPECT_EQ(profile().getProperty("player_shuffle_amount"), 0);
            // The second call in a row must pay nothing: the amount goes from 0 to 1 and stays
            // there.
            gameplay().payRefunds();
            gameplay().payRefunds();
            EXPECT_EQ(profile().getProperty("player_shuffle_amount"), 1);
            return true;
        },
    };
    run();
}

TEST_F(GameFaults, NoProfileMeansNothingHappens)
{
    start("pairs");
    if (IsSkipped())
        return;
    m_script = {
        [&]
        {
            gPlayer_Solitaire* current = gGameContext::getCurrentPlayer();
            EXPECT_NE(current, nullptr);
            // Selecting null must leave the current player in place. That is why the next part
            // clears the player through the context instead.
            gGameContext::getGame()->selectPlayer(nullptr);
            EXPECT_EQ(gGameContext::getCurrentPlayer(), current);

            gGameContext::setCurrentPlayer(nullptr);
            EXPECT_FALSE(gGameContext::getGame()->playLevel(0, "pack01"));
            gameplay().publishLevelValues();
            // These calls have no result to compare; the test passes if they return with no player
            // set.
            gGameContext::getGame()->doAction("level_use_joker");
            gGameContext::getGame()->doAction("level_undo");
            // The profile is put back so that the run does not end without one.
            gGameContext::getGame()->selectPlayer(current);
            EXPECT_EQ(gGameContext::getCurrentPlayer(), current);
            return true;
        },
    };
    run();
}

// Notes which option events arrive, in their order, and whether they came on the main thread. The
// listener is a member and is registered by address, so the probe has to stay alive while events
// can be sent.
struct OptionProbe
{
    std::vector<int> ids;
    bool allOnMain = true;
    KES::gListener listener;

    // The handlers are static functions that get the probe back as an untyped pointer. Once an
    // event has come on another thread, allOnMain stays false.
    static void record(void* self, int id)
    {
        auto* probe = static_cast<OptionProbe*>(self);
        probe->ids.push_back(id);
        probe->allOnMain = probe->allOnMain && plat::isMainThread();
    }
    static void sound(void* self) { record(self, 0); }
    static void music(void* self) { record(self, 1); }
    static void mode(void* self) { record(self, 2); }
    static void cursor(void* self) { record(self, 3); }
    static void back(void* self) { record(self, 4); }
    static void faces(void* self) { record(self, 5); }

    void attach()
    {
        bindGameEvent<kEventSoundVolume>(listener, this, &OptionProbe::sound);
        bindGameEvent<kEventMusicVolume>(listener, this, &OptionProbe::music);
        bindGameEvent<kEventWindowMode>(listener, this, &OptionProbe::mode);
        bindGameEvent<kEventCursor>(listener, this, &OptionProbe::cursor);
        bindGameEvent<kEventCardBack>(listener, this, &OptionProbe::back);
        bindGameEvent<kEventCardFaces>(listener, this, &OptionProbe::faces);
        gGameContext::getEventDispatcher()->addListener(&listener);
    }
};

TEST_F(GameFaults, ProfileSelectionOffTheMainThreadSendsOptionsOnTheMainThread)
{
    start("pairs");
    if (IsSkipped())
        return;
    OptionProbe probe;
    m_script = {
        [&]
        {
            probe.attach();
            return true;
        },
        [&]
        {
            gPlayer_Solitaire* current = gGameContext::getCurrentPlayer();
            std::thread loader([current] { gGameContext::getGame()->selectPlayer(current); });
            // The main thread waits here and cannot deliver events meanwhile, so an entry in the
            // list could only have come from the selecting thread.
            loader.join();
            EXPECT_TRUE(probe.ids.empty()) << "nothing ran on the selecting thread";
            return true;
        },
        [&]
        {
            // The order is sound, music, card back, card faces, window mode, cursor. It is checked
            // in a step of its own because the events wait until the main thread handles them
            // between two steps.
            EXPECT_EQ(probe.ids, (std::vector<int>{0, 1, 4, 5, 2, 3}))
                << "delivered at the main thread's pump";
            EXPECT_TRUE(probe.allOnMain);
            // On the main thread the same selection delivers them at once.
            probe.ids.clear();
            gGameContext::getGame()->selectPlayer(gGameContext::getCurrentPlayer());
            EXPECT_EQ(probe.ids, (std::vector<int>{0, 1, 4, 5, 2, 3}));
            return true;
        },
    };
    run();
}

// Replaces the first match only. A text that is not found is a failure, since the test would
// otherwise run with an unchanged file.
void replaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    std::ofstream(path) << text;
}

TEST_F(GameFaults, LevelNameTemplateTakesOnlyTypedArguments)
{
    start("pairs", [](const std::string& resources)
          { replaceInFile(resources + "/data/en/strings.xml", "Level %d", "Level %s %d %n"); });
    if (IsSkipped())
        return;
    m_script = {
        [&]
        {
            // Levels count from zero, so index 1 is shown to the player as level 2, the number
            // formatted below.
            EXPECT_TRUE(gGameContext::getGame()->playLevel(1, "pack01"));
            return true;
        },
        [&]
        {
            // The text directive does not fit the level number: it is
            // printed as it stands, never read as a pointer.
            const std::string name = gameplay().getValues().getString("name_level");
            std::wstring expected;
            formatWString(expected, L"Level %s %d %n", 2);
            EXPECT_EQ(name, wideToUtf8(expected));
            // The expected text above comes from the formatter itself, so the start is also
            // compared with a literal: its nine characters show the %s left as it is.
            EXPECT_EQ(name.compare(0, 9, "Level %s "), 0) << name;
            return true;
        },
    };
    run();
}

// A start-up file that is missing ends the run with the load-error message
// naming it, instead of leaving the loading screen up for ever.
class GameStartFailure : public GameHarness, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GameStartFailure, NamesTheMissingFile)
{
    // In this style the child is a fresh start of the test program that runs this test up to the
    // death check, which avoids forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string missing = GetParam();
    // The child ends without tearing down: its copy of the sample is named
    // after this process, which removes it afterwards.
    const std::string prefix = "/tmp/kes_flow_death_" + std::to_string(::getpid()) + "_";
    // The child must end with code 255 and write the file's name to stderr. If the preparation
    // fails or gameMain returns, it leaves with 0, which does not match and fails the test.
    EXPECT_EXIT(
        {
            m_folderPrefix = "/tmp/kes_flow_death_" + std::to_string(::getppid()) + "_";
            if (!prepare("pairs", "Pack01/level01.xml",
                         [&](const std::string& resources)
                         { std::remove((resources + "/" + missing).c_str()); }))
                std::_Exit(0);
            plat::setMessageBoxSink([](const std::string& caption, const std::string& text)
                                    { std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str()); });
            gameMain(0);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), missing.substr(missing.rfind('/') + 1));
    // Runs in the parent alone. The underscore after the process id keeps the pattern from
    // matching folders of a process whose id merely starts with the same digits.
    EXPECT_EQ(std::system(("rm -rf " + prefix + "*").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, GameStartFailure,
                         ::testing::Values("data/share/main/other/gCursor.xml", "data/share/font/fonts.xml",
                                           "data/share/main/other/gameplay_windows.xml",
                                           "data/share/main/other/scenes.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             // Test names may hold only letters, digits and underscores, so
                             // folders and extension are cut off: "data/share/font/fonts.xml"
                             // becomes "fonts".
                             std::string name = info.param;
                             name = name.substr(name.rfind('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace flowtest
