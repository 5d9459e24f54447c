/*
 * Checks how the start-up settings, the edition list and the user's own copy of the settings work
 * together, using real files in a temporary folder. The fixture writes the two lists, mounts their
 * folders in a resource manager and makes that manager the global one. Tests then read the
 * settings, load the edition they name and, in some cases, read or write the user copy. The save
 * folder is built from the company and product of the chosen edition, so an edition has to be
 * loaded before the user copy is touched.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/data/paths.h"
#include "engine/data/plist.h"
#include "engine/data/resource_manager.h"
#include "game/logic/edition_store.h"
#include "game/logic/game_context.h"
#include "platform/os/file_system.h"
#include "platform/os/message_box.h"
#include "tests/data/data_test_support.h"

namespace
{
std::string plistOf(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// The "extra" key has no meaning to these tests as a setting. It shows whether writing the user
// copy carries along keys that have no getter of their own.
std::string settingsPlist(const std::string& edition, bool fullscreen, const std::string& hash)
{
    return plistOf("<key>lang</key><string>en</string><key>edition</key><string>" + edition +
                   "</string><key>fullscreen</key>" + (fullscreen ? "<true/>" : "<false/>") +
                   "<key>player_hash</key><string>" + hash + "</string><key>extra</key><integer>7</integer>");
}

// Two usable editions and two whose company would lead out of the user data folder. "one" has
// chain and only_one while "two" lacks them, so a switch between them shows whether old keys
// survive.
std::string editionsPlist()
{
    return plistOf("<key>one</key><dict><key>company</key><string>Co</string><key>product</key>"
                   "<string>Prod</string><key>chain</key><true/><key>only_one</key><string>x</string></dict>"
                   "<key>two</key><dict><key>company</key><string>Co</string><key>product</key>"
                   "<string>Two</string></dict>"
                   "<key>climbing</key><dict><key>company</key><string>..</string><key>product</key>"
                   "<string>escape</string></dict>"
                   "<key>absolute</key><dict><key>company</key><string>/tmp</string><key>product</key>"
                   "<string>x</string></dict>");
}

std::string readBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string. Passed on to start, that means the file
    // is not written, and the test fails at its first read.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string sampleFile(const std::string& relative)
{
    return readBytes(std::string(KES_SOURCE_DIR) + "/sample/Resources/" + relative);
}
} // namespace

// A resource folder with a data copy of the settings and an edition list,
// a resource manager over it, and a private user data folder.
class GameSettings : public ScratchResources
{
  protected:
    void SetUp() override
    {
        // The base class has to make the folder first, since the user data path below is built
        // from it.
        ScratchResources::SetUp();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // Whether the variable was set is kept apart from its value, so that TearDown can tell an
        // empty value from an absent one.
        m_hadXdg = xdg != nullptr;
        m_savedXdg = xdg ? xdg : "";
        m_userData = m_base + "/user";
        ::setenv("XDG_DATA_HOME", m_userData.c_str(), 1);
        m_savedManager = gResourceManager;
        // Boxes are collected as "caption: text" for comparison. The lambda holds this, so
        // TearDown has to take the sink away before the fixture is destroyed.
        plat::setMessageBoxSink([this](const std::string& caption, const std::string& text)
                                { m_boxes.push_back(caption + ": " + text); });
    }
    void TearDown() override
    {
        plat::setMessageBoxSink(nullptr);
        // The global pointer is put back before the manager it pointed to is destroyed. The
        // manager in turn goes before m_paths, because it was built with a raw pointer to it.
        gResourceManager = m_savedManager;
        m_manager.reset();
        if (m_hadXdg)
            ::setenv("XDG_DATA_HOME", m_savedXdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ScratchResources::TearDown();
    }

    // An empty string means that the file is not written; a file left by an earlier call stays.
    // The files are written before the mounts, so they are in place when the folders are mounted.
    void start(const std::string& settings, const std::string& editions)
    {
        if (!settings.empty())
            writeFile("game.plist", settings);
        if (!editions.empty())
            writeFile("data/share/main/other/editions.plist", editions);
        m_paths = std::make_unique<KCPaths>(m_base, false);
        m_manager = std::make_unique<KCResourceManager>(m_paths.get());
        m_manager->mount("");
        m_manager->mount("data/share/main/other");
        gResourceManager = m_manager.get();
    }

    // The order matters: the edition to load is the one named by the settings just read, and a
    // failed read stops the chain before loadEdition.
    bool startGame(const std::string& edition)
    {
        return gGameContext::readSettings("game.plist") && gGameContext::loadEdition() &&
               gGameContext::getSettings().getString("edition") == edition;
    }

    // Needs a loaded edition, as the folder comes from it. A failing ASSERT leaves only this
    // helper, so the failure is recorded but the calling test goes on.
    void writeUserCopy(const std::string& content)
    {
        const std::string folder = gGameContext::getSaveFolder();
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(plat::createFolderChain(folder));
        std::ofstream(folder + "game.plist", std::ios::binary) << content;
    }

    std::string m_userData;
    std::string m_savedXdg;
    bool m_hadXdg = false;
    KCResourceManager* m_savedManager = nullptr;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_manager;
    std::vector<std::string> m_boxes;
};

// The has() check is needed because getters answer a missing key with false or an empty text,
// which would look like a valid value here.
TEST_F(GameSettings, SampleDataNamesAnEditionWithEveryKey)
{
    start(sampleFile("game.plist"), sampleFile("data/share/main/other/editions.plist"));
    ASSERT_TRUE(gGameContext::readSettings("game.plist"));
    EXPECT_EQ(gGameContext::getLanguage(), "en");
    ASSERT_TRUE(gGameContext::loadEdition());
    EXPECT_EQ(gGameContext::getSaveFolder(), m_userData + "/Mevralt Studio/Mevralt Pairs/");

    const char* keys[] = {
        "company",          "product",      "chain",    "bowling",  "free",   "f2p", "default_player",
        "player",           "leaderboard",  "trophies", "tutorial", "scenes", "ad",  "gameplay_settings",
        "gameplay_windows", "window_title", "url_file", "exe_file"};
    struct Edition
    {
        const char* name;
        bool chain;
        bool bowling;
    };
    // The flags differ between neighbours, so an edition left over from the previous round would
    // show: going from "chain" to "bowling" flips both.
    const Edition editions[] = {{"pairs", false, false}, {"chain", true, false}, {"bowling", false, true}};
    for (const Edition& e : editions)
    {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(gEditionStore.selectEdition(e.name));
        for (const char* key : keys)
            EXPECT_TRUE(gGameContext::getEdition().has(key)) << key;
        EXPECT_EQ(gGameContext::getEdition().getBool("chain"), e.chain);
        EXPECT_EQ(gGameContext::getEdition().getBool("bowling"), e.bowling);
        EXPECT_FALSE(gGameContext::getEdition().getString("product").empty());
    }
}

// Without a user copy the read fails and the values of the data copy stay in force, here
// fullscreen on and the hash "data-hash".
TEST_F(GameSettings, FirstRunWritesTheUserCopyAtOnce)
{
    start(settingsPlist("one", true, "data-hash"), editionsPlist());
    ASSERT_TRUE(startGame("one"));
    EXPECT_FALSE(gGameContext::readUserSettings("game.plist")) << "no user copy yet";
    EXPECT_TRUE(gGameContext::isFullscreen());
    EXPECT_EQ(gGameContext::getPlayerHash(), "data-hash");

    gGameContext::writeSettings();
    const std::string written = readBytes(m_userData + "/Co/Prod/game.plist");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.compare(0, 3, "\xEF\xBB\xBF"), 0) << "byte-order mark";
    EXPECT_NE(written.find("<?xml"), std::string::npos);
    EXPECT_NE(written.find("\n\t<dict>"), std::string::npos) << "tab indentation";
    pugi::xml_document document;
    // Steps over the three bytes of the mark checked above, so the parser gets text that begins
    // with the XML declaration.
    ASSERT_TRUE(document.load_string(written.c_str() + 3));
    // The user copy has "root" as its top element where the data copy has "plist". The read below
    // shows that this form is accepted too.
    EXPECT_STREQ(document.document_element().name(), "root");
    EXPECT_STREQ(document.document_element().attribute("version").value(), "1.0");

    // The next start is no first run, and every data key was carried along.
    EXPECT_TRUE(gGameContext::readUserSettings("game.plist"));
    EXPECT_NE(written.find("<key>extra</key>"), std::string::npos);
    // The folder may hold nothing but the finished file; a temporary file left over from writing
    // would fail this comparison.
    EXPECT_EQ(plat::listFolder(m_userData + "/Co/Prod", plat::ListMode::Files),
              std::vector<std::string>{"game.plist"});
}

// For these two settings the user copy wins even where it lacks them. In the first case the data
// copy says fullscreen and the user copy holds only the hash "u", so the result is fullscreen off,
// not the value from the data. Edition and language stay with the data copy.
TEST_F(GameSettings, UserCopyDecidesFullscreenAndPlayerHash)
{
    struct Case
    {
        const char* label;
        bool dataFullscreen;
        std::string userBody;
        bool fullscreen;
        std::string hash;
    };
    const Case cases[] = {
        {"missing fullscreen switches true off", true, "<key>player_hash</key><string>u</string>", false,
         "u"},
        {"missing hash empties it", false, "<key>fullscreen</key><true/>", true, ""},
        {"both taken", false, "<key>fullscreen</key><true/><key>player_hash</key><string>/p/x</string>", true,
         "/p/x"},
        {"other keys ignored", true,
         "<key>fullscreen</key><true/><key>edition</key><string>two</string><key>lang</key><string>de</"
         "string>",
         true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The context is global and the previous case has changed fullscreen and hash in it, so
        // each case reads the data copy again.
        start(settingsPlist("one", c.dataFullscreen, "data-hash"), editionsPlist());
        ASSERT_TRUE(startGame("one"));
        writeUserCopy("<root version=\"1.0\"><dict>" + c.userBody + "</dict></root>");
        ASSERT_TRUE(gGameContext::readUserSettings("game.plist"));
        EXPECT_EQ(gGameContext::isFullscreen(), c.fullscreen);
        EXPECT_EQ(gGameContext::getPlayerHash(), c.hash);
        EXPECT_EQ(gGameContext::getSettings().getString("edition"), "one");
        EXPECT_EQ(gGameContext::getLanguage(), "en");
    }
}

// None of these copies holds a complete dictionary. The read has to fail before it changes a
// setting: fullscreen stays true, whereas a copy accepted without that key would turn it off.
TEST_F(GameSettings, DamagedUserCopyMeansAFirstRunAndIsRepaired)
{
    const std::string damaged[] = {
        "",
        "<root><dict><key>fullscreen</key>",
        "<root version=\"1.0\"><dict><key>a</key></dict></root>",
        "<root version=\"1.0\"><array/></root>",
        "not xml at all \x01\x02",
    };
    for (const std::string& content : damaged)
    {
        SCOPED_TRACE(content);
        start(settingsPlist("one", true, "h"), editionsPlist());
        ASSERT_TRUE(startGame("one"));
        // Replaces the good copy that the previous round's writeSettings left, so each round
        // begins with a damaged one.
        writeUserCopy(content);
        EXPECT_FALSE(gGameContext::readUserSettings("game.plist"));
        EXPECT_TRUE(gGameContext::isFullscreen());
        gGameContext::writeSettings();
        EXPECT_TRUE(gGameContext::readUserSettings("game.plist")) << "the rewrite repairs the copy";
    }
}

// With company ".." and product "escape" the path would be user/../escape, a folder beside the
// user folder; "/tmp" is absolute. Both must give an empty save folder, and with that writing
// creates nothing and reading fails.
TEST_F(GameSettings, SaveFolderNeverLeavesTheUserDataFolder)
{
    start(settingsPlist("climbing", false, ""), editionsPlist());
    ASSERT_TRUE(startGame("climbing"));
    for (const char* edition : {"climbing", "absolute"})
    {
        SCOPED_TRACE(edition);
        ASSERT_TRUE(gGameContext::readSettings("game.plist"));
        ASSERT_TRUE(gEditionStore.selectEdition(edition));
        EXPECT_EQ(gGameContext::getSaveFolder(), "");
        gGameContext::writeSettings();
        EXPECT_FALSE(gGameContext::readUserSettings("game.plist"));
    }
    // Checks the place that ".." would have led to, and also that the refused writes did not even
    // create the user data folder.
    EXPECT_EQ(plat::getPathKind(m_base + "/escape"), plat::PathKind::None);
    EXPECT_EQ(plat::getPathKind(m_userData), plat::PathKind::None);

    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The text is copied because the pointer from getenv may not outlive unsetenv. Afterwards the
    // pointer only tells whether HOME was set.
    std::string savedHome = home ? home : "";
    ::unsetenv("HOME");
    ASSERT_TRUE(gEditionStore.selectEdition("one"));
    // Without HOME the password database may still name a home folder; the
    // save folder is then under it, else there is none.
    const std::string folder = gGameContext::getSaveFolder();
    EXPECT_TRUE(folder.empty() || folder.find("/.local/share/Co/Prod/") != std::string::npos) << folder;
    if (home)
        ::setenv("HOME", savedHome.c_str(), 1);
}

// Missing and damaged settings make init fail without a message box; an unknown edition name is
// reported in one.
TEST_F(GameSettings, InitFailsWithoutSettingsOrWithAnUnknownEdition)
{
    struct Case
    {
        const char* label;
        std::string settings;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"no settings resource", "", {}},
        {"damaged settings resource", "<plist><dict><key>x</key>", {}},
        {"unknown edition",
         settingsPlist("nine", false, ""),
         {"Error: EDITION with name \"nine\" not found"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new folder for each case keeps files of an earlier one out. Only the base class steps
        // are repeated: running the whole SetUp again would save the test's own environment and
        // manager as the ones to restore.
        ScratchResources::TearDown();
        ScratchResources::SetUp();
        ::setenv("XDG_DATA_HOME", (m_base + "/user").c_str(), 1);
        m_boxes.clear();
        start(c.settings, editionsPlist());
        EXPECT_FALSE(gGameContext::init("game.plist"));
        gGameContext::free();
        EXPECT_EQ(m_boxes, c.boxes);
    }
}

// Each failure is followed by a look at the store, which must still hold what the last successful
// call put there.
TEST_F(GameSettings, EditionStoreKeepsItsStateOnFailures)
{
    start("", editionsPlist());
    KCEditionStore store;
    // A resource is addressed by its mounted folder, a space and the file name. In a new store a
    // failed load leaves both lists empty.
    EXPECT_FALSE(store.load("data/share/main/other missing.plist", nullptr, m_manager.get()));
    EXPECT_TRUE(store.getEditions().entries().empty());
    EXPECT_TRUE(store.getCurrent().entries().empty());

    ASSERT_TRUE(store.load("data/share/main/other editions.plist", "one", m_manager.get()));
    EXPECT_EQ(store.getCurrent().getString("only_one"), "x");
    // The unknown name must be found out before the current edition is cleared, so the product is
    // still "Prod" afterwards.
    EXPECT_FALSE(store.selectEdition("nine"));
    EXPECT_EQ(store.getCurrent().getString("product"), "Prod");
    ASSERT_TRUE(store.selectEdition("two"));
    EXPECT_FALSE(store.getCurrent().has("only_one")) << "a second selection replaces every key";
    EXPECT_FALSE(store.getCurrent().has("chain"));
    EXPECT_EQ(store.getCurrent().getString("product"), "Two");
    // Here the list itself is readable and only the edition name is unknown. The load still counts
    // as failed, and "two" stays selected.
    EXPECT_FALSE(store.load("data/share/main/other editions.plist", "nine", m_manager.get()));
    EXPECT_EQ(store.getCurrent().getString("product"), "Two");

    writeFile("data/share/main/other/broken.plist", "<plist><dict><key>");
    // The folder was mounted before this file existed, so it is mounted again for the manager to
    // find it.
    m_manager->mount("data/share/main/other");
    EXPECT_FALSE(store.load("data/share/main/other broken.plist", nullptr, m_manager.get()));
    EXPECT_TRUE(store.getEditions().has("one")) << "a damaged list keeps the editions read before";

    // The reference taken for reading is given back.
    EXPECT_LE(m_manager->findEntry("data/share/main/other editions.plist")->m_referenceCount, 0);
}
