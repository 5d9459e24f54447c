/*
 * Checks how the context mounts the folders named in a resource list, adds the language folder,
 * and later unmounts them, and how it reads the table of card faces. The list tests write a small
 * XML list into the copied resources, start the resource manager and compare the remembered names
 * with what is really mounted. Entries that cannot be mounted are dropped quietly; the result of
 * the call depends on the list being there and on the language folder.
 */
#include <gtest/gtest.h>

#include "engine/data/plist.h"
#include "engine/data/resource_manager.h"
#include "game/logic/game_context.h"
#include "tests/context/context_fixture.h"

namespace
{

// Adds two small folders to be listed, a second language folder, and a folder beside Resources
// that the refusal tests try to reach.
class ResourceListTest : public ContextFixture
{
  protected:
    void SetUp() override
    {
        ContextFixture::SetUp();
        writeResource("data/a/one.txt", "1");
        writeResource("data/b/two.txt", "2");
        writeResource("data/fr/strings.xml", "<Workbook/>");
        // Lies outside the resource folder: nothing in a list may reach it.
        std::filesystem::create_directories(m_base / "outside");
        std::ofstream(m_base / "outside" / "secret.txt") << "x";
        // These tests do not call init, so the language is set by hand. The context appends it to
        // "data/" to name the language folder.
        gGameContext::getSettings().setString("lang", "en");
    }

    // Folders are listed when they are mounted, so the list is written first.
    void writeListAndStart(const std::vector<std::string>& entries)
    {
        // Entries are raw XML elements, which lets a test pass one without a value.
        std::string xml = "<resource_list>";
        for (const std::string& e : entries)
            xml += e;
        writeResource("data/share/main/other/test_list.xml", xml + "</resource_list>");
        startResources();
    }

