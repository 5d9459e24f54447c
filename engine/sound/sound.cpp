#include "engine/sound/sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <initializer_list>
#include <new>

#include "engine/sound/sound_lock.h"

namespace
{
// Guarded by the sound lock.
int gLiveSources = 0;

// Decoded PCM is little-endian, 16-bit, signed.
constexpr int kBigEndian = 0;
constexpr int kWordBytes = 2;
constexpr int kSigned = 1;
} // namespace

KCSound::KCSound() = default;

KCSound::~KCSound()
{
    KCSoundLockGuard guard;
    if (m_source != 0)
        stopLocked();
    if (m_decoderOpen)
        ov_clear(m_decoder.get());
    m_decoderOpen = false;
    if (m_whole && m_context != nullptr)
    {
        alDeleteBuffers(1, &m_bufferA);
        alDeleteBuffers(1, &m_bufferB);
        alGetError();
    }
}

int KCSound::getLiveSourceCount()
{
    KCSoundLockGuard guard;
    return gLiveSources;
}

int KCSound::load(const void* data, size_t size, int bufferCount, bool whole)
{
    m_dataSource.data = static_cast<const unsigned char*>(data);
    m_dataSource.size = static_cast<long>(size);
    m_dataSource.position = 0;
    m_bufferCount = bufferCount;
    m_whole = whole;

    m_decoder.reset(new OggVorbis_File());
    if (data == nullptr ||
        ov_open_callbacks(&m_dataSource, m_decoder.get(), nullptr, 0, KCSoundDataSource::callbacks()) < 0)
        return -112;
    m_decoderOpen = true;
    m_comment = ov_comment(m_decoder.get(), -1);
    m_information = ov_info(m_decoder.get(), -1);
    if (m_information == nullptr || m_information->rate <= 0)
        return -112;
    m_format = m_information->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_frequency = static_cast<int>(m_information->rate);

    if (whole)
    {
        const ogg_int64_t frames = ov_pcm_total(m_decoder.get(), -1);
        // Four bytes a frame holds a stereo frame; the stream cannot say
        // how long it is when this fails.
        if (frames < 0 || frames > (ogg_int64_t(1) << 28))
            return -112;
        m_chunkSize = static_cast<int>(frames * 4);
    }
    else
        m_chunkSize = kStreamChunkBytes;
    m_pcm.reset(new (std::nothrow) char[m_chunkSize > 0 ? m_chunkSize : 1]);
    if (!m_pcm)
        return -112;

    KCSoundLockGuard guard;
    alGetError();
    m_context = alcGetCurrentContext();
    if (m_context == nullptr)
        return 1;
    if (whole)
    {
        alGenBuffers(1, &m_bufferA);
        alGenBuffers(1, &m_bufferB);
        if (alGetError() != AL_NO_ERROR)
            return 1;
        fill(m_bufferA);
        // OpenAL keeps its own copy of the samples, and a whole sound is
        // never decoded again: the decoded copy and the decoder go now.
        m_pcm.reset();
        ov_clear(m_decoder.get());
        m_decoderOpen = false;
        m_comment = nullptr;
        m_information = nullptr;
    }
    return 1;
}

long KCSound::fill(unsigned buffer)
{
    long decoded = 0;
    while (decoded < m_chunkSize)
    {
        int section = 0;
        const long n = ov_read(m_decoder.get(), m_pcm.get() + decoded, int(m_chunkSize - decoded), kBigEndian,
                               kWordBytes, kSigned, &section);
        if (n == 0)
            break;
        // A hole in the data loses a few samples; decoding goes on after
        // it instead of ending the fill, which would stall a stream.
        if (n == OV_HOLE)
            continue;
        if (n < 0)
            return n;
        decoded += n;
    }
    if (decoded > 0)
        alBufferData(buffer, m_format, m_pcm.get(), static_cast<ALsizei>(decoded), m_frequency);
    alGetError();
    return decoded;
}

bool KCSound::primeStream()
{
    alGenBuffers(1, &m_bufferA);
    alGenBuffers(1, &m_bufferB);
    if (alGetError() != AL_NO_ERROR)
        return false;
    // OpenAL will not queue a filled buffer behind an empty one, so both
    // are filled first; a stream shorter than two chunks queues one.
    for (unsigned buffer : {m_bufferA, m_bufferB})
    {
        const long filled = fill(buffer);
        if (filled > 0)
        {
            alSourceQueueBuffers(m_source, 1, &buffer);
            if (alGetError() != AL_NO_ERROR)
                return false;
            continue;
        }
        if (filled == 0)
        {
            ov_pcm_seek(m_decoder.get(), 0);
            m_draining = true;
        }
        break;
    }
    ALint queued = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    return queued > 0;
}

