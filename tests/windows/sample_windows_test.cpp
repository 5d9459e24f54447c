/*
 * Checks the sample data itself: the window lists, the menu art, the draw order and the agreement
 * between editions. SetUp mounts the resources and a game context over a null GPU device, so
 * windows load and draw without a screen. Some tests build a KCWindowManager from a list the
 * current edition names, another goes through the editions one by one, and the last reads the XML
 * files straight from disk. Windows hold textures that the renderer made, so the manager has to go
 * first and the renderer last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/data/plist.h"
#include "engine/data/string_table.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/window_simple.h"
#include "game/logic/edition_store.h"
#include "game/logic/game.h"
#include "platform/gpu/null/null_device.h"
#include "tests/context/context_fixture.h"
#include "tests/windows/window_test_support.h"

namespace
{

// Builds the same window class for whatever document it is given and does not look at the root's
// type. Nothing here deletes the window, so whoever calls the factory has to own the pointer.
KCWindow* simpleWindowFactory(const pugi::xml_document& document)
{
    auto* window = new KCWindow_Simple();
    window->load(document.document_element());
    return window;
}

// The sample data set as the game mounts it, with textures made on the null
// device and the sample strings loaded.
class SampleWindows : public ContextFixture
{
  protected:
    // Set in the constructor because ContextFixture::SetUp() is the first thing SetUp() calls, and
    // a flag set later would miss it.
    SampleWindows() { m_useBuiltSample = true; }

    void SetUp() override
    {
        ContextFixture::SetUp();
        // One picture stands for the whole generated set. Skipping here leaves SetUp() early, but
        // TearDown() still runs, with no renderer and no window manager made.
        if (!std::filesystem::exists(resourcePath("data/share/image/title/background_menu.png")))
            GTEST_SKIP() << "the sample pictures are not generated in this build";
        // Has to come before init(), which makes the device; the drawing test later casts that
        // device to NullDevice.
        plat::gpu::forceNullBackend(true);
        m_renderer = std::make_unique<KCRenderer>();
        ASSERT_EQ(m_renderer->init(nullptr, 0.1f, 0.0f), 1);
        startResources();
        // The resource manager keeps a bare pointer to the renderer, so TearDown() clears it
        // before the renderer is destroyed.
        gResourceManager->setTextureFactory(m_renderer.get());
        ASSERT_TRUE(gGameContext::init("game.plist"));
        ASSERT_TRUE(gGameContext::mountResourceLists());
        pugi::xml_document* strings = gResourceManager->getXml("strings.xml");
        ASSERT_NE(strings, nullptr);
        gGameContext::getStringTable()->load(strings);
        // The document was fetched only to fill the string table, so it is given back as soon as
        // that is done.
        gResourceManager->releaseByName("strings.xml");
        // Each manager update advances by this fixed step, which lets a test wait for a fade by
        // counting updates.
        gFrameTime = kFrame;
        // The expected numbers below rest on this size: backdrops of 1024 by 768 and a title
        // centred at 512, 384.
        KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);
    }

    // The order matters: windows go first because they use resources, then the game context, then
    // the garbage collection frees what nobody holds while the renderer that made the textures
    // still exists. The resource manager may be null if SetUp() stopped early.
    void TearDown() override
    {
        m_manager.reset();
        gGameContext::free();
        if (gResourceManager)
        {
            gResourceManager->collectGarbage();
            gResourceManager->setTextureFactory(nullptr);
        }
        ContextFixture::TearDown();
        m_renderer.reset();
    }

    // Replaces the manager of any earlier call, so references to that manager and pointers to its
    // windows are dead afterwards. The key is looked up in the current edition. A failed load is
    // reported with EXPECT because an ASSERT cannot leave a function that returns a value.
    KCWindowManager& loadList(const char* editionKey)
    {
        m_manager = std::make_unique<KCWindowManager>(&simpleWindowFactory, gGameContext::getStringTable());
        EXPECT_TRUE(m_manager->loadWindowList(gGameContext::getEdition().getString(editionKey)))
            << editionKey;
        return *m_manager;
    }

    // The renderer's default texture counts as no texture, so a widget that ended up with it fails
    // the check just as one with a null texture does.
    bool holdsRealTexture(const KES::KC_MESH* mesh) const
    {
        return mesh && mesh->m_texture && mesh->m_texture != m_renderer->getDefaultTexture();
    }

    // Declared before the manager because members are destroyed in reverse order: even without
    // TearDown() the windows would go before the renderer.
    std::unique_ptr<KCRenderer> m_renderer;
    std::unique_ptr<KCWindowManager> m_manager;
};

TEST_F(SampleWindows, TheEditionsNameBothWindowLists)
{
    ASSERT_NE(gGameContext::getWindowManager(), nullptr);
    KCWindowManager& scenes = loadList("scenes");
    std::vector<std::string> names;
    for (const KCWindow* window : scenes.getAllWindows())
        names.push_back(window->getName());
    // The menus' list goes on with the screens; these three lead it.
    ASSERT_GE(names.size(), 3u);
    // The size check above has to stop the test first, since resize() would pad a shorter list
    // with empty names.
    names.resize(3);
    EXPECT_EQ(names, (std::vector<std::string>{"window_background", "window_black_screen", "title"}));

    // Every entry of the HUD's list gives a window of its own name.
    KCWindowManager& hud = loadList("gameplay_windows");
    // Reads the same list again as plain XML, to have a count that does not come from the window
    // manager.
    pugi::xml_document* list =
        gResourceManager->getXml(gGameContext::getEdition().getString("gameplay_windows"));
    ASSERT_NE(list, nullptr);
    size_t entries = 0;
    // The attribute converts to true when it is present, even with an empty value, so entries
    // without a file are left out of the count.
    for (pugi::xml_node entry : list->document_element().children())
        entries += entry.attribute("file") ? 1 : 0;
    gResourceManager->release(list);
    ASSERT_EQ(hud.getAllWindows().size(), entries);
    // A set drops repeated names, so its size equals the entry count only if no two windows share
    // a name: ten entries with one name used twice would give nine.
    std::set<std::string> hudNames;
    for (const KCWindow* window : hud.getAllWindows())
        hudNames.insert(window->getName());
    EXPECT_EQ(hudNames.size(), entries);
    EXPECT_EQ(hudNames.count("gWidnow"), 0u);
}

TEST_F(SampleWindows, TheFirstWindowsAreDrawnWithTheSampleArt)
{
    KCWindowManager& manager = loadList("scenes");
    // Backgrounds are expected to hold their textures from here until closeAll() at the end of the
    // test.
    manager.openAll();

    for (const char* name : {"window_background", "window_black_screen"})
    {
        SCOPED_TRACE(name);
        KCWindow* window = manager.find(name);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->getBackground(), nullptr);
        EXPECT_TRUE(window->getBackground()->holdsTexture());
        EXPECT_FLOAT_EQ(window->getBackground()->getWidth(), 1024.0f);
        EXPECT_FLOAT_EQ(window->getBackground()->getHeight(), 768.0f);
    }
    // The black screen covers everything and takes the input meanwhile.
    KCWindow* black = manager.find("window_black_screen");
    EXPECT_TRUE(black->isModal());
    EXPECT_GT(black->getLayer(), manager.find("title")->getLayer());
    EXPECT_EQ(black->getBackgroundEndColor(), KES::KS_COLOR(0xFF000000u));

    KCWindow* title = manager.find("title");
    ASSERT_NE(title, nullptr);
    // Buttons have the ids 1 to 7 and each one's label has the id plus ten, so button 3 goes with
    // label 13.
    for (int id = 1; id <= 7; ++id)
    {
        SCOPED_TRACE(id);
        // The cast gives null both for a missing widget and for one of another type, so one check
        // covers both.
        auto* button = dynamic_cast<KES::KC_GUI_BUTTON5*>(title->getGuiRoot()->findById(id));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(holdsRealTexture(button->getQuad()));
        auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(title->getGuiRoot()->findById(10 + id));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isLoaded());
        EXPECT_EQ(title->getSoundForWidget(id), "btnclick");
    }
    // No null check is needed: the first pass of the loop has already asserted that label 11
    // exists and has this type.
    auto* play = dynamic_cast<KES::KC_GUI_WLABEL*>(title->getGuiRoot()->findById(11));
    EXPECT_EQ(play->getText(), L"Play");

    // The main menu: the background, then the title fading in over it.
    manager.show("window_background");
    manager.show("title", true);
    // The fade has to be over within eight updates, or the title would still be busy and its first
    // button not fully opaque.
    for (int i = 0; i < 8; ++i)
        manager.update();
    EXPECT_FALSE(title->isBusy());
    EXPECT_FLOAT_EQ(title->getCurrentTransform()->position.x, 512.0f);
    EXPECT_FLOAT_EQ(title->getCurrentTransform()->position.y, 384.0f);
    KES::KC_GUI_OBJECT* first = title->getGuiRoot()->findById(1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FLOAT_EQ(first->getAlpha(), 1.0f);

    // Drawing has to happen between beginFrame() and endFrame(). The null device records the
    // draws, and a non-empty record shows that something was drawn, not which picture.
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    manager.draw();
    m_renderer->endFrame();
    auto* device = dynamic_cast<plat::gpu::NullDevice*>(m_renderer->getDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->draws().empty());

    // No update follows, so the close has to take effect within this call and the background has
    // to let go of its texture at once.
    manager.closeAll(true);
    EXPECT_FALSE(title->isOpen());
    EXPECT_FALSE(manager.find("window_background")->getBackground()->holdsTexture());
}

// Draw levels group a level's pictures by texture, which can reorder them:
// a window's backdrop (a picture listed before any text or button) must
// still be drawn before the texts and buttons the file puts over it, or it
// covers them.
TEST_F(SampleWindows, EveryBackdropStaysBehindWhatTheFilePutsOverIt)
{
    const auto isTextOrButton = [](KES::KC_GUI_OBJECT* widget)
    {
        return dynamic_cast<KES::KC_GUI_WLABEL*>(widget) != nullptr ||
               dynamic_cast<KES::KC_GUI_BUTTON5*>(widget) != nullptr;
    };
    for (const char* edition : {"pairs", "chain", "bowling"})
        for (const char* key : {"scenes", "gameplay_windows"})
        {
            // The settings come from the edition store and not from the current edition, so one
            // run covers all three; loadList() would look at the current edition only.
            KES::gPlist settings;
            gEditionStore.getEditions().getDict(settings, edition);
            m_manager =
                std::make_unique<KCWindowManager>(&simpleWindowFactory, gGameContext::getStringTable());
            ASSERT_TRUE(m_manager->loadWindowList(settings.getString(key))) << edition << " " << key;
            for (KCWindow* window : m_manager->getAllWindows())
            {
                SCOPED_TRACE(std::string(edition) + " " + window->getName());
                KCGuiRoot* gui = window->getGuiRoot();
                const std::vector<KES::KC_GUI_OBJECT*>& children = gui->getRoot()->getChildren();
                const auto firstOver = std::find_if(children.begin(), children.end(), isTextOrButton);
                // The search ends at the first text or button. With picture, label, button,
                // picture it finds the first picture and leaves the last one out; when a button
                // leads the list the range is empty and the window is skipped.
                const auto backdrop =
                    std::find_if(children.begin(), firstOver,
                                 [](KES::KC_GUI_OBJECT* child)
                                 { return dynamic_cast<KES::KC_GUI_IMAGE*>(child) != nullptr; });
                if (backdrop == firstOver || gui->getDrawLevels().empty())
                    continue;
                const std::vector<KES::KC_GUI_OBJECT*>& level = gui->getDrawLevels().front();
                // Gives the widget's index in the first draw level, or the level's size if it is
                // not there. A text drawn in some other level therefore counts as later than the
                // backdrop, while a backdrop missing from this level fails the comparison.
                const auto drawnAt = [&](KES::KC_GUI_OBJECT* widget)
                { return std::find(level.begin(), level.end(), widget) - level.begin(); };
                // Pictures listed after the backdrop are passed over; only texts and buttons must
                // come later in the level.
                for (auto over = firstOver; over != children.end(); ++over)
                    if (isTextOrButton(*over))
                    {
                        EXPECT_LT(drawnAt(*backdrop), drawnAt(*over)) << "widget " << (*over)->getId();
                    }
            }
        }
}

// An edition may load its own file for a menu window, but the game asks
// every edition for the same ones (the bowling HUD differs by design): one
// missing from an edition's list silently
// drops what it does there (the trophy popup, and with it the popup's pause).
TEST_F(SampleWindows, EveryEditionListsTheSameWindows)
{
    const KES::gPlist& editions = gEditionStore.getEditions();
    // Collects the names of the windows a list leads to. It works on the files alone, without a
    // window manager, so no edition has to be made current.
    const auto windowNames = [&](const std::string& listName)
    {
        std::string path = listName;
        // The first space in a resource name separates folder from file: "a b.xml" becomes
        // "a/b.xml" on disk.
        const size_t space = path.find(' ');
        if (space != std::string::npos)
            path[space] = '/';
        pugi::xml_document list;
        EXPECT_TRUE(list.load_file(resourcePath(path).c_str())) << listName;
        std::set<std::string> names;
        for (pugi::xml_node entry : list.document_element().children("window"))
        {
            std::string file = entry.attribute("file").value();
            const size_t at = file.find(' ');
            if (at != std::string::npos)
                file[at] = '/';
            pugi::xml_document window;
            EXPECT_TRUE(window.load_file(resourcePath(file).c_str())) << file;
            // The name is taken from the window's own file, so two editions may list different
            // files and still match. The set also makes order and repeats in a list irrelevant.
            names.insert(window.document_element().attribute("_name").value());
        }
        return names;
    };
    KES::gPlist pairs;
    editions.getDict(pairs, "pairs");
    const std::set<std::string> expected = windowNames(pairs.getString("scenes"));
    // Comparing the editions with each other would not notice a popup that all of them lack, so
    // the reference set is checked by itself first.
    EXPECT_GT(expected.count(gcGame::kTrophyPopup), 0u);
    for (const char* edition : {"chain", "bowling"})
    {
        KES::gPlist other;
        editions.getDict(other, edition);
        EXPECT_EQ(windowNames(other.getString("scenes")), expected) << edition;
    }
    // The chain's HUD is the pairs' one with its own button layout.
    KES::gPlist chain;
    editions.getDict(chain, "chain");
    EXPECT_EQ(windowNames(chain.getString("gameplay_windows")),
              windowNames(pairs.getString("gameplay_windows")));
    // Where the draw button stands is all that tells the two button files
    // apart: a change to one belongs in the other too.
    const auto withoutDrawPlace = [&](const char* file)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(resourcePath(std::string("data/share/main/other/") + file).c_str()));
        // Only a child of the button is removed, never the button being visited, so the loop over
        // its siblings stays valid.
        for (pugi::xml_node button : document.document_element().child("GUI").children("BUTTON5"))
            if (button.attribute("ID").as_int() == 4)
                button.remove_child("POSITION");
        std::ostringstream text;
        // Saving both trees the same way evens out indentation, and pugixml skips comments when it
        // loads with default options. What is left to differ is elements, attributes, their order
        // and their values.
        document.save(text);
        return text.str();
    };
    EXPECT_EQ(withoutDrawPlace("hud_buttons_chain.xml"), withoutDrawPlace("hud_buttons.xml"));
}

} // namespace
