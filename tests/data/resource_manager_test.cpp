/*
 * Runs the resource manager against a scratch folder tree, with fake texture and sound factories
 * in place of real decoders. A test mounts folders or archives, gets objects by "repository name"
 * or by bare name, then releases and collects them while watching reference counts and the fakes'
 * live objects. Getting adds a reference, releasing takes one away, and only a collection unloads
 * what nobody holds. Errors arrive through the global errorCallback, which the fixture swaps for a
 * counter and puts back afterwards.
 */
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "engine/data/resource_factory.h"
#include "engine/data/resource_manager.h"
#include "tests/data/data_test_support.h"

namespace KES
{
struct KS_TEXTURE;
}
class KCSound;

namespace
{
// The manager only moves texture and sound pointers around, so the fakes
// hand out the addresses of byte strings they own.
template <typename Object> class FakeObjects
{
  public:
    Object* make(const std::string& bytes)
    {
        // Each string has its own allocation, so the addresses handed out stay valid when the
        // vector grows.
        m_live.push_back(std::make_unique<std::string>(bytes));
        return reinterpret_cast<Object*>(m_live.back().get());
    }
    // Compares addresses without reading through the pointer, so an object that is unknown or
    // already dropped just gives false.
    bool drop(Object* object)
    {
        for (auto it = m_live.begin(); it != m_live.end(); ++it)
            if (reinterpret_cast<Object*>(it->get()) == object)
            {
                m_live.erase(it);
                return true;
            }
        return false;
    }
    // Valid only for a pointer that came from make and has not been dropped, because it is read as
    // the string behind it.
    static const std::string& bytesOf(Object* object) { return *reinterpret_cast<std::string*>(object); }

    std::vector<std::unique_ptr<std::string>> m_live;
};

// Takes bytes starting with "IMG" for a good image and answers anything else with the default
// texture, which is how a failed load looks to the manager.
class FakeTextures : public KITextureFactory
{
  public:
    KES::KS_TEXTURE* loadTextureFromMemory(const void* data, size_t size, const char*) override
    {
        const std::string bytes(static_cast<const char*>(data), size);
        if (bytes.compare(0, 3, "IMG") != 0)
            return getDefaultTexture();
        return m_objects.make(bytes);
    }
    int releaseTexture(KES::KS_TEXTURE* texture) override
    {
        // The default texture belongs to the factory and is not in m_objects, so releasing it is
        // refused and m_released counts real textures only.
        if (texture == getDefaultTexture() || !m_objects.drop(texture))
            return -1;
        ++m_released;
        return 1;
    }
    KES::KS_TEXTURE* getDefaultTexture() override
    {
        return reinterpret_cast<KES::KS_TEXTURE*>(&m_defaultBytes);
    }

    std::string m_defaultBytes = "default";
    FakeObjects<KES::KS_TEXTURE> m_objects;
    int m_released = 0;
};

class FakeSounds : public KISoundFactory
{
  public:
    KCSound* createSound(const void* data, size_t size, int bufferCount, bool isStatic) override
    {
        // Noted before the format check, so a refused sound updates these two as well, while
        // m_dataSeen keeps the address from the last accepted one.
        m_lastBuffers = bufferCount;
        m_lastStatic = isStatic;
        const std::string bytes(static_cast<const char*>(data), size);
        if (bytes.compare(0, 3, "OGG") != 0)
            return nullptr;
        m_dataSeen = data;
        return m_objects.make(bytes);
    }
    int removeSound(KCSound* sound) override { return m_objects.drop(sound) ? 1 : -1; }

    FakeObjects<KCSound> m_objects;
    const void* m_dataSeen = nullptr;
    int m_lastBuffers = 0;
    bool m_lastStatic = false;
};

// The user value is the address of an int counter, which has to live as long as the callback is
// installed.
int countErrors(intptr_t user)
{
    ++*reinterpret_cast<int*>(user);
    return 0;
}
} // namespace

