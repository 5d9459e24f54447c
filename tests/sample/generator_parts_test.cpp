/*
 * Tests the building blocks that generate sample assets: the Ogg Vorbis writer, the bitmap font
 * baker, the UTF-8 helpers and the signed distance shapes. The writer and the baker put real files
 * into a temporary folder, which are then read back with vorbisfile and pugixml, so the checks
 * rest on what a reader sees. The shapes are probed at single points, where a negative distance
 * means inside and a positive one outside.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <vorbis/vorbisfile.h>

#include "tests/sample/sample_files.h"
#include "tools/common/shapes.h"
#include "tools/common/truetype_face.h"
#include "tools/fonts/bitmap_font_baker.h"
#include "tools/sound/ogg_vorbis_writer.h"

namespace
{
class TempFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = sampletest::makeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        // The font specs below give bare file names, so the folder has to be set before anything
        // is baked.
        kestools::setDejaVuFolder(KES_DEJAVU_DIR);
    }
    void TearDown() override { sampletest::removeTree(m_folder); }
    std::string m_folder;
};

using OggWriter = TempFolder;

TEST_F(OggWriter, KeepsTheExactLengthAroundItsChunkSize)
{
    // The encoder is fed in 4096-frame chunks; lengths on either side of a
    // chunk boundary must come back whole.
    for (int channels : {1, 2})
        for (long frames : {1L, 4095L, 4096L, 4097L, 8192L, 22051L})
        {
            kestools::PcmBuffer pcm;
            pcm.rate = 22050;
            pcm.channels = channels;
            // The buffer holds frames * channels samples: 4097 stereo frames are 8194 floats.
            for (long i = 0; i < frames * channels; ++i)
                pcm.samples.push_back(static_cast<float>(0.5 * std::sin(i * 0.05)));
            const std::string path = m_folder + "/t.ogg";
            ASSERT_TRUE(kestools::writeOggVorbis(path, pcm, 0.3f, "t"));
            OggVorbis_File file;
            ASSERT_EQ(ov_fopen(path.c_str(), &file), 0);
            // The total comes from the positions stored in the stream, while the loop below counts
            // frames really decoded; both must match.
            EXPECT_EQ(ov_pcm_total(&file, -1), frames) << channels << " channels, " << frames << " frames";
            EXPECT_EQ(ov_info(&file, -1)->channels, channels);
            long decoded = 0;
            int section = 0;
            float** out = nullptr;
            // ov_read_float returns 0 at the end and a negative number on an error. Either ends
            // the loop, and an early stop shows up as a short count.
            for (long n; (n = ov_read_float(&file, &out, 1024, &section)) > 0;)
                decoded += n;
            EXPECT_EQ(decoded, frames);
            // Also closes the file, which the next round writes again under the same path.
            ov_clear(&file);
        }
}

TEST_F(OggWriter, RefusesWhatItCannotEncode)
{
    kestools::PcmBuffer empty;
    EXPECT_FALSE(kestools::writeOggVorbis(m_folder + "/a.ogg", empty, 0.3f, "a"));
    kestools::PcmBuffer three;
    three.channels = 3;
    // 300 samples make 100 whole frames of three channels, so the length is no reason to refuse
    // them.
    three.samples.assign(300, 0.0f);
    EXPECT_FALSE(kestools::writeOggVorbis(m_folder + "/b.ogg", three, 0.3f, "b"));
    kestools::PcmBuffer mono;
    mono.samples.assign(100, 0.0f);
    // A folder in the way of the file.
    EXPECT_FALSE(kestools::writeOggVorbis("/proc/none/c.ogg", mono, 0.3f, "c"));
}

using FontBaker = TempFolder;

TEST_F(FontBaker, SkipsCharactersTheFaceLacksAndKeepsTheNoBreakSpace)
{
    const kestools::BitmapFontSpec spec{"t", "DejaVuSans.ttf", 16.0f, 256};
    // The no-break space draws nothing, so a baker that dropped glyphs without ink would lose it.
    // 0xE000 is a private-use code the face has no glyph for.
    ASSERT_TRUE(kestools::bakeBitmapFont(spec, {'A', 0xA0, 0xE000, 0x416}, m_folder));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((m_folder + "/t.xml").c_str()));
    std::vector<unsigned> ids;
    for (pugi::xml_node c : doc.child("font").child("chars").children("char"))
        ids.push_back(c.attribute("id").as_uint());
    EXPECT_EQ(ids, (std::vector<unsigned>{'A', 0xA0, 0x416}));
    EXPECT_EQ(doc.child("font").child("chars").attribute("count").as_uint(), 3u);
}

TEST_F(FontBaker, FailsForAMissingFontFile)
{
    const kestools::BitmapFontSpec spec{"t", "NoSuchFont.ttf", 16.0f, 256};
    EXPECT_FALSE(kestools::bakeBitmapFont(spec, {'A'}, m_folder));
}

// The values sit on both sides of the length limits: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000.
TEST(Utf8, RoundTripsEveryEncodedLength)
{
    for (uint32_t c :
         {0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x416u, 0x20ACu, 0xFFFFu, 0x10000u, 0x1F0A1u})
    {
        const std::vector<uint32_t> back = kestools::decodeUtf8(kestools::encodeUtf8(c));
        ASSERT_EQ(back.size(), 1u) << c;
        EXPECT_EQ(back[0], c);
    }
    // D0 96 carries the bits 0x10 and 0x16: 0x10 * 64 + 0x16 = 0x416. The x ends the hex escape,
    // as it is no hex digit.
    EXPECT_EQ(kestools::decodeUtf8("\xD0\x96x"), (std::vector<uint32_t>{0x416, 'x'}));
}

TEST(Shapes, SuitsCoverTheirCentreAndStayInTheirBox)
{
    using kestools::Suit;
    for (Suit suit : {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds})
    {
        // A size of 40 around 50 spans 30 to 70, so the corners probed at 20 and 80 lie outside.
        const kestools::Sdf shape = kestools::suitShape(suit, 50.0f, 50.0f, 40.0f);
        EXPECT_LT(shape(50.0f, 52.0f), 0.0f) << static_cast<int>(suit);
        for (float x : {20.0f, 80.0f})
            for (float y : {20.0f, 80.0f})
                EXPECT_GT(shape(x, y), 0.0f) << static_cast<int>(suit) << " at " << x << "," << y;
        // The flipped shape is the mirror image across the centre line.
        const kestools::Sdf flipped = kestools::suitShapeFlipped(suit, 50.0f, 50.0f, 40.0f);
        // 40 and 60 are both 10 away from the centre line at 50.
        EXPECT_NEAR(flipped(45.0f, 40.0f), shape(45.0f, 60.0f), 1e-4f);
    }
    // A heart has its notch on top and its point at the bottom.
    const kestools::Sdf heart = kestools::suitShape(Suit::Hearts, 0.0f, 0.0f, 100.0f);
    // y grows downwards, so -30 falls in the notch above the centre and 40 in the lower point.
    EXPECT_GT(heart(0.0f, -30.0f), 0.0f);
    EXPECT_LT(heart(0.0f, 40.0f), 0.0f);
}

TEST(Shapes, RoundedRectangleIsNegativeInsideAndRoundsItsCorners)
{
    const kestools::Sdf r = kestools::roundedRect(0, 0, 100, 50, 10);
    EXPECT_LT(r(50, 25), 0.0f);
    EXPECT_NEAR(r(50, 0), 0.0f, 1e-4f);
    // The corner's arc is centred at (10, 10); (1, 1) is about 12.7 away, more than the radius of
    // 10.
    EXPECT_GT(r(1, 1), 0.0f); // cut away by the corner radius
    EXPECT_NEAR(r(-5, 25), 5.0f, 1e-4f);
}
} // namespace
