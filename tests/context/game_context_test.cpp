/*
 * Checks the life of the game context: the order in which init makes its managers and free deletes
 * them, how init reacts to edited or absent settings, and how the desktop size leads to fullscreen
 * mode and letterbox bars. The order tests compare the recorder's entries, and a snapshot of the
 * live managers taken at each entry, with the tables at the top. The window tests change
 * gApplication's desktop size, call applyWindowMode and read the result back from the context. The
 * bar geometry is tested apart from that, as a plain function of its arguments.
 */
#include "game/logic/game_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/data/plist.h"
#include "engine/data/string_table.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/transform_auto.h"
#include "tests/context/context_fixture.h"

namespace
{

// These are the exact strings the recorder receives. The word after the space must match a name in
// kManagers, because expectedAfter builds its sets from it. The ears have no entry here: init
// makes them after the last recorded step, so they appear in none of the creation snapshots.
const std::vector<std::string> kInitOrder = {
    "create leaderboards",   "create pack_list",    "create sound_library", "create event_dispatcher",
    "create trophy_manager", "create string_table", "create player_list",   "create window_manager",
    "create font_manager",   "create tutorial",     "create game",          "create particle_library",
};

// Not the reverse of kInitOrder: pack_list is made second but deleted seventh, and
// event_dispatcher is made fourth but deleted tenth. It has thirteen entries against twelve, since
// the ears are recorded when they are deleted.
const std::vector<std::string> kFreeOrder = {
    "delete ears",         "delete sound_library",    "delete trophy_manager", "delete string_table",
    "delete player_list",  "delete window_manager",   "delete pack_list",      "delete font_manager",
    "delete game",         "delete event_dispatcher", "delete tutorial",       "delete particle_library",
    "delete leaderboards",
};

// Pairs a manager's name with a test for its presence. The lambdas capture nothing, so they
// convert to plain function pointers, and each call asks the context afresh.
struct ManagerProbe
{
    const char* name;
    bool (*exists)();
};

// The ears count as existing while either sprite is left, so a free that deleted just one of them
// would still show up in the snapshot after "delete ears".
const ManagerProbe kManagers[] = {
    {"leaderboards", [] { return gGameContext::getLeaderboards() != nullptr; }},
    {"pack_list", [] { return gGameContext::getPackList() != nullptr; }},
    {"sound_library", [] { return gGameContext::getSoundLibrary() != nullptr; }},
    {"event_dispatcher", [] { return gGameContext::getEventDispatcher() != nullptr; }},
    {"trophy_manager", [] { return gGameContext::getTrophyManager() != nullptr; }},
    {"string_table", [] { return gGameContext::getStringTable() != nullptr; }},
    {"player_list", [] { return gGameContext::getPlayerList() != nullptr; }},
    {"window_manager", [] { return gGameContext::getWindowManager() != nullptr; }},
    {"font_manager", [] { return gGameContext::getFontManager() != nullptr; }},
    {"tutorial", [] { return gGameContext::getTutorial() != nullptr; }},
    {"game", [] { return gGameContext::getGame() != nullptr; }},
    {"particle_library", [] { return gGameContext::getParticleLibrary() != nullptr; }},
    {"ears", [] { return gGameContext::getEarTile() != nullptr || gGameContext::getEarLine() != nullptr; }},
};

// Managers whose classes are not in the tree yet: the context leaves them
// null. Whoever wires one in takes it off this list.
const std::set<std::string> kNotBuiltYet = {};

// The managers that exist, by name.
std::set<std::string> existingManagers()
{
    // A set makes the comparison independent of the order in which the probes are listed.
    std::set<std::string> names;
    for (const ManagerProbe& probe : kManagers)
        if (probe.exists())
            names.insert(probe.name);
    return names;
}

// Replaces the base fixture's recorder with one that also takes a snapshot. The base SetUp has to
// run first, or it would put its own recorder back.
class GameContextOrder : public ContextFixture
{
  protected:
    void SetUp() override
    {
        ContextFixture::SetUp();
        // Each entry comes right after its step: what exists at that moment
        // shows that the step made (or freed) its manager, and no other.
        gGameContext::setRecorder(
            [this](const std::string& entry)
            {
                m_record.push_back(entry);
                // Pushed together with the entry, so m_existing[i] holds the managers alive right
                // after step m_record[i].
                m_existing.push_back(existingManagers());
            });
    }

