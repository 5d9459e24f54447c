/*
 * Checks how the start-up folder becomes the base and Resources paths, how folders are created,
 * reported and listed, and which relative names are accepted as staying inside a folder. Most
 * tests work on a real temporary folder through a path object; the last one calls a static
 * function and needs neither. Path kinds are plain numbers here: 0 for nothing, 1 for a file, 2
 * for a folder.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "tests/data/data_test_support.h"

class PathsTest : public ScratchResources
{
};

TEST_F(PathsTest, FoldersAreBuiltFromTheStartupFolder)
{
    // The folder is passed with its slash here; the result must not gain a second one.
    KCPaths paths(m_base + "/", false);
    EXPECT_EQ(paths.getBaseDir(), m_base + "/");
    EXPECT_EQ(paths.getResourcesDir(), m_base + "/Resources/");
    EXPECT_EQ(paths.getPathKind(paths.getResourcesDir()), 2);
}

TEST_F(PathsTest, MissingResourceFolderIsCreatedAndReported)
{
    std::system(("rm -rf '" + m_resources + "'").c_str());
    int calls = 0;
    KCCallback* saved = errorCallback;
    // The counter's address travels as the integer user value, so the counter has to outlive the
    // callback.
    errorCallback = KCCallback::create(
        [](intptr_t user)
        {
            ++*reinterpret_cast<int*>(user);
            return 0;
        },
        "count", reinterpret_cast<intptr_t>(&calls));
    {
        KCPaths paths(m_base, false);
        EXPECT_EQ(paths.getPathKind(m_resources), 2);
    }
    // The missing folder is reported even though creating it worked.
    EXPECT_EQ(calls, 1);

    // A file where the folder should be: the folder cannot be made.
    std::system(("rm -rf '" + m_resources + "' && touch '" + m_base + "/Resources'").c_str());
    // Cleared so that the text compared below can only come from the second constructor.
    lastErrorText.clear();
    {
        KCPaths paths(m_base, false);
    }
    EXPECT_EQ(lastErrorText, "Cant create \"Resources\"directory");
    EXPECT_EQ(calls, 2);
    // This callback belongs to the test, so it is deleted before the saved one is put back.
    delete errorCallback;
    errorCallback = saved;
}

TEST_F(PathsTest, CreateDirectoriesAcceptsBackslashesAndReportsRefusals)
{
    KCPaths paths(m_base, false);
    EXPECT_TRUE(paths.createDirectories(m_resources + "one\\two/three"));
    EXPECT_EQ(paths.getPathKind(res("one/two/three")), 2);
    EXPECT_TRUE(paths.createDirectories(res("one")));
    writeFile("file", "x");
    EXPECT_EQ(paths.getPathKind(res("file")), 1);
    EXPECT_EQ(paths.getPathKind(res("nothing")), 0);
    // A plain file stands in the way, so no folder can be made beneath it.
    EXPECT_FALSE(paths.createDirectories(res("file/inner/more")));
}

TEST_F(PathsTest, ListFolderModes)
{
    KCPaths paths(m_base, false);
    writeFile("a.xml", "");
    writeFile("b.ogg", "");
    writeFile("sub/c.xml", "");
    struct Case
    {
        int mode;
        const char* extension;
        std::vector<std::string> expected;
    };
    // Mode 0 lists files and 1 lists folders; 2 and -1 give nothing. The extension has no dot, and
    // sub/c.xml stays out because subfolders are not searched.
    const Case cases[] = {
        {0, "*", {"a.xml", "b.ogg"}}, {0, "xml", {"a.xml"}}, {1, "*", {"sub"}}, {2, "*", {}}, {-1, "*", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> names;
        paths.listFolder(m_resources, names, c.mode, c.extension);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.expected) << c.mode << " " << c.extension;
    }
}

TEST(ContainedPaths, AbsoluteAndClimbingNamesAreRefused)
{
    struct Case
    {
        const char* path;
        bool contained;
    };
    // Only a whole part equal to ".." counts as climbing, so "a..b" and "..data" pass. "data/.."
    // is refused although it leads no further than the start. Backslashes separate parts as
    // slashes do.
    const Case cases[] = {
        {"", true},
        {"data", true},
        {"data/share/main/other", true},
        {"data/en", true},
        {"pack.zip", true},
        {"a..b", true},
        {"..data", true},
        {"..", false},
        {"../x", false},
        {"data/../../x", false},
        {"data/..", false},
        {"data\\..\\x", false},
        {"/etc", false},
        {"\\etc", false},
        {"C:/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KCPaths::isContainedRelativePath(c.path), c.contained) << c.path;
}
