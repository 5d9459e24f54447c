/*
 * Reads back the sample set packed by the build: an archive that needs a password and a single
 * compressed file. The password comes from a file in the build folder and goes to the manager
 * before the archive is mounted. A second manager with another password shows that the archive
 * can't be read without the right one.
 */
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "engine/data/paths.h"
#include "engine/data/plist.h"
#include "engine/data/resource.h"
#include "engine/data/resource_manager.h"
#include "platform/os/file_system.h"
#include <gtest/gtest.h>

// The build packs the sample set: one archive under the build's password
// and one keslzo file. Both must read back through the resource manager as
// the game reads them.
TEST(SamplePack, BuiltArchiveAndPackedFileReadBack)
{
    const std::string sample = std::string(KES_BINARY_DIR) + "/sample";
    const std::string passwordFile = std::string(KES_BINARY_DIR) + "/tools/pack/zip_password";
    // A build that hasn't packed the samples skips the test instead of failing it.
    if (plat::getPathKind(sample + "/.pack-stamp") != plat::PathKind::File)
        GTEST_SKIP() << "the sample set has not been packed in this build";
    std::string password;
    std::getline(std::ifstream(passwordFile), password);
    ASSERT_EQ(password.size(), 18u);

    KCPaths paths(sample, false);
    ASSERT_EQ(paths.getPathKind(paths.getResourcesDir() + "data/share/main/sealed"), 1);
    // The archive's name has no extension, so nothing in the name marks it as a zip.
    ASSERT_EQ(paths.sniffFormat(paths.getResourcesDir() + "data/share/main/sealed"), KCPaths::kZipFormat);

    KCResourceManager manager(&paths);
    manager.setPassword(password);
    ASSERT_EQ(manager.mount("data/share/main/sealed"), 1);
    ASSERT_EQ(manager.mount("data/share/main/other"), 1);
    pugi::xml_document* sealed = manager.getXml("data/share/main/sealed sealed.xml");
    ASSERT_NE(sealed, nullptr);
    EXPECT_STREQ(sealed->document_element().name(), "sealed");

    KCResourceManager locked(&paths);
    locked.setPassword("not-the-password!!");
    // Mounting works with any password, so only the read below tells them apart.
    ASSERT_EQ(locked.mount("data/share/main/sealed"), 1);
    EXPECT_EQ(locked.getData("data/share/main/sealed sealed.xml"), nullptr);

    // Looks at the file directly to prove that it is packed on disk. Otherwise the plist check
    // below would pass on a plain file too.
    std::ifstream raw(paths.getResourcesDir() + "data/share/main/other/editions.plist", std::ios::binary);
    char magic[6] = {};
    raw.read(magic, 6);
    EXPECT_EQ(std::string(magic, 6), "keslzo");
    const void* bytes = manager.getData("data/share/main/other editions.plist");
    ASSERT_NE(bytes, nullptr);
    KES::gPlist editions;
    ASSERT_TRUE(
        editions.readFromMemory(bytes, manager.findEntry("data/share/main/other editions.plist")->m_size));
    EXPECT_TRUE(editions.has("pairs"));
    EXPECT_TRUE(editions.has("chain"));
    EXPECT_TRUE(editions.has("bowling"));
}
