/*
 * Encodes a PCM buffer of one or two channels as an Ogg Vorbis file with libvorbis. Samples pass
 * in chunks through the analysis, come out as packets, and are gathered by the Ogg stream into
 * pages that go to the file. An Encoder serves a single file: open must succeed before write is
 * called, and its destructor releases whatever had been set up by then.
 */
#include "tools/sound/ogg_vorbis_writer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <vorbis/vorbisenc.h>

#include "tools/common/canvas.h"

namespace kestools
{

namespace
{
struct FileCloser
{
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

// Owns the libvorbis and libogg encoder state for one file.
class Encoder
{
  public:
    Encoder()
    {
        vorbis_info_init(&m_info);
        vorbis_comment_init(&m_comment);
    }
    // Clears in the reverse order of setup, since the block refers to the analysis state and that
    // to the info. The flags skip stages that open never reached; info and comment exist from the
    // constructor on.
    ~Encoder()
    {
        if (m_streamReady)
            ogg_stream_clear(&m_stream);
        if (m_blockReady)
            vorbis_block_clear(&m_block);
        if (m_dspReady)
            vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool open(const PcmBuffer& pcm, float quality, const std::string& title)
    {
        if (vorbis_encode_init_vbr(&m_info, pcm.channels, pcm.rate, quality) != 0)
            return false;
        vorbis_comment_add_tag(&m_comment, "TITLE", title.c_str());
        if (vorbis_analysis_init(&m_dsp, &m_info) != 0)
            return false;
        m_dspReady = true;
        if (vorbis_block_init(&m_dsp, &m_block) != 0)
            return false;
        m_blockReady = true;
        if (ogg_stream_init(&m_stream, kOggSerial) != 0)
            return false;
        m_streamReady = true;
        return true;
    }

    // Stops at the first failed write, leaving a partial file behind.
    bool write(FILE* out, const PcmBuffer& pcm)
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&m_stream, &header);
        ogg_stream_packetin(&m_stream, &comments);
        ogg_stream_packetin(&m_stream, &codebooks);
        ogg_page page;
        // The headers stand on pages of their own before any audio.
        while (ogg_stream_flush(&m_stream, &page) != 0)
            if (!writePage(out, page))
                return false;

        const size_t frames = pcm.frames();
        const size_t chunk = 4096;
        // Feeding small chunks keeps libvorbis from buffering the whole sound. 10000 frames go in
        // as 4096, 4096 and 1808.
        for (size_t start = 0; start < frames; start += chunk)
        {
            const size_t count = std::min(chunk, frames - start);
            // The library wants one array per channel, while the PCM is interleaved: frame 5 of
            // the right channel is sample 11.
            float** buffer = vorbis_analysis_buffer(&m_dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int ch = 0; ch < pcm.channels; ++ch)
                    buffer[ch][i] = pcm.samples[(start + i) * pcm.channels + ch];
            vorbis_analysis_wrote(&m_dsp, static_cast<int>(count));
            if (!drain(out, false))
                return false;
        }
        // A count of zero marks the end, so this must follow the last real chunk.
        vorbis_analysis_wrote(&m_dsp, 0); // end of stream
        return drain(out, true);
    }

  private:
    // Takes out every block that is ready; the analysis may hold samples back until more arrive.
    // Normally just full pages are written, while last also flushes the partly filled one.
    bool drain(FILE* out, bool last)
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1)
        {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1)
            {
                ogg_stream_packetin(&m_stream, &packet);
                while (ogg_stream_pageout(&m_stream, &page) != 0)
                    if (!writePage(out, page))
                        return false;
            }
        }
        while (last && ogg_stream_flush(&m_stream, &page) != 0)
            if (!writePage(out, page))
                return false;
        return true;
    }

    static bool writePage(FILE* out, const ogg_page& page)
    {
        return std::fwrite(page.header, 1, page.header_len, out) == static_cast<size_t>(page.header_len) &&
               std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
    }

    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    ogg_stream_state m_stream{};
    bool m_dspReady = false;
    bool m_blockReady = false;
    bool m_streamReady = false;
};
} // namespace

bool writeOggVorbis(const std::string& path, const PcmBuffer& pcm, float quality, const std::string& title)
{
    // Empty sounds are refused before anything is created on disk.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.empty())
        return false;
    // The encoder is opened before the file, so settings it rejects do not truncate an existing
    // file.
    Encoder encoder;
    if (!encoder.open(pcm, quality, title))
        return false;
    if (!makeParentFolders(path))
        return false;
    std::unique_ptr<FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out)
        return false;
    // The flush brings out write errors still hidden in the stdio buffer, which the closing in
    // FileCloser would not report.
    return encoder.write(out.get(), pcm) && std::fflush(out.get()) == 0;
}

} // namespace kestools
