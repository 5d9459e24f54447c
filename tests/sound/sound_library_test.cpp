/*
 * Checks the sound library from its XML list down to audible output, with real files, a real
 * resource manager and a loopback device. Loading the list only fills in entries; loadGroup then
 * gives them sounds, made by the fixture's sound manager through the resource manager, and
 * releaseGroup takes them away again. Playlists move by the global frame time, which step sets
 * before each update, so the tests decide exactly when an interval ends.
 */
#include "tests/sound/sound_fixture.h"

#include <pugixml.hpp>
#include <sys/stat.h>

#include "engine/core/lifecycle.h"
#include "engine/data/paths.h"
#include "engine/data/resource_manager.h"
#include "engine/sound/sound_library.h"

namespace
{
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The music items stand in reverse name order, so a playlist that followed the document would
// start the wrong one. The item "lost" names a file that SetUp never writes, and the last group
// has no items at all.
const char* const kList = R"(<sound>
  <group name="music">
    <item name="b_second" path="tune.ogg" streamed="false" cnt_buffers="2" looped="true"/>
    <item name="a_first" path="tune_long.ogg" streamed="false" cnt_buffers="2"/>
  </group>
  <group name="sounds">
    <item name="click" path="click.ogg" streamed="true"/>
    <item name="lost" path="missing.ogg" streamed="true"/>
  </group>
  <group name="empty"/>
</sound>)";
} // namespace

// The library over a real resource manager on a scratch folder, its sounds
// made by the sound manager on a loopback device.
class SoundLibraryTest : public LoopbackSound
{
  protected:
    void SetUp() override
    {
        LoopbackSound::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the code
        // below would go on with no sound manager.
        if (IsSkipped())
            return;
        char pattern[] = "/tmp/kes_library_XXXXXX";
        // mkdtemp writes the real folder name into the array, so the base path is copied only
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        ::mkdir((m_base + "/Resources").c_str(), 0700);
        writeBytes(m_base + "/Resources/tune.ogg", encodeTone({{30000, 0.4f}}, 32000, 2));
        writeBytes(m_base + "/Resources/tune_long.ogg", encodeTone({{90000, 0.4f}}, 32000, 2));
        writeBytes(m_base + "/Resources/click.ogg", encodeTone({{4000, 0.5f}}));
        m_paths = std::make_unique<KCPaths>(m_base + "/", false);
        gResourceManager = new KCResourceManager(m_paths.get());
        // Sounds loaded through the library end up in this manager, whose count the last test
        // reads.
        gResourceManager->setSoundFactory(m_manager.get());
        ASSERT_EQ(gResourceManager->mount(""), 1);
        ASSERT_TRUE(m_document.load_string(kList));
        EXPECT_EQ(m_library.load(m_document.child("sound")), 1);
        gFrameTime = 0.0f;
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, hence the checks for a null manager and an
        // empty path. The order matters: groups let go of their sounds, the resource manager
        // collects them and is deleted, and only then does the base class destroy the sound
        // manager and the OpenAL context.
        for (const char* group : {"music", "sounds"})
            m_library.releaseGroup(group);
        if (gResourceManager != nullptr)
        {
            gResourceManager->collectGarbage();
            delete gResourceManager;
            gResourceManager = nullptr;
        }
        gFrameTime = 0.0f;
        if (!m_base.empty())
            std::system(("rm -rf '" + m_base + "'").c_str());
        LoopbackSound::TearDown();
    }

    KCSound* sound(const char* group, const char* name)
    {
        // Null means either an unknown entry or one without a loaded sound, so playing below may
        // be used only once the music group is loaded.
        KS_SOUND_ENTRY* entry = m_library.findEntry(group, name);
        return entry != nullptr ? entry->sound : nullptr;
    }

    bool playing(const char* name) { return sound("music", name)->getPlayingFlag(); }

    // One playlist step after frame seconds.
    void step(float seconds)
    {
        gFrameTime = seconds;
        m_library.updatePlaylists();
    }

    std::string m_base;
    std::unique_ptr<KCPaths> m_paths;
    pugi::xml_document m_document;
    KCSoundLibrary m_library;
};