bool KCSound::play()
{
    if (m_context == nullptr)
        return false;
    KCSoundLockGuard guard;
    if (m_playing)
        return true;
    if (gLiveSources >= kMaxLiveSources)
        return false;
    alGetError();
    m_playing = true;
    ++gLiveSources;
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR)
    {
        // No source was made: only the count is taken back.
        m_source = 0;
        --gLiveSources;
        m_playing = false;
        return false;
    }
    m_draining = false;
    alSourcef(m_source, AL_GAIN, m_gain);
    if (m_whole)
    {
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_bufferA));
        if (stoppedOnError())
            return false;
    }
    else if (!primeStream())
    {
        stopLocked();
        return false;
    }
    alSourcePlay(m_source);
    stoppedOnError();
    return false;
}

void KCSound::stop()
{
    if (m_context == nullptr)
        return;
    // The sound thread may stop the sound on an error at any time, so the
    // source is tested under the lock.
    KCSoundLockGuard guard;
    if (m_source == 0)
        return;
    stopLocked();
}

void KCSound::stopLocked()
{
    if (m_decoderOpen)
        ov_pcm_seek(m_decoder.get(), 0);
    alSourceStop(m_source);
    if (alGetError() != AL_NO_ERROR)
    {
        alSourceStop(m_source);
        alGetError();
    }
    alDeleteSources(1, &m_source);
    --gLiveSources;
    m_source = 0;
    if (!m_whole)
    {
        alDeleteBuffers(1, &m_bufferA);
        alDeleteBuffers(1, &m_bufferB);
        m_bufferA = 0;
        m_bufferB = 0;
    }
    alGetError();
    m_playing = false;
    m_draining = false;
}

void KCSound::restart()
{
    stop();
    play();
}

bool KCSound::stoppedOnError()
{
    if (alGetError() == AL_NO_ERROR)
        return false;
    stopLocked();
    return true;
}

bool KCSound::isPlaying() const
{
    KCSoundLockGuard guard;
    if (m_source == 0 || !m_playing)
        return false;
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    alGetError();
    return state == AL_PLAYING;
}

bool KCSound::getPlayingFlag() const
{
    KCSoundLockGuard guard;
    return m_playing;
}

bool KCSound::holdsSource() const
{
    KCSoundLockGuard guard;
    return m_source != 0;
}

void KCSound::setGain(float gain)
{
    // The sound thread may drop the source at any time (an error stop).
    KCSoundLockGuard guard;
    m_gain = gain;
    if (m_source == 0)
        return;
    alSourcef(m_source, AL_GAIN, gain);
    alGetError();
}

float KCSound::getGain() const
{
    KCSoundLockGuard guard;
    return m_gain;
}

void KCSound::updateStream(float seconds)
{
    KCSoundLockGuard guard;
    if (m_context == nullptr || m_source == 0 || !m_playing)
        return;
    alGetError();
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (stoppedOnError())
        return;

    if (m_whole)
    {
        if (state == AL_PLAYING)
            return;
        if (m_loop)
        {
            stopLocked();
            play();
        }
        else
            stopLocked();
        return;
    }

    if (m_draining)
    {
        // The last chunk is queued; stop once it has been heard.
        if (state != AL_PLAYING)
            stopLocked();
        return;
    }

    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (stoppedOnError())
        return;
    if (processed > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (stoppedOnError())
            return;
        long filled = fill(buffer);
        if (filled == 0)
        {
            ov_pcm_seek(m_decoder.get(), 0);
            if (m_loop)
                filled = fill(buffer);
            else
                m_draining = true;
        }
        if (filled > 0)
        {
            alSourceQueueBuffers(m_source, 1, &buffer);
            if (stoppedOnError())
                return;
        }
        if (m_draining)
        {
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING)
                stopLocked();
            return;
        }
    }

    // A source that played all it had before the next chunk came ran dry:
    // start it again on what is queued now.
    if (m_playing && m_elapsed != 0.0f && state != AL_PLAYING)
    {
        alSourcePlay(m_source);
        if (stoppedOnError())
            return;
    }
    m_elapsed += seconds;
}