class ResourceManagerTest : public ScratchResources
{
  protected:
    void SetUp() override
    {
        ScratchResources::SetUp();
        // The files are written before a test mounts anything, because mounting is what registers
        // entries. A file added later needs another mount.
        writeFile("f", "main f");
        writeFile("only_main", "main only");
        writeFile("page.xml", "<page><item/></page>");
        writeFile("m/f", "mounted f");
        writeFile("m/g", "mounted g");
        writeFile("m/pic.png", "IMG-one");
        writeFile("m/bad.png", "not an image");
        writeFile("m/tune.ogg", "OGG-bytes");
        writeFile("m/noise.ogg", "noise");
        writeFile("m/broken.xml", "<open>");
        writeFile("m/deep/h", "in a subfolder");
        writeFile("data/share/main/other/x.xml", "<x/>");
        m_paths = std::make_unique<KCPaths>(m_base, false);
        m_manager = std::make_unique<KCResourceManager>(m_paths.get());
        m_manager->setTextureFactory(&m_textures);
        m_manager->setSoundFactory(&m_sounds);
        // The error slot is global, so the earlier callback is kept and TearDown restores it for
        // other tests.
        m_savedError = errorCallback;
        errorCallback = KCCallback::create(&countErrors, "errors", reinterpret_cast<intptr_t>(&m_errors));
    }
    void TearDown() override
    {
        // Deletes the callback made in SetUp before the slot is overwritten. The other way round
        // it would delete the saved one and leak this one.
        delete errorCallback;
        errorCallback = m_savedError;
        m_manager.reset();
        ScratchResources::TearDown();
    }

    // Reads the data as a C string, so it depends on a zero after the last byte. The reference it
    // takes is not given back, so entries read this way stay held.
    std::string textOf(const std::string& name)
    {
        const char* data = static_cast<const char*>(m_manager->getData(name));
        return data ? std::string(data) : std::string("<null>");
    }

    // The manager gets plain pointers to the factories and the paths. Members are destroyed in
    // reverse order, so declaring them ahead of m_manager lets them outlive it.
    FakeTextures m_textures;
    FakeSounds m_sounds;
    std::unique_ptr<KCPaths> m_paths;
    std::unique_ptr<KCResourceManager> m_manager;
    KCCallback* m_savedError = nullptr;
    int m_errors = 0;
};

