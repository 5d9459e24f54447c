#include "tests/sound/sound_fixture.h"

#include "engine/sound/sound_lock.h"

#include <malloc.h>

namespace
{
// Streams of a tone that is loud for its first 10000 frames and quiet after,
// so the start of the data is told from the rest by its level.
std::vector<ToneParts> loudThenQuiet(int pcmBytes)
{
    const int frames = pcmBytes / 2;
    return {{10000, 0.6f}, {frames - 10000, 0.2f}};
}
} // namespace

class SoundTest : public LoopbackSound
{
};

TEST_F(SoundTest, StreamsAreHeardToTheirLastChunkAndReplayFromTheStart)
{
    // 100000 bytes fill chunks of 48000, 48000 and 4000; 30000 bytes fit in
    // one chunk. Both must be heard to their last frame.
    for (const int pcmBytes : {100000, 30000})
    {
        SCOPED_TRACE(pcmBytes);
        KCSound* sound = make(encodeTone(loudThenQuiet(pcmBytes)), false);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getChunkSize(), 48000);
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_FALSE(sound->play());
            EXPECT_TRUE(sound->isPlaying());
            const std::vector<float> out = playOut(*sound, kRate * 5);
            EXPECT_FALSE(sound->getPlayingFlag()) << "the end of the data stops the sound";
            EXPECT_FALSE(sound->holdsSource());
            EXPECT_EQ(KCSound::getLiveSourceCount(), 0);
            const auto span = audibleSpan(out);
            const int frames = pcmBytes / 2;
            EXPECT_NEAR(double(span.second - span.first), double(frames), 600.0) << "round " << round;
            // Each round starts at the loud beginning of the data.
            const float start = peakOf(out, span.first, span.first + 5000);
            const float later = peakOf(out, span.first + 15000, span.first + 20000);
            EXPECT_GT(start, 2.0f * later) << "round " << round;
        }
        m_manager->removeSound(sound);
    }
}

TEST_F(SoundTest, WholeSoundShorterThanAnUpdateIsStoppedByTheNextUpdate)
{
    KCSound* sound = make(encodeTone({{300, 0.5f}}), true);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getChunkSize(), 300 * 4);
    EXPECT_FALSE(sound->play());
    const std::vector<float> out = render(kUpdateFrames);
    EXPECT_GT(peakOf(out, 0, out.size()), 0.05f);
    EXPECT_TRUE(sound->getPlayingFlag());
    sound->updateStream(0.01f);
    EXPECT_FALSE(sound->getPlayingFlag());
    EXPECT_EQ(KCSound::getLiveSourceCount(), 0);
    // The buffer stays loaded: it plays again.
    EXPECT_FALSE(sound->play());
    EXPECT_GT(peakOf(render(kUpdateFrames), 0, kUpdateFrames), 0.05f);
    sound->stop();
}

// Bytes the allocator has handed out, mapped blocks included.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST_F(SoundTest, WholeSoundKeepsOnlyOpenAlsCopyOfItsSamples)
{
    // Ten seconds of mono: OpenAL holds 2 bytes a frame. A second decoded
    // copy beside it (or the decoder's tables) would at least double that.
    const int frames = kRate * 10;
    const std::vector<unsigned char> bytes = encodeTone({{frames, 0.4f}});
    const size_t before = heapInUse();
    KCSound* sound = make(bytes, true);
    ASSERT_NE(sound, nullptr);
    const size_t grown = heapInUse() - before;
    EXPECT_LT(grown, size_t(frames) * 3) << "bytes kept after loading: " << grown;
    // It still plays from its buffer, twice.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_FALSE(sound->play());
        EXPECT_GT(peakOf(render(kUpdateFrames), 0, kUpdateFrames), 0.05f) << "round " << round;
        sound->stop();
    }
    m_manager->removeSound(sound);
}

