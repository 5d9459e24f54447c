/*
 * Runs the sound manager on a device that plays in real time, alone and beside the sound thread.
 * The tests cover its whole life: init opens the device and makes the context current, sounds are
 * created and removed through it, and its destructor cleans up whatever is left.
 */
#include "tests/sound/sound_fixture.h"

#include <AL/al.h>

#include "engine/core/application.h"
#include "engine/core/thread.h"
#include "engine/sound/sound_library.h"

// The manager on the null driver (the suite runs with ALSOFT_DRIVERS=null):
// a real device that plays in real time into nothing.
TEST(SoundManagerTest, InitOpensTheDeviceAndPlacesTheListener)
{
    KCSoundManager manager;
    EXPECT_EQ(KCSoundManager::instance(), &manager);
    ASSERT_EQ(manager.init(), 1);
    EXPECT_NE(manager.getDevice(), nullptr);
    EXPECT_EQ(alcGetCurrentContext(), manager.getContext());
    ALfloat position[3] = {};
    alGetListenerfv(AL_POSITION, position);
    // OpenAL puts the listener at the origin by default, so a 1 here shows that init placed it.
    EXPECT_FLOAT_EQ(position[0], 1.0f);
    EXPECT_FLOAT_EQ(position[2], 1.0f);
}

TEST(SoundManagerTest, LeftoverSoundsGoWithTheManager)
{
    // Declared outside the block so the data outlives the manager and the sound that streams from
    // it.
    const std::vector<unsigned char> bytes = encodeTone({{44100, 0.3f}});
    {
        KCSoundManager manager;
        ASSERT_EQ(manager.init(), 1);
        KCSound* sound = manager.createSound(bytes.data(), bytes.size(), 2, false);
        ASSERT_NE(sound, nullptr);
        sound->play();
        EXPECT_EQ(KCSound::getLiveSourceCount(), 1);
    }
    EXPECT_EQ(KCSound::getLiveSourceCount(), 0);
    EXPECT_EQ(KCSoundManager::instance(), nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// The main thread plays, stops, changes gains and removes sounds while the
// sound thread streams them (run under ThreadSanitizer for races).
TEST(SoundManagerTest, MainThreadAndSoundThreadShareTheSounds)
{
    // This lasts nearly 1.9 seconds, far longer than a round, so the stream is normally still
    // playing when the round ends.
    const std::vector<unsigned char> music = encodeTone({{60000, 0.3f}}, 32000, 2);
    const std::vector<unsigned char> click = encodeTone({{800, 0.3f}});
    gSoundManager = new KCSoundManager;
    ASSERT_EQ(gSoundManager->init(), 1);
    KCThread* thread = KCThread::create(&soundThreadMain, nullptr);
    for (int round = 0; round < 40; ++round)
    {
        KCSound* stream = gSoundManager->createSound(music.data(), music.size(), 2, false);
        KCSound* whole = gSoundManager->createSound(click.data(), click.size(), 2, true);
        ASSERT_NE(stream, nullptr);
        ASSERT_NE(whole, nullptr);
        stream->play();
        whole->play();
        for (int i = 0; i < 5; ++i)
        {
            stream->setGain(0.1f * float(i));
            whole->restart();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            (void)stream->isPlaying();
        }
        // Even rounds stop the stream before removing it; odd rounds remove it as it is, so both
        // ways meet the sound thread.
        if (round % 2 == 0)
            stream->stop();
        EXPECT_EQ(gSoundManager->removeSound(whole), 1);
        EXPECT_EQ(gSoundManager->removeSound(stream), 1);
    }
    // The thread must have ended before the manager it works on is deleted.
    EXPECT_TRUE(thread->terminate());
    EXPECT_EQ(KCSound::getLiveSourceCount(), 0);
    delete gSoundManager;
    gSoundManager = nullptr;
}