TEST_F(ResourceManagerTest, MountResultsCoverMainFoldersAndRefusals)
{
    struct Case
    {
        const char* name;
        int result;
    };
    // The cases share one manager and build on each other: "m" mounts first and then gives -110,
    // since the folder has nothing new to add. A name with ".." gets -1 even where, as with
    // m/deep/../deep, it leads to an existing folder.
    const Case cases[] = {
        {"", 1},
        {"m", 1},
        {"m", -110},
        {"data/share/main/other", 1},
        {"missing", -1},
        {"m/deep/../deep", -1},
        {"../Resources/m", -1},
        {"/etc", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_manager->mount(c.name), c.result) << c.name;
    EXPECT_EQ(m_manager->mount(nullptr), -1);
    // Only "m" and "data/share/main/other" count. The main folder mounted with the empty name is
    // not among them.
    EXPECT_EQ(m_manager->getRepositoryCount(), 2u);

    // A new file in a mounted folder lets a second mount add it.
    writeFile("m/late", "late");
    EXPECT_EQ(m_manager->mount("m"), 1);
    EXPECT_EQ(textOf("m late"), "late");
}

TEST_F(ResourceManagerTest, ResourceNamesPickTheirRepository)
{
    ASSERT_EQ(m_manager->mount(""), 1);
    ASSERT_EQ(m_manager->mount("m"), 1);
    ASSERT_EQ(m_manager->mount("data/share/main/other"), 1);
    struct Case
    {
        const char* name;
        const char* text;
    };
    // "f" exists twice, and the bare name gives the main copy, which was mounted first. Naming a
    // repository rules out falling back to another, so "m only_main" finds nothing. A doubled
    // space or a third word fails, while one trailing space does no harm.
    const Case cases[] = {
        {"f", "main f"},         {"m f", "mounted f"},
        {"g", "mounted g"},      {"m only_main", "<null>"},
        {"nomount f", "<null>"}, {"a b c", "<null>"},
        {"", "<null>"},          {"m  f", "<null>"},
        {"m f ", "mounted f"},   {"data/share/main/other x.xml", "<x/>"},
        {"deep", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.name), c.text) << "[" << c.name << "]";
}

TEST_F(ResourceManagerTest, FailedDataReadReportsThroughTheErrorSlot)
{
    ASSERT_EQ(m_manager->mount("m"), 1);
    writeFile("m/vanishing", "x");
    // The second mount registers the new file. Deleting it afterwards leaves an entry with no file
    // behind it, so the read fails rather than the lookup.
    ASSERT_EQ(m_manager->mount("m"), 1);
    std::system(("rm '" + res("m/vanishing") + "'").c_str());
    const int before = m_errors;
    EXPECT_EQ(m_manager->getData("m vanishing"), nullptr);
    EXPECT_EQ(lastErrorText, "Cant load res ");
    EXPECT_EQ(m_errors, before + 1);
    EXPECT_EQ(m_manager->getXml("m vanishing"), nullptr);
    EXPECT_EQ(m_errors, before + 1) << "only the data getter reports";
}

TEST_F(ResourceManagerTest, ReferencesDecideWhatACollectionUnloads)
{
    ASSERT_EQ(m_manager->mount("m"), 1);
    pugi::xml_document* first = m_manager->getXml("m broken.xml");
    EXPECT_EQ(first, nullptr);

    writeFile("m/page.xml", "<page/>");
    ASSERT_EQ(m_manager->mount("m"), 1);
    pugi::xml_document* doc = m_manager->getXml("m page.xml");
    ASSERT_NE(doc, nullptr);
    // A second get returns the same document and adds a reference, which makes the count 2.
    EXPECT_EQ(m_manager->getXml("m page.xml"), doc);
    KCResource* entry = m_manager->findEntry("m page.xml");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_referenceCount, 2);
    EXPECT_EQ(entry->m_kind, KCResource::kXml);

    // Another kind is never handed out in place of the held one.
    EXPECT_EQ(m_manager->getData("m page.xml"), nullptr);
    // A refused get must not add a reference, or the caller, holding no pointer, could never give
    // it back.
    EXPECT_EQ(entry->m_referenceCount, 2);

    // Returns true only when the last reference goes: 2 to 1 gives false, 1 to 0 below gives true.
    // The object stays loaded until the next collection even then.
    EXPECT_FALSE(m_manager->release(doc));
    m_manager->collectGarbage();
    EXPECT_TRUE(entry->m_loaded);
    EXPECT_TRUE(m_manager->release(doc));
    m_manager->collectGarbage();
    // Collecting frees the object but keeps the entry, so the entry pointer remains usable here
    // and the next get loads the file afresh.
    EXPECT_FALSE(entry->m_loaded);
    EXPECT_EQ(entry->m_data, nullptr);

    pugi::xml_document* again = m_manager->getXml("m page.xml");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(again->first_child().name()), "page");
    EXPECT_EQ(entry->m_referenceCount, 1);

    // Releasing more than was got leaves the entry collectable.
    m_manager->releaseByName("m page.xml");
    m_manager->releaseByName("m page.xml");
    // The count goes 1, 0, -1 and is not clamped, so a collection has to treat anything below one
    // as unused.
    EXPECT_EQ(entry->m_referenceCount, -1);
    m_manager->collectGarbage();
    EXPECT_FALSE(entry->m_loaded);
    EXPECT_FALSE(m_manager->release(nullptr));
}

