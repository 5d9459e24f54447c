#pragma once

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "engine/sound/sound_manager.h"
#include "tools/sound/ogg_vorbis_writer.h"

// Ogg Vorbis bytes of a tone (with noise in it when noisy): each part is
// {frames, amplitude}, mono 16-bit at the rate, so a part of n frames decodes
// to 2n bytes of PCM.
struct ToneParts
{
    int frames;
    float amplitude;
};

inline std::vector<unsigned char> encodeTone(const std::vector<ToneParts>& parts, int rate = 44100,
                                             int channels = 1, bool noisy = false)
{
    kestools::PcmBuffer pcm;
    pcm.rate = rate;
    pcm.channels = channels;
    long t = 0;
    for (const ToneParts& part : parts)
        for (int i = 0; i < part.frames; ++i, ++t)
        {
            float v = float(std::sin(2.0 * M_PI * 440.0 * double(t) / rate));
            if (noisy)
                v = 0.5f * v + float((t * 1103515245 + 12345) % 2001 - 1000) / 2000.0f;
            v *= part.amplitude;
            for (int c = 0; c < channels; ++c)
                pcm.samples.push_back(v);
        }
    char name[] = "/tmp/kes_sound_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        return {};
    ::close(fd);
    std::vector<unsigned char> bytes;
    if (kestools::writeOggVorbis(name, pcm, 0.4f, "test tone"))
    {
        std::ifstream in(name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(name);
    return bytes;
}

// A loopback OpenAL device whose context is current: the test renders the
// mix itself, so sources advance exactly as far as it renders and no clock
// is involved. The listener is placed as the sound manager places it.
class LoopbackSound : public ::testing::Test
{
  protected:
    static constexpr int kRate = 44100;
    // One sound-thread period of samples.
    static constexpr int kUpdateFrames = kRate / 100;

    void SetUp() override
    {
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (open == nullptr || m_render == nullptr)
            GTEST_SKIP() << "no loopback devices in this OpenAL";
        m_device = open(nullptr);
        ASSERT_NE(m_device, nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kRate,
                                     0};
        m_context = alcCreateContext(m_device, attributes);
        ASSERT_NE(m_context, nullptr);
        alcMakeContextCurrent(m_context);
        KCSoundManager placement;
        alListenerfv(AL_POSITION, placement.m_listenerPosition);
        alListenerfv(AL_VELOCITY, placement.m_listenerVelocity);
        alListenerfv(AL_ORIENTATION, placement.m_listenerOrientation);
        m_manager = std::make_unique<KCSoundManager>();
    }

    void TearDown() override
    {
        m_manager.reset();
        alcMakeContextCurrent(nullptr);
        if (m_context != nullptr)
            alcDestroyContext(m_context);
        if (m_device != nullptr)
            alcCloseDevice(m_device);
    }

    // Renders frames of the mix and returns the louder channel's samples.
    std::vector<float> render(int frames)
    {
        std::vector<float> stereo(size_t(frames) * 2);
        m_render(m_device, stereo.data(), frames);
        std::vector<float> out(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            out[size_t(i)] = std::max(std::fabs(stereo[2 * size_t(i)]), std::fabs(stereo[2 * size_t(i) + 1]));
        return out;
    }

    // Renders one update period, then runs the sound's stream update, until
    // the sound stops or the limit; returns everything rendered.
    std::vector<float> playOut(KCSound& sound, int limitFrames)
    {
        std::vector<float> all;
        while (int(all.size()) < limitFrames && sound.getPlayingFlag())
        {
            const std::vector<float> part = render(kUpdateFrames);
            all.insert(all.end(), part.begin(), part.end());
            sound.updateStream(0.01f);
        }
        return all;
    }

    KCSound* make(const std::vector<unsigned char>& bytes, bool whole)
    {
        m_bytes.push_back(bytes);
        const std::vector<unsigned char>& kept = m_bytes.back();
        return m_manager->createSound(kept.data(), kept.size(), 2, whole);
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    std::unique_ptr<KCSoundManager> m_manager;
    // Sounds play from these; a deque keeps earlier ones in place.
    std::deque<std::vector<unsigned char>> m_bytes;
};

// First and one past the last frame louder than the threshold; {0, 0} when
// none is.
inline std::pair<size_t, size_t> audibleSpan(const std::vector<float>& samples, float threshold = 0.01f)
{
    size_t first = samples.size(), last = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] > threshold)
        {
            first = std::min(first, i);
            last = i + 1;
        }
    return first < last ? std::make_pair(first, last) : std::make_pair(size_t(0), size_t(0));
}

inline float peakOf(const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, samples[i]);
    return peak;
}