    // The same file that writeListAndStart writes, in the manager's form: a space parts the folder
    // from the file. startResources mounts that folder, so the list can be found.
    static constexpr const char* kList = "data/share/main/other test_list.xml";
};

TEST_F(ResourceListTest, MountsEveryValueThatIsThereAndRemembersThem)
{
    writeListAndStart({
        "<r value=\"data/a\"/>",
        "<r value=\"data/missing\"/>", // -1: not remembered
        "<r/>",                        // no value: skipped
        "<r value=\"data/b\"/>",
        "<r value=\"data/a\"/>", // mounted already: still remembered
    });
    ASSERT_TRUE(gGameContext::mountResourceLists(kList));
    // The names keep the order of the list, and the repeated data/a is kept as well.
    EXPECT_EQ(gGameContext::getMountedLists(), (std::vector<std::string>{"data/a", "data/b", "data/a"}));
    EXPECT_EQ(gGameContext::getLanguageFolder(), "data/en");
    EXPECT_TRUE(gResourceManager->isMounted("data/a"));
    EXPECT_TRUE(gResourceManager->isMounted("data/b"));
    EXPECT_TRUE(gResourceManager->isMounted("data/en"));
    EXPECT_NE(gResourceManager->findEntry("data/b two.txt"), nullptr);

    // data/a was listed twice, yet one call must leave it unmounted.
    gGameContext::unmountResourceLists();
    EXPECT_TRUE(gGameContext::getMountedLists().empty());
    EXPECT_FALSE(gResourceManager->isMounted("data/a"));
    EXPECT_FALSE(gResourceManager->isMounted("data/b"));
    EXPECT_FALSE(gResourceManager->isMounted("data/en"));
}

// Tries a leading "..", a climb that starts inside data, and an absolute path; each leads to the
// outside folder, which does exist, so a refusal cannot be put down to a missing folder. The good
// entry comes last to show that refused names do not stop the list.
TEST_F(ResourceListTest, NamesReachingOutsideTheResourceFolderAreRefused)
{
    const std::string absolute = (m_base / "outside").string();
    writeListAndStart({
        "<r value=\"../outside\"/>",
        "<r value=\"data/../../outside\"/>",
        "<r value=\"" + absolute + "\"/>",
        "<r value=\"data/a\"/>",
    });
    ASSERT_TRUE(gGameContext::mountResourceLists(kList));
    EXPECT_EQ(gGameContext::getMountedLists(), std::vector<std::string>{"data/a"});
    EXPECT_FALSE(gResourceManager->isMounted("../outside"));
    EXPECT_FALSE(gResourceManager->isMounted(absolute));
}

// The list is the same throughout, so the result follows the language folder alone. "../data"
// becomes "data/../data", which resolves to the real data folder and must still be refused.
TEST_F(ResourceListTest, LanguageFolderDecidesTheResult)
{
    writeListAndStart({"<r value=\"data/a\"/>"});
    struct Case
    {
        const char* lang;
        bool result;
    };
    const Case cases[] = {
        {"en", true},
        {"fr", true},
        {"de", false}, // no such folder
        {"../../outside", false},
        {"../data", false}, // a folder, but reached by climbing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lang);
        gGameContext::getSettings().setString("lang", c.lang);
        EXPECT_EQ(gGameContext::mountResourceLists(kList), c.result);
        EXPECT_EQ(gGameContext::getLanguageFolder(), std::string("data/") + c.lang);
        // The list itself was mounted either way, and a second call replaced
        // the first call's names instead of adding to them.
        EXPECT_EQ(gGameContext::getMountedLists(), std::vector<std::string>{"data/a"});
        // Takes the list and language folders down again, so the next language does not start on
        // top of them.
        gGameContext::unmountResourceLists();
    }
    EXPECT_FALSE(gResourceManager->isMounted("data/../data"));
}

// The folder in this name is mounted but the file is not in it; the call fails and remembers
// nothing.
TEST_F(ResourceListTest, MissingListFails)
{
    startResources();
    EXPECT_FALSE(gGameContext::mountResourceLists("data/share/main/other nothing_here.xml"));
    EXPECT_TRUE(gGameContext::getMountedLists().empty());
}

TEST_F(ResourceListTest, SampleListAndLanguageMount)
{
    startResources();
    // Called without an argument, it uses the context's default list from the sample resources.
    ASSERT_TRUE(gGameContext::mountResourceLists());
    EXPECT_EQ(gGameContext::getLanguageFolder(), "data/en");
    EXPECT_NE(gResourceManager->findEntry("strings.xml"), nullptr);
    for (const std::string& name : gGameContext::getMountedLists())
        EXPECT_TRUE(gResourceManager->isMounted(name)) << name;
}

using CardFacesTest = ContextFixture;

// Id 0 appears twice and keeps its first file, and the XML comment adds no face, so ids 0 and 3
// make a size of 2.
TEST_F(CardFacesTest, FirstFileOfAnIdStaysAndUnknownIdsReadEmpty)
{
    writeResource("data/share/main/other/cards_faces.xml",
                  "<cards_faces>"
                  "<face id=\"0\" file=\"data/share/image/cards faces_classic.png\"/>"
                  "<face id=\"3\" file=\"three.png\"/>"
                  "<face id=\"0\" file=\"later.png\"/>"
                  "<!-- a note -->"
                  "</cards_faces>");
    startResources();
    gGameContext::loadCardFaces();
    // The size is checked before the lookups, because asking for the unknown id 7 adds an entry.
    EXPECT_EQ(gGameContext::getCardFaces().size(), 2u);
    EXPECT_EQ(gGameContext::getCardFacesFile(0), "data/share/image/cards faces_classic.png");
    EXPECT_EQ(gGameContext::getCardFacesFile(3), "three.png");
    EXPECT_EQ(gGameContext::getCardFacesFile(7), "");
    // The unknown id is now listed, with an empty file.
    EXPECT_EQ(gGameContext::getCardFaces().count(7), 1u);
}

// A missing face list is tolerated, unlike missing ears, which end the process. The emptiness
// check comes before the lookup, since a lookup can add an id.
TEST_F(CardFacesTest, MissingListGivesNoFaces)
{
    std::filesystem::remove(resourcePath("data/share/main/other/cards_faces.xml"));
    startResources();
    gGameContext::loadCardFaces();
    EXPECT_TRUE(gGameContext::getCardFaces().empty());
    EXPECT_EQ(gGameContext::getCardFacesFile(0), "");
}

// Reads the list that comes with the sample instead of writing one, which ties ids 0 and 1 to
// their texture names.
TEST_F(CardFacesTest, SampleFacesNameTheirTextures)
{
    startResources();
    gGameContext::loadCardFaces();
    EXPECT_EQ(gGameContext::getCardFacesFile(0), "data/share/image/cards faces_classic.png");
    EXPECT_EQ(gGameContext::getCardFacesFile(1), "data/share/image/cards faces_large.png");
}

} // namespace
