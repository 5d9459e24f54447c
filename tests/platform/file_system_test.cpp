/*
 * Runs the platform's file functions on real files inside a scratch folder and compares the
 * results with what was put there. The input files are written with std::ofstream, so most checks
 * do not lean on the library's own writer. The user data folder depends on environment variables
 * instead, and its test saves and restores them with a guard object.
 */
#include "platform/os/file_system.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Each test starts with an empty folder of its own, which is what lets the tests compare whole
// listings exactly.
class ScratchFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kes_fs_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // TearDown runs even after a failed SetUp; the root is then still empty and there is no
        // folder to remove.
        if (!m_root.empty())
            std::system(("rm -rf '" + m_root + "'").c_str());
    }
    std::string path(const std::string& name) const { return m_root + "/" + name; }
    void writeFile(const std::string& name, const std::string& content) const
    {
        // The stream is a temporary that closes at the end of the statement, so the content is in
        // the file before the caller goes on.
        std::ofstream(path(name), std::ios::binary) << content;
    }
    std::string m_root;
};

// Sorts its own copy, so the listing checks hold in whatever order the system returns the names.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Saves one environment variable when built and puts it back when destroyed, also when a failed
// assertion leaves the test early.
class EnvGuard
{
  public:
    explicit EnvGuard(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
        {
            m_had = true;
            m_value = value;
        }
    }
    ~EnvGuard()
    {
        if (m_had)
            ::setenv(m_name, m_value.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    // Only the pointer is stored, so the name must outlive the guard, as a string literal does.
    const char* m_name;
    // Tells a variable that was unset from one that was set but empty; the first is removed again,
    // not set to an empty value.
    bool m_had = false;
    std::string m_value;
};
} // namespace

TEST_F(ScratchFolder, PathKindTellsFilesFromFolders)
{
    writeFile("a.txt", "x");
    ASSERT_TRUE(plat::createFolder(path("sub")));
    EXPECT_EQ(plat::getPathKind(path("a.txt")), plat::PathKind::File);
    EXPECT_EQ(plat::getPathKind(path("sub")), plat::PathKind::Folder);
    EXPECT_EQ(plat::getPathKind(path("missing")), plat::PathKind::None);
    EXPECT_EQ(plat::getPathKind(""), plat::PathKind::None);
}

TEST_F(ScratchFolder, FolderChainCreatesEveryLevelAndReportsFailure)
{
    // The backslash separates levels just as the slash does: this makes one, two and three, not a
    // folder with a backslash in its name.
    EXPECT_TRUE(plat::createFolderChain(m_root + "/one\\two/three"));
    EXPECT_EQ(plat::getPathKind(path("one/two/three")), plat::PathKind::Folder);
    // A chain that already exists is a success, and the next call shows that a trailing slash is
    // accepted.
    EXPECT_TRUE(plat::createFolderChain(path("one/two/three")));
    EXPECT_TRUE(plat::createFolderChain(path("one/two/four/")));
    EXPECT_EQ(plat::getPathKind(path("one/two/four")), plat::PathKind::Folder);

    // A file standing in the way of one level makes the chain fail.
    writeFile("blocker", "");
    EXPECT_FALSE(plat::createFolderChain(path("blocker/inner/deeper")));
    // An existing file under the wanted name does not pass for an existing folder.
    EXPECT_FALSE(plat::createFolder(path("blocker")));
}

TEST_F(ScratchFolder, ListingSeparatesFilesAndFoldersAndFiltersExtensions)
{
    writeFile("a.xml", "1");
    writeFile("b.png", "2");
    writeFile("c.xml", "3");
    // A bare "xml" has no dot and so no extension: the "xml" filter has to pass it over, while "*"
    // lists it.
    writeFile("xml", "4");
    ASSERT_TRUE(plat::createFolder(path("dir.xml")));
    ASSERT_TRUE(plat::createFolder(path("other")));

    struct Case
    {
        plat::ListMode mode;
        const char* extension;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {plat::ListMode::Files, "*", {"a.xml", "b.png", "c.xml", "xml"}},
        {plat::ListMode::Files, "xml", {"a.xml", "c.xml"}},
        {plat::ListMode::Folders, "*", {"dir.xml", "other"}},
        {plat::ListMode::Folders, "xml", {"dir.xml"}},
        {plat::ListMode::Files, "jpg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sorted(plat::listFolder(m_root, c.mode, c.extension)), c.expected) << c.extension;
    EXPECT_TRUE(plat::listFolder(path("missing"), plat::ListMode::Files).empty());
}

TEST_F(ScratchFolder, ReadWholeFileReturnsEveryByte)
{
    std::string content(200000, '\0');
    // 7 and 256 share no factor, so the bytes run through all 256 values, zero included. A reader
    // that stops at a zero byte or treats the file as text would fail.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    writeFile("big.bin", content);
    writeFile("empty.bin", "");
    // Filled beforehand so that a read which appends to the vector, instead of replacing its
    // content, shows up.
    std::vector<unsigned char> bytes{1, 2, 3};
    ASSERT_TRUE(plat::readWholeFile(path("big.bin"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_EQ(plat::getFileSize(path("big.bin")), 200000);
    // An empty file is a successful read of no bytes; a missing one returns false and has the size
    // -1.
    ASSERT_TRUE(plat::readWholeFile(path("empty.bin"), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(plat::readWholeFile(path("missing"), bytes));
    EXPECT_EQ(plat::getFileSize(path("missing")), -1);
}

TEST_F(ScratchFolder, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    // Longer than the new content, so overwriting in place without cutting the file would leave a
    // tail behind.
    writeFile("settings.plist", "old content that is longer");
    ASSERT_TRUE(plat::writeFileAtomic(path("settings.plist"), std::string("new")));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(plat::readWholeFile(path("settings.plist"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
    EXPECT_EQ(plat::listFolder(m_root, plat::ListMode::Files), std::vector<std::string>{"settings.plist"});

    // Neither target can be written, as the parent folder is missing or the path ends in a slash.
    // The listing afterwards must be unchanged, so a failed write leaves no temporary either.
    EXPECT_FALSE(plat::writeFileAtomic(path("missing/settings.plist"), std::string("x")));
    EXPECT_FALSE(plat::writeFileAtomic(path("folder/"), std::string("x")));
    EXPECT_EQ(plat::listFolder(m_root, plat::ListMode::Files), std::vector<std::string>{"settings.plist"});
}

TEST(UserDataFolder, FollowsXdgThenHomeElseUnknown)
{
    // Both guards come before the first setenv, because they save whatever value they find when
    // they are built.
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(plat::getUserDataFolder(), "/data/xdg");

    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is passed over, and the folder is built from HOME instead.
    EXPECT_EQ(plat::getUserDataFolder(), "/home/someone/.local/share");

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone/", 1);
    EXPECT_EQ(plat::getUserDataFolder(), "/home/someone/.local/share");
}

TEST_F(ScratchFolder, CurrentFolderUsesSlashesWithoutTrailingOne)
{
    // The current folder belongs to the whole process, so it is noted here and set back at the
    // end, before TearDown deletes the scratch folder.
    const std::string before = plat::getCurrentFolder();
    ASSERT_TRUE(plat::setCurrentFolder(m_root));
    char resolved[4096];
    // The system reports the current folder with symbolic links resolved, and /tmp may be one, so
    // the resolved root is compared and not m_root itself.
    ASSERT_NE(::realpath(m_root.c_str(), resolved), nullptr);
    EXPECT_EQ(plat::getCurrentFolder(), std::string(resolved));
    // Unlike the current folder, the startup folder does end in a slash.
    EXPECT_EQ(plat::getStartupFolder().back(), '/');
    ASSERT_TRUE(plat::setCurrentFolder(before));
}