    // What must exist after each of the entries, when every manager before
    // it (and it) has been made, or freed.
    std::vector<std::set<std::string>> expectedAfter(const std::vector<std::string>& order,
                                                     std::set<std::string> existing, bool creating)
    {
        std::vector<std::set<std::string>> expected;
        for (const std::string& entry : order)
        {
            // For "create pack_list" the space is at index 6, so the name starts at 7 and reads
            // "pack_list".
            const std::string name = entry.substr(entry.find(' ') + 1);
            // A manager in kNotBuiltYet still has its entry in the order, but its name never joins
            // the expected set.
            if (creating && kNotBuiltYet.count(name) == 0)
                existing.insert(name);
            if (!creating)
                existing.erase(name);
            // Stores a copy of the running set. For creation the first two results are
            // {leaderboards} and {leaderboards, pack_list}; for freeing the set shrinks from the
            // one passed in.
            expected.push_back(existing);
        }
        return expected;
    }

    std::vector<std::set<std::string>> m_existing;
};

// Runs one whole cycle, with init and free checked against their own tables.
TEST_F(GameContextOrder, CreatesAndFreesTheManagersInTheirOrdersOnTheSampleSet)
{
    startResources();
    // The context's state is static, so this makes sure that nothing survived from a test run
    // earlier in the same process.
    ASSERT_TRUE(existingManagers().empty());
    ASSERT_TRUE(gGameContext::init("game.plist"));
    EXPECT_EQ(m_record, kInitOrder);
    EXPECT_EQ(m_existing, expectedAfter(kInitOrder, {}, true));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_NE(gGameContext::getEarTile(), nullptr);
    EXPECT_NE(gGameContext::getEarLine(), nullptr);
    EXPECT_EQ(gGameContext::getRuleMode(), 0);
    EXPECT_EQ(gGameContext::getDesignSize(), KES::KS_POINT(1024, 768));
    EXPECT_TRUE(gApplication->m_useDesktopSize);
    EXPECT_FALSE(gGameContext::getCardFaces().empty());

    // Without clearing, the entries from free would be appended to the twelve from init and
    // neither comparison could match.
    m_record.clear();
    m_existing.clear();
    // Taken from the live context, because it must include the ears, which kInitOrder does not
    // name but the first step of free removes.
    const std::set<std::string> before = existingManagers();
    gGameContext::free();
    EXPECT_EQ(m_record, kFreeOrder);
    EXPECT_EQ(m_existing, expectedAfter(kFreeOrder, before, false));
    EXPECT_TRUE(existingManagers().empty());

    // Freeing again finds nothing left to delete.
    gGameContext::free();
    EXPECT_TRUE(existingManagers().empty());
}

using GameContextInit = ContextFixture;

// The untouched sample names the pairs edition and gives rule mode 0, as the order test checks;
// swapping the name to chain must give 1. The edit comes before startResources so that the game
// starts on the changed file.
TEST_F(GameContextInit, ChainEditionSelectsTheChainRule)
{
    replaceInResource("game.plist", "<string>pairs</string>", "<string>chain</string>");
    startResources();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    EXPECT_EQ(gGameContext::getRuleMode(), 1);
}

TEST_F(GameContextInit, MissingEditionShowsTheBoxAndFails)
{
    replaceInResource("game.plist", "<string>pairs</string>", "<string>nosuch</string>");
    startResources();
    EXPECT_FALSE(gGameContext::init("game.plist"));
    // An ASSERT, since the next two lines index the first box and would read past an empty vector.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].first, "Error");
    EXPECT_EQ(m_boxes[0].second, "EDITION with name \"nosuch\" not found");
}

// Unlike an unknown edition, an absent game.plist makes init return false without showing a box.
TEST_F(GameContextInit, MissingSettingsFailSilently)
{
    std::filesystem::remove(resourcePath("game.plist"));
    startResources();
    EXPECT_FALSE(gGameContext::init("game.plist"));
    EXPECT_TRUE(m_boxes.empty());
}

// The first-run state has to survive free, so it is kept in the user data folder, not in the
// context. Each test gets a new folder, which is why the first init here counts as a first run and
// the second, on the same folder, does not.
TEST_F(GameContextInit, FirstRunWritesTheUserCopySoTheNextStartIsNoFirstRun)
{
    startResources();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    EXPECT_TRUE(gGameContext::isFirstRun());
    gGameContext::free();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    EXPECT_FALSE(gGameContext::isFirstRun());
}

TEST_F(GameContextInit, LetterboxSpritesWrapTheirTextures)
{
    startResources();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    // Bits 15 and 16 make the mask 0x18000, which hides the other bits of the state word. The tile
    // must have both set, the line just the V bit.
    const uint32_t wrapU = 1u << 15, wrapV = 1u << 16;
    const uint32_t tile = gGameContext::getEarTile()->m_mesh.m_stateWord;
    const uint32_t line = gGameContext::getEarLine()->m_mesh.m_stateWord;
    EXPECT_EQ(tile & (wrapU | wrapV), wrapU | wrapV);
    EXPECT_EQ(line & (wrapU | wrapV), wrapV);
    // Resource names put a space, not a slash, between the folder and the file.
    EXPECT_EQ(gGameContext::getEarTile()->getTextureName(), "data/share/image/gui ear_tile.png");
    EXPECT_EQ(gGameContext::getEarLine()->getTextureName(), "data/share/image/gui ear_line.png");
}

using GameContextEarsDeath = ContextFixture;

TEST_F(GameContextEarsDeath, MissingEarsEndTheProcess)
{
    // In this style the child process starts the test binary again and runs this test from the
    // beginning, so it builds its own fixture and temporary folder instead of continuing from a
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::remove(resourcePath("data/share/main/other/ears.xml"));
    startResources();
    // An exit status keeps eight bits, so exit(-1) is also seen as 255.
    EXPECT_EXIT(gGameContext::loadEars(), ::testing::ExitedWithCode(255), "");
}

using GameContextWindowMode = ContextFixture;

// Compares each desktop with the 1024x768 design size. Falling short in one dimension is enough to
// force fullscreen, and the shape is judged against 4:3. For 1024x600, 1024 * 3 = 3072 is more
// than 600 * 4 = 2400, so it is wider; for 1000x800, 3000 is less than 3200, so it is taller.
TEST_F(GameContextWindowMode, DesktopDecidesFullscreenAndBarSides)
{
    struct Case
    {
        int desktopWidth, desktopHeight;
        bool fullscreenBefore;
        bool fullscreenAfter, wider, taller;
    };
    const Case cases[] = {
        {800, 600, false, true, false, false},   // too small: fullscreen is forced, 4:3 needs no bars
        {1024, 600, false, true, true, false},   // too low, and wider than 4:3
        {1000, 800, false, true, false, true},   // too narrow, and taller
        {1024, 768, false, false, false, false}, // the design size itself
        {1600, 1200, true, true, false, false},  // 4:3 fullscreen: no bars
        {1920, 1080, false, false, true, false}, // 16:9
        {1366, 768, true, true, true, false},    {1280, 1024, false, false, false, true}, // 5:4
        {2560, 1600, false, false, true, false},                                          // 16:10
    };
    startResources();
    // The context is started once and carries its state from case to case, so each case sets both
    // the desktop size and the fullscreen flag before applying the mode.
    ASSERT_TRUE(gGameContext::init("game.plist"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
        gApplication->m_desktopSize = KES::KS_POINT(c.desktopWidth, c.desktopHeight);
        gGameContext::setFullscreen(c.fullscreenBefore);
        gGameContext::applyWindowMode();
        // The fullscreen flag is held by the context, its settings and the application; after
        // applyWindowMode the three must agree.
        EXPECT_EQ(gGameContext::isFullscreen(), c.fullscreenAfter);
        EXPECT_EQ(gGameContext::getSettings().getBool("fullscreen"), c.fullscreenAfter);
        EXPECT_EQ(gApplication->m_fullscreen, c.fullscreenAfter);
        EXPECT_TRUE(gApplication->m_useDesktopSize);
        // The window keeps the design size on larger desktops too; the bars make up the
        // difference.
        EXPECT_EQ(gApplication->m_windowSize, KES::KS_POINT(1024, 768));
        EXPECT_EQ(gGameContext::isWider(), c.wider);
        EXPECT_EQ(gGameContext::isTaller(), c.taller);
        EXPECT_EQ(KES::KS_TRANSFORM3_AUTO::getScreenWidth(), 1024);
        EXPECT_EQ(KES::KS_TRANSFORM3_AUTO::getScreenHeight(), 768);
    }
}

TEST_F(GameContextWindowMode, SmallDesktopStoresFullscreenInTheUserCopy)
{
    // Set before init, because init itself applies the window mode: this test never calls
    // applyWindowMode, yet expects fullscreen to be on and saved.
    gApplication->m_desktopSize = KES::KS_POINT(800, 600);
    startResources();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    EXPECT_TRUE(gGameContext::isFullscreen());
    std::ifstream in(gGameContext::getSaveFolder() + "game.plist");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t key = text.find("<key>fullscreen</key>");
    ASSERT_NE(key, std::string::npos) << text;
    // Skips the white space between the key and its value. Comparing five characters accepts both
    // "<true/>" and "<true />".
    const size_t value = text.find_first_not_of(" \t\r\n", key + std::strlen("<key>fullscreen</key>"));
    EXPECT_EQ(text.compare(value, 5, "<true"), 0) << text;
}

TEST_F(GameContextWindowMode, UnknownDesktopForcesNothing)
{
    startResources();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    // A 0x0 desktop stands for an unknown size. Taken as a real size it would be smaller than the
    // design size and force fullscreen.
    gApplication->m_desktopSize = KES::KS_POINT(0, 0);
    gGameContext::setFullscreen(false);
    gGameContext::applyWindowMode();
    EXPECT_FALSE(gGameContext::isFullscreen());
    EXPECT_FALSE(gGameContext::isWider());
    EXPECT_FALSE(gGameContext::isTaller());
}

// Needs no fixture, because computeEarLayout takes the flags, sizes and line texture size as
// arguments and returns the layout.
TEST(GameContextEars, LayoutPerDesktopShape)
{
    const KES::KS_POINT window(1024, 768);
    const KES::KS_POINTf lineTexture(8.0f, 4.0f);
    struct Case
    {
        const char* name;
        bool drawBars, wider, taller;
        KES::KS_POINT desktop;
        bool visible;
        KES::KS_POINTf tile, line;
        int hotSpots[2];
        KES::KS_POINTf at[2];
    };
    // On a wide desktop the tile is three bar widths across, 3 * 170 = 510, and as high as the
    // window; on a tall one it is as wide as the window and one bar high. The line keeps its
    // texture's thickness, 8 or 4, and stretches along the other axis. The two placements sit at
    // the right and left edges, or at the bottom and top.
    const Case cases[] = {
        // 1920 / 1080 * 768 = 1365.33 -> 1365; (1365 - 1024) / 2 = 170.
        {"16:9",
         true,
         true,
         false,
         {1920, 1080},
         true,
         {510.0f, 768.0f},
         {8.0f, 768.0f},
         {0, 2},
         {{1024.0f, 0.0f}, {0.0f, 0.0f}}},
        // 1366 / 768 * 768 = 1366; 342 / 2 = 171.
        {"1366x768",
         true,
         true,
         false,
         {1366, 768},
         true,
         {513.0f, 768.0f},
         {8.0f, 768.0f},
         {0, 2},
         {{1024.0f, 0.0f}, {0.0f, 0.0f}}},
        // (1024 - 768) / 2 = 128; the line spans the desktop width.
        {"5:4",
         true,
         false,
         true,
         {1280, 1024},
         true,
         {1024.0f, 128.0f},
         {1280.0f, 4.0f},
         {0, 6},
         {{0.0f, 768.0f}, {0.0f, 0.0f}}},
        // (1025 - 768) / 2 = 128, halved toward zero.
        {"odd height",
         true,
         false,
         true,
         {1024, 1025},
         true,
         {1024.0f, 128.0f},
         {1024.0f, 4.0f},
         {0, 6},
         {{0.0f, 768.0f}, {0.0f, 0.0f}}},
        {"windowed", false, true, false, {1920, 1080}, false, {}, {}, {0, 0}, {}},
        {"4:3", true, false, false, {1600, 1200}, false, {}, {}, {0, 0}, {}},
        {"unknown desktop", true, true, false, {0, 0}, false, {}, {}, {0, 0}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const gEarLayout layout =
            gGameContext::computeEarLayout(c.drawBars, c.wider, c.taller, window, c.desktop, lineTexture);
        // The cases without bars carry filler in the remaining fields, so they are skipped after
        // this check.
        ASSERT_EQ(layout.visible, c.visible);
        if (!c.visible)
            continue;
        // The expected sizes are whole numbers that a float holds exactly, so they are compared
        // without a tolerance.
        EXPECT_EQ(layout.tileSize.x, c.tile.x);
        EXPECT_EQ(layout.tileSize.y, c.tile.y);
        EXPECT_EQ(layout.lineSize.x, c.line.x);
        EXPECT_EQ(layout.lineSize.y, c.line.y);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(layout.placements[i].hotSpot, c.hotSpots[i]) << i;
            EXPECT_EQ(layout.placements[i].position.x, c.at[i].x) << i;
            EXPECT_EQ(layout.placements[i].position.y, c.at[i].y) << i;
        }
    }
}

TEST_F(GameContextInit, LayoutEarsDrawsWithoutARendererAndKeepsWindowedClear)
{
    startResources();
    ASSERT_TRUE(gGameContext::init("game.plist"));
    gApplication->m_desktopSize = KES::KS_POINT(1920, 1080);
    gGameContext::setFullscreen(true);
    // Comes before layoutEars because the wider and taller flags are brought up to date here.
    gGameContext::applyWindowMode();
    gGameContext::layoutEars();
    // Sized from the layout; the line has no texture here, so its width is 0.
    EXPECT_EQ(gGameContext::getEarTile()->getWidth(), 510.0f);
    EXPECT_EQ(gGameContext::getEarTile()->getHeight(), 768.0f);
    EXPECT_EQ(gGameContext::getEarLine()->getHeight(), 768.0f);

    gGameContext::setFullscreen(false);
    // This desktop is large enough not to force fullscreen again. In fullscreen its shape would
    // give a tile 1024 wide, so an unchanged 510 shows that the layout was skipped.
    gApplication->m_desktopSize = KES::KS_POINT(1280, 1024);
    gGameContext::applyWindowMode();
    gGameContext::layoutEars();
    // Windowed: nothing is laid out, the sizes stay as they were.
    EXPECT_EQ(gGameContext::getEarTile()->getWidth(), 510.0f);
}

} // namespace