TEST_F(SoundTest, SixteenSourcesAtMostAndASecondPlayChangesNothing)
{
    const std::vector<unsigned char> bytes = encodeTone({{44100, 0.3f}});
    std::vector<KCSound*> sounds;
    for (int i = 0; i < 17; ++i)
    {
        sounds.push_back(make(bytes, true));
        ASSERT_NE(sounds.back(), nullptr);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(sounds[size_t(i)]->play());
    EXPECT_EQ(KCSound::getLiveSourceCount(), 16);

    const unsigned source = sounds[0]->getSource();
    EXPECT_TRUE(sounds[0]->play()) << "already playing";
    EXPECT_EQ(sounds[0]->getSource(), source);

    EXPECT_FALSE(sounds[16]->play());
    EXPECT_FALSE(sounds[16]->getPlayingFlag()) << "the seventeenth is refused";
    EXPECT_FALSE(sounds[16]->holdsSource());
    sounds[3]->stop();
    EXPECT_FALSE(sounds[16]->play());
    EXPECT_TRUE(sounds[16]->isPlaying());
    EXPECT_EQ(KCSound::getLiveSourceCount(), 16);

    // Restart starts a playing sound again with a new source.
    sounds[0]->restart();
    EXPECT_TRUE(sounds[0]->isPlaying());
    for (KCSound* sound : sounds)
        EXPECT_EQ(m_manager->removeSound(sound), 1);
    EXPECT_EQ(KCSound::getLiveSourceCount(), 0);
}

TEST_F(SoundTest, BytesThatAreNotOggVorbisAreRefused)
{
    const std::string text = "this is not a sound at all, only some text bytes";
    KCSound sound;
    EXPECT_EQ(sound.load(text.data(), text.size(), 2, true), -112);
    EXPECT_EQ(m_manager->createSound(text.data(), text.size(), 2, false), nullptr);
    // Cut Ogg Vorbis data: the headers are not complete.
    const std::vector<unsigned char> bytes = encodeTone({{4410, 0.3f}});
    EXPECT_EQ(m_manager->createSound(bytes.data(), 40, 2, true), nullptr);
    EXPECT_EQ(m_manager->getSoundCount(), 0u);

    KCSound listed;
    EXPECT_EQ(m_manager->removeSound(&listed), -1);
    EXPECT_EQ(m_manager->removeSound(nullptr), -1);
}

TEST_F(SoundTest, GainFollowsTheSoundAcrossPlays)
{
    KCSound* sound = make(encodeTone({{44100, 0.5f}}), true);
    ASSERT_NE(sound, nullptr);
    sound->setGain(0.25f);
    sound->play();
    ALfloat gain = 0.0f;
    alGetSourcef(sound->getSource(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    const float quiet = peakOf(render(kRate / 10), 0, kRate / 10);
    sound->setGain(1.0f);
    render(kUpdateFrames);
    const float loud = peakOf(render(kRate / 10), 0, kRate / 10);
    EXPECT_NEAR(loud / quiet, 4.0f, 0.5f);
    sound->stop();
    sound->setGain(0.0f);
    EXPECT_FALSE(sound->play());
    EXPECT_LT(peakOf(render(kRate / 10), kUpdateFrames, kRate / 10), 1e-4f);
}

TEST(SoundWithoutContext, NeverPlays)
{
    alcMakeContextCurrent(nullptr);
    const std::vector<unsigned char> bytes = encodeTone({{4410, 0.3f}});
    KCSoundManager manager;
    KCSound* sound = manager.createSound(bytes.data(), bytes.size(), 2, true);
    ASSERT_NE(sound, nullptr) << "the data still decodes";
    EXPECT_FALSE(sound->play());
    EXPECT_FALSE(sound->getPlayingFlag());
    sound->stop();
    manager.update();
    EXPECT_EQ(manager.removeSound(sound), 1);
}

TEST_F(SoundTest, DamagedPagesAreSkippedAndTheStreamPlaysOn)
{
    // Noise fills many pages, so a damaged one loses only a little.
    std::vector<unsigned char> bytes = encodeTone({{100000, 0.4f}}, 44100, 1, true);
    ASSERT_GT(bytes.size(), 20000u);
    // Two pages fail their checksum: each leaves a hole in the decoded data.
    for (const double at : {0.6, 0.85})
        bytes[size_t(double(bytes.size()) * at)] ^= 0x5A;
    KCSound* sound = make(bytes, false);
    ASSERT_NE(sound, nullptr);
    sound->play();
    const std::vector<float> out = playOut(*sound, kRate * 10);
    EXPECT_FALSE(sound->getPlayingFlag()) << "the stream reached its end";
    const auto span = audibleSpan(out);
    EXPECT_GT(double(span.second - span.first), 0.5 * 100000) << "only the damaged pages are lost";
}