TEST_F(SoundLibraryTest, ListReadsIntoGroupsAndLoadedGroupsPlayByName)
{
    const KS_SOUND_ENTRY* entry = m_library.findEntry("music", "b_second");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, "tune.ogg");
    EXPECT_FALSE(entry->streamed);
    EXPECT_TRUE(entry->looped);
    EXPECT_EQ(entry->bufferCount, 2);
    EXPECT_EQ(entry->sound, nullptr);
    EXPECT_NE(m_library.findGroup("empty"), nullptr);

    EXPECT_EQ(m_library.play("sounds", "click"), -1) << "not loaded yet";
    m_library.loadGroup("music");
    m_library.loadGroup("sounds");
    m_library.loadGroup("nothing");
    ASSERT_NE(sound("sounds", "click"), nullptr);
    EXPECT_TRUE(sound("sounds", "click")->isWhole()) << "streamed=\"true\" decodes the whole sound";
    EXPECT_FALSE(sound("music", "a_first")->isWhole());
    EXPECT_EQ(sound("sounds", "lost"), nullptr) << "missing data gives no sound";

    struct Case
    {
        const char* group;
        const char* name;
        int result;
    };
    const Case cases[] = {
        {"sounds", "click", 1}, {"sounds", "nope", -1}, {"nothing", "click", -1}, {"sounds", "lost", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(m_library.play(c.group, c.name), c.result) << c.group << "/" << c.name;
    EXPECT_TRUE(sound("sounds", "click")->isPlaying());

    // A silent group plays nothing but reports success.
    sound("sounds", "click")->stop();
    // The click is stopped first, so a source held after the next play could only come from that
    // play.
    EXPECT_EQ(m_library.setGroupVolume("sounds", 0.0f), 1);
    EXPECT_EQ(m_library.play("sounds", "click"), 1);
    EXPECT_FALSE(sound("sounds", "click")->holdsSource());
    EXPECT_EQ(m_library.setGroupVolume("nothing", 1.0f), -1);

    // Released groups fetch their sounds again on the next load.
    m_library.releaseGroup("sounds");
    EXPECT_EQ(sound("sounds", "click"), nullptr);
    EXPECT_EQ(m_library.play("sounds", "click"), -1);
    m_library.loadGroup("sounds");
    EXPECT_NE(sound("sounds", "click"), nullptr);
}

TEST_F(SoundLibraryTest, GroupVolumeChangesAPlayingTrackAtOnceAndTheNextOne)
{
    m_library.loadGroup("music");
    ASSERT_EQ(m_library.play("music", "a_first"), 1);
    render(kRate / 10);
    const float before = peakOf(render(kRate / 10), 0, kRate / 10);
    EXPECT_EQ(m_library.setGroupVolume("music", 0.5f), 1);
    ALfloat gain = 0.0f;
    alGetSourcef(sound("music", "a_first")->getSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    // One update period is rendered and thrown away, so the measured tenth of a second holds only
    // the new level.
    render(kUpdateFrames);
    const float after = peakOf(render(kRate / 10), 0, kRate / 10);
    EXPECT_NEAR(after / before, 0.5f, 0.08f);

    // The first track was changed while it played; this one starts after the change and must pick
    // up the group volume by itself.
    ASSERT_EQ(m_library.play("music", "b_second"), 1);
    alGetSourcef(sound("music", "b_second")->getSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

TEST_F(SoundLibraryTest, PlaylistAdvancesAtTheIntervalBoundaryAndWraps)
{
    m_library.loadGroup("music");
    EXPECT_EQ(m_library.startPlaylist("music", 2.5f), 1);
    EXPECT_TRUE(playing("a_first")) << "the first entry in name order starts";
    EXPECT_FALSE(playing("b_second"));

    // The current track goes on: nothing changes at the boundary.
    step(1.0f);
    step(1.0f);
    // The clock reaches 3.0 here, passes the 2.5 boundary and starts again from zero, without
    // keeping the extra 0.5. That is why the two steps after the stop make only 2.0, and the half
    // second after them reaches 2.5.
    step(1.0f);
    EXPECT_TRUE(playing("a_first"));
    EXPECT_FALSE(playing("b_second"));

    // It ends: the next boundary, not the next frame, starts the next one.
    sound("music", "a_first")->stop();
    step(1.0f);
    step(1.0f);
    EXPECT_FALSE(playing("b_second"));
    step(0.5f);
    EXPECT_TRUE(playing("b_second"));

    // After the last entry comes the first again.
    sound("music", "b_second")->stop();
    step(2.5f);
    EXPECT_TRUE(playing("a_first"));
    EXPECT_FALSE(playing("b_second"));
}

TEST_F(SoundLibraryTest, SilencedPlaylistAdvancesWithoutPlaying)
{
    m_library.loadGroup("music");
    EXPECT_EQ(m_library.startPlaylist("music", 1.0f), 1);
    // Without this the first track would still be playing at the boundary and the playlist would
    // stay on it.
    sound("music", "a_first")->stop();
    m_library.setGroupVolume("music", 0.0f);
    step(1.0f);
    // Both are checked: the boundary must neither start the second track nor bring back the first.
    EXPECT_FALSE(sound("music", "b_second")->holdsSource());
    EXPECT_FALSE(sound("music", "a_first")->holdsSource());
    // The position moved on to the second entry while silent: with the
    // volume back, the boundary after it starts the first.
    m_library.setGroupVolume("music", 1.0f);
    step(1.0f);
    EXPECT_TRUE(playing("a_first"));
    EXPECT_FALSE(playing("b_second"));
}

TEST_F(SoundLibraryTest, PlaylistOnAnEmptyOrUnknownGroupStartsNothing)
{
    EXPECT_FALSE(m_library.isPlaylistRunning());
    EXPECT_EQ(m_library.startPlaylist("empty", 2.5f), -1);
    // The playlist counts as running even though the start failed, so later updates must cope with
    // having no entry to play.
    EXPECT_TRUE(m_library.isPlaylistRunning());
    EXPECT_EQ(m_library.startPlaylist("nothing", 2.5f), -1);
    m_library.loadGroup("music");
    // Five seconds is twice the interval, and a loaded music group must not be picked up in place
    // of the unknown one.
    step(5.0f);
    EXPECT_FALSE(playing("a_first"));
    EXPECT_FALSE(playing("b_second"));
}

TEST_F(SoundLibraryTest, UnloadingRemovesTheSoundBeforeItsBytes)
{
    m_library.loadGroup("sounds");
    // Only the click counts, since the missing file gives no sound.
    EXPECT_EQ(m_manager->getSoundCount(), 1u);
    m_library.play("sounds", "click");
    // Nothing has been rendered since play, so the click is still playing when its group is
    // released. Its removal must also give back the source, which the last check confirms.
    m_library.releaseGroup("sounds");
    gResourceManager->collectGarbage();
    EXPECT_EQ(m_manager->getSoundCount(), 0u);
    EXPECT_EQ(KCSound::getLiveSourceCount(), 0);
}
