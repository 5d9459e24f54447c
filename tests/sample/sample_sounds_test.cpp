/*
 * Decodes each catalogued sound completely with vorbisfile and compares rate, channels and length
 * with its catalogue entry. decode() gathers the figures in one pass and the parameterised test
 * judges them. Two more tests check that the needed effects and enough tracks are listed, and that
 * each Ogg stream carries the fixed serial number.
 */
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "tests/sample/sample_files.h"
#include "tools/sound/ogg_vorbis_writer.h"
#include "tools/sound/sound_catalog.h"

namespace kestools
{
void PrintTo(const SoundEntry& e, std::ostream* os)
{
    *os << e.path;
}
} // namespace kestools

namespace
{
using kestools::SoundEntry;

// What one pass over a sound found. A frame is one sample for each channel, so both frame counts
// are independent of the number of channels.
struct Decoded
{
    int rate = 0;
    int channels = 0;
    long declaredFrames = 0; // what the stream's last granule says
    long decodedFrames = 0;  // what decoding really gave
    size_t pcmBytes = 0;     // 16-bit bytes, as the sound manager streams them
    float peak = 0.0f;
    bool finite = true;
};

bool decode(const std::string& path, Decoded& out)
{
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return false;
    const vorbis_info* info = ov_info(&file, -1);
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
    out.declaredFrames = static_cast<long>(ov_pcm_total(&file, -1));
    int section = 0;
    for (;;)
    {
        float** pcm = nullptr;
        // Returns the frames decoded, at most 4096 and often fewer, 0 at the end and a negative
        // value for damaged data. The samples belong to the decoder, so they are examined before
        // the next read.
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames < 0)
        {
            ov_clear(&file);
            return false;
        }
        if (frames == 0)
            break;
        for (int ch = 0; ch < out.channels; ++ch)
            for (long i = 0; i < frames; ++i)
            {
                const float v = pcm[ch][i];
                // Once a sample is infinite or not a number, the flag stays false for the whole
                // sound.
                out.finite = out.finite && std::isfinite(v);
                out.peak = std::max(out.peak, std::fabs(v));
            }
        out.decodedFrames += frames;
    }
    // Two bytes for each sample: one second of stereo at 44100 Hz is 44100 * 2 * 2 = 176400 bytes.
    out.pcmBytes = static_cast<size_t>(out.decodedFrames) * out.channels * 2;
    ov_clear(&file);
    return true;
}

class SampleSound : public ::testing::TestWithParam<SoundEntry>
{
};

TEST_P(SampleSound, DecodesToItsExactLength)
{
    const SoundEntry& e = GetParam();
    Decoded d;
    ASSERT_TRUE(decode(sampletest::resourcePath(e.path), d)) << e.path;
    EXPECT_EQ(d.rate, e.rate);
    EXPECT_EQ(d.channels, e.channels);
    // Both lengths are compared, since a wrong final granule position could declare a length that
    // decoding does not deliver.
    EXPECT_EQ(d.declaredFrames, e.frames());
    EXPECT_EQ(d.decodedFrames, e.frames());
    EXPECT_TRUE(d.finite);
    // Audible but not clipping.
    EXPECT_GT(d.peak, 0.2f);
    EXPECT_LE(d.peak, 1.0f);
    if (e.music)
    {
        EXPECT_GE(e.seconds, 30.0);
        // Streamed sounds are read in 48000-byte chunks; a track must need
        // more than two of them.
        EXPECT_GT(d.pcmBytes, 2u * 48000u);
    }
}

std::string soundName(const ::testing::TestParamInfo<SoundEntry>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SampleSound, ::testing::ValuesIn(kestools::soundCatalogue()), soundName);

TEST(SampleSoundSet, HoldsEverySoundTheGamePlaysAndTwoTracks)
{
    // Effects are collected by name, while tracks are only counted, because no particular track is
    // required.
    std::set<std::string> effects;
    int tracks = 0;
    for (const SoundEntry& e : kestools::soundCatalogue())
    {
        if (e.music)
            ++tracks;
        else
            effects.insert(e.name);
    }
    for (const char* name : {"btnclick", "card_fly", "card_match", "card_select", "joker_click", "joker_use",
                             "reshuffle_use", "multiplier"})
        EXPECT_EQ(effects.count(name), 1u) << name;
    EXPECT_GE(tracks, 2);
}

TEST(SampleSoundSet, StreamsCarryTheFixedSerial)
{
    // The first page's header holds the stream serial at bytes 14-17.
    for (const SoundEntry& e : kestools::soundCatalogue())
    {
        std::string bytes;
        ASSERT_TRUE(sampletest::readFile(sampletest::resourcePath(e.path), bytes)) << e.path;
        // Byte 17 is the last one read below, so 18 bytes must be present.
        ASSERT_GE(bytes.size(), 18u);
        ASSERT_EQ(bytes.compare(0, 4, "OggS"), 0) << e.path;
        // The serial is stored lowest byte first: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The
        // casts to unsigned char stop values from 128 up from turning negative, and the top byte
        // is widened first so that the shift by 24 cannot overflow an int.
        const uint32_t serial = static_cast<unsigned char>(bytes[14]) |
                                (static_cast<unsigned char>(bytes[15]) << 8) |
                                (static_cast<unsigned char>(bytes[16]) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(bytes[17])) << 24);
        EXPECT_EQ(serial, static_cast<uint32_t>(kestools::kOggSerial)) << e.path;
    }
}
} // namespace