TEST_F(ResourceManagerTest, TexturesAndSoundsGoThroughTheFactories)
{
    ASSERT_EQ(m_manager->mount("m"), 1);
    KES::KS_TEXTURE* texture = m_manager->getTexture("m pic.png");
    ASSERT_NE(texture, m_textures.getDefaultTexture());
    EXPECT_EQ(FakeObjects<KES::KS_TEXTURE>::bytesOf(texture), "IMG-one");
    // The bare name leads to the same entry and takes a second reference, which is why two
    // releases are needed further down.
    EXPECT_EQ(m_manager->getTexture("pic.png"), texture);

    // Bytes that don't decode and a name that doesn't exist both end in the default texture. It is
    // not counted as a held object, so releasing it returns false.
    EXPECT_EQ(m_manager->getTexture("m bad.png"), m_textures.getDefaultTexture());
    EXPECT_EQ(m_manager->getTexture("m absent.png"), m_textures.getDefaultTexture());
    EXPECT_FALSE(m_manager->releaseTexture(m_textures.getDefaultTexture()));
    EXPECT_FALSE(m_manager->findEntry("m bad.png")->m_loaded);

    KCSound* sound = m_manager->getSound("m tune.ogg", 3, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(m_sounds.m_lastBuffers, 3);
    EXPECT_TRUE(m_sounds.m_lastStatic);
    KCResource* soundEntry = m_manager->findEntry("m tune.ogg");
    // The factory was handed the entry's own buffer, not a temporary copy. The buffer may go only
    // together with the sound, as the end of this test checks.
    EXPECT_EQ(soundEntry->m_soundBytes, m_sounds.m_dataSeen)
        << "the sound keeps playing from the entry's bytes";
    EXPECT_EQ(m_manager->getSound("m noise.ogg", 1, false), nullptr);

    EXPECT_FALSE(m_manager->releaseTexture(texture));
    EXPECT_TRUE(m_manager->releaseTexture(texture));
    EXPECT_TRUE(m_manager->release(sound));
    // Every entry of "m" is unreferenced now: seven files, the subfolder not
    // among them.
    EXPECT_EQ(m_manager->collectGarbage(), 7);
    EXPECT_TRUE(m_textures.m_objects.m_live.empty());
    EXPECT_EQ(m_textures.m_released, 1);
    EXPECT_TRUE(m_sounds.m_objects.m_live.empty());
    EXPECT_EQ(soundEntry->m_soundBytes, nullptr);
}

TEST_F(ResourceManagerTest, WithoutFactoriesTexturesAndSoundsFailCleanly)
{
    m_manager->setTextureFactory(nullptr);
    m_manager->setSoundFactory(nullptr);
    ASSERT_EQ(m_manager->mount("m"), 1);
    EXPECT_EQ(m_manager->getTexture("m pic.png"), nullptr);
    EXPECT_EQ(m_manager->getSound("m tune.ogg", 2, false), nullptr);
    KCResource* entry = m_manager->findEntry("m pic.png");
    EXPECT_FALSE(entry->m_loaded);
    EXPECT_EQ(entry->m_data, nullptr);
    // A get that fails for want of a factory leaves the entry as it was, with no data kept and no
    // reference taken.
    EXPECT_EQ(entry->m_referenceCount, 0);
}

TEST_F(ResourceManagerTest, UnmountWaitsUntilHeldObjectsAreCollected)
{
    ASSERT_EQ(m_manager->mount("m"), 1);
    KES::KS_TEXTURE* texture = m_manager->getTexture("m pic.png");
    ASSERT_NE(texture, m_textures.getDefaultTexture());

    // True does not mean the folder is gone: a held entry keeps it mounted, and an unknown or null
    // name gives true too. Use isMounted to find out.
    EXPECT_TRUE(m_manager->unmount("m"));
    EXPECT_TRUE(m_manager->isMounted("m"));
    EXPECT_EQ(m_manager->getTexture("m pic.png"), texture) << "still searchable while held";

    // Released twice because the lookup made after the unmount request took a reference of its
    // own.
    m_manager->releaseTexture(texture);
    m_manager->releaseTexture(texture);
    EXPECT_TRUE(m_manager->unmount("m"));
    EXPECT_TRUE(m_manager->isMounted("m")) << "nothing was collected yet";
    // Without this step the texture is unreferenced but still loaded, and a loaded entry is enough
    // to keep the folder mounted.
    m_manager->collectGarbage();
    EXPECT_TRUE(m_manager->unmount("m"));
    EXPECT_FALSE(m_manager->isMounted("m"));
    EXPECT_EQ(m_manager->findEntry("m f"), nullptr);
    EXPECT_TRUE(m_manager->unmount("m"));
    EXPECT_TRUE(m_manager->unmount(nullptr));
}

TEST_F(ResourceManagerTest, MainRepositoryUnmountDefersHeldEntries)
{
    ASSERT_EQ(m_manager->mount(""), 1);
    // The three are f, only_main and page.xml; subfolders are not entries. Mounting the main
    // folder again adds nothing, yet returns 1 where a named folder would give -110.
    EXPECT_EQ(m_manager->getMainEntryCount(), 3u);
    EXPECT_EQ(m_manager->mount(""), 1);
    EXPECT_EQ(m_manager->getMainEntryCount(), 3u);
    void* data = m_manager->getData("f");
    ASSERT_NE(data, nullptr);

    // Unlike a named folder, the main one reports false while something is held. The two free
    // entries go at once, and "f" stays until it has been released and collected.
    EXPECT_FALSE(m_manager->unmount(""));
    EXPECT_EQ(m_manager->getMainEntryCount(), 1u);
    m_manager->collectGarbage();
    EXPECT_EQ(m_manager->getMainEntryCount(), 1u);
    m_manager->release(data);
    m_manager->collectGarbage();
    EXPECT_EQ(m_manager->getMainEntryCount(), 0u);
    EXPECT_TRUE(m_manager->unmount(""));
}

TEST_F(ResourceManagerTest, MainRepositoryReportsWhenEveryNameIsTaken)
{
    // Starts over with a fresh tree, so that "only" is the single file in the main folder.
    ScratchResources::TearDown();
    ScratchResources::SetUp();
    writeFile("m/only", "x");
    writeFile("only", "y");
    m_paths = std::make_unique<KCPaths>(m_base, false);
    m_manager = std::make_unique<KCResourceManager>(m_paths.get());
    // Mounted first so that "m" claims the name "only". The main folder then has a file but no
    // free name for it, which reports an error although the mount returns 1.
    ASSERT_EQ(m_manager->mount("m"), 1);
    lastErrorText.clear();
    const int before = m_errors;
    EXPECT_EQ(m_manager->mount(""), 1);
    EXPECT_EQ(lastErrorText, "Main repository is empty");
    EXPECT_EQ(m_errors, before + 1);

    std::system(("rm '" + res("only") + "'").c_str());
    // With no file left at all the result is 0, which sets this case apart from the one where the
    // names were taken.
    EXPECT_EQ(m_manager->mount(""), 0);
}

TEST_F(ResourceManagerTest, ZipArchivesMountWithTheManagersPassword)
{
    if (!haveZip())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    writeFile("pack/src/a.txt", "alpha");
    writeFile("pack/src/b/c.txt", "gamma");
    ASSERT_TRUE(runZip("pack/src", "-P secret-password-18 ../../locked.zip a.txt b/c.txt"));

    // Set before mounting, since an archive is read with the password its mount was made under.
    m_manager->setPassword("secret-password-18");
    ASSERT_EQ(m_manager->mount("locked.zip"), 1);
    EXPECT_EQ(textOf("locked.zip a.txt"), "alpha");
    EXPECT_EQ(textOf("locked.zip b/c.txt"), "gamma");
    EXPECT_EQ(m_manager->mount("locked.zip"), -110);

    // A mount made under a different password cannot read the entries.
    KCResourceManager other(m_paths.get());
    other.setPassword("wrong-password-123");
    // Mounting succeeds even with the wrong password. The mismatch shows only when an entry is
    // read.
    ASSERT_EQ(other.mount("locked.zip"), 1);
    EXPECT_EQ(other.getData("locked.zip a.txt"), nullptr);
}

TEST_F(ResourceManagerTest, ConcurrentGettersShareOneEntry)
{
    ASSERT_EQ(m_manager->mount("m"), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [this]
            {
                for (int i = 0; i < 200; ++i)
                {
                    // Each thread gives back exactly what it got, while the collections of the
                    // other threads run in between and may unload the entry whenever its count
                    // drops.
                    void* data = m_manager->getData("m g");
                    m_manager->release(data);
                    m_manager->collectGarbage();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    // After 800 balanced rounds nothing may still be held. A lost decrement would leave the count
    // above zero.
    EXPECT_LE(m_manager->findEntry("m g")->m_referenceCount, 0);
}
