#pragma once
#include <cstddef>
#include <memory>

#include <AL/alc.h>

#include "engine/sound/sound_data_source.h"

// One sound decoded from Ogg Vorbis bytes in memory: either whole at load
// into one OpenAL buffer, or streamed in 48000-byte chunks through two
// queued buffers that the sound thread refills. Every OpenAL call is made
// under the sound lock.
class KCSound
{
  public:
    static constexpr int kStreamChunkBytes = 48000;
    // Sources the sounds may hold at once.
    static constexpr int kMaxLiveSources = 16;

    KCSound();
    ~KCSound();
    KCSound(const KCSound&) = delete;
    KCSound& operator=(const KCSound&) = delete;

    // 1, or -112 when the bytes are not Ogg Vorbis. The bytes must stay
    // alive as long as the sound.
    int load(const void* data, size_t size, int bufferCount, bool whole);

    // True only when the sound was already playing (nothing changes then);
    // false when it started, and when it could not (no context, sixteen
    // sources already held, an OpenAL error).
    bool play();
    // Gives the source back and rewinds; nothing when no source is held.
    void stop();
    void restart();
    // Holds a source that OpenAL reports as playing.
    bool isPlaying() const;
    // Set by play, cleared by stop (a stream between two chunks is still
    // playing by this flag).
    bool getPlayingFlag() const;
    bool holdsSource() const;
    // The gain of the source held now and of every later play.
    void setGain(float gain);
    float getGain() const;

    // One step of the sound thread: stops a whole sound that has finished,
    // refills one processed buffer of a stream, restarts a stream that ran
    // dry. seconds is the time since the previous step.
    void updateStream(float seconds);

    bool isWhole() const { return m_whole; }
    int getBufferCount() const { return m_bufferCount; }
    int getFrequency() const { return m_frequency; }
    int getChunkSize() const { return m_chunkSize; }
    unsigned getSource() const { return m_source; }

    // Sources held by all sounds together.
    static int getLiveSourceCount();

  private:
    // Decodes up to one chunk into the buffer: the bytes decoded (0 at the
    // end of the data) or the decoder's negative error, in which case the
    // buffer is left as it was.
    long fill(unsigned buffer);
    void stopLocked();
    // True (and the sound stopped) when OpenAL reported an error.
    bool stoppedOnError();
    // Fills both stream buffers from the decoder and queues the filled ones.
    bool primeStream();

    int m_chunkSize = 0;
    std::unique_ptr<OggVorbis_File> m_decoder;
    bool m_decoderOpen = false;
    int m_bufferCount = 0;
    std::unique_ptr<char[]> m_pcm;
    float m_elapsed = 0.0f;
    KCSoundDataSource m_dataSource;
    vorbis_comment* m_comment = nullptr;
    vorbis_info* m_information = nullptr;
    int m_format = 0;
    unsigned m_source = 0;
    unsigned m_bufferA = 0;
    unsigned m_bufferB = 0;
    int m_frequency = 0;
    bool m_whole = false;
    bool m_playing = false;
    bool m_loop = false;
    // The stream's last chunk is queued: the sound stops once the source
    // has played what is left instead of cutting it off.
    bool m_draining = false;
    // Given to each new source before it starts, so no sample plays louder.
    float m_gain = 1.0f;
    ALCcontext* m_context = nullptr;
};
