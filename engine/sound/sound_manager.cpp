/*
 * Opens the OpenAL device and context and owns the sounds made in them. A sound enters the list
 * only once its data has loaded, and leaves it by being deleted, either on request or when the
 * manager goes. The sound lock guards the list, so the periodic stream update never meets a sound
 * that is being added or deleted.
 */
#include "engine/sound/sound_manager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/sound/sound.h"
#include "engine/sound/sound_lock.h"

KCSoundManager* gSoundManager = nullptr;

namespace
{
KCSoundManager* gInstance = nullptr;
}

KCSoundManager::KCSoundManager()
{
    gInstance = this;
}

KCSoundManager::~KCSoundManager()
{
    std::vector<KCSound*> left;
    {
        KCSoundLockGuard guard;
        // An update holds the lock for its whole pass, so the swap waits for it, and a later pass
        // finds an empty list.
        left.swap(m_sounds);
    }
    // Sounds nobody removed would keep their sources and buffers in a
    // context that is about to go.
    for (KCSound* sound : left)
        delete sound;
    if (m_context != nullptr)
    {
        KCSoundLockGuard guard;
        // The context is released before it is destroyed, and destroyed before the device closes,
        // because OpenAL refuses to close a device that still has contexts.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device != nullptr)
    {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    if (gInstance == this)
        gInstance = nullptr;
}

KCSoundManager* KCSoundManager::instance()
{
    return gInstance;
}

int KCSoundManager::init()
{
    m_device = alcOpenDevice(nullptr);
    if (m_device == nullptr)
        return -1;
    KCSoundLockGuard guard;
    m_context = alcCreateContext(m_device, nullptr);
    m_lastDeviceError = alcGetError(m_device);
    alcMakeContextCurrent(m_context);
    alListenerfv(AL_POSITION, m_listenerPosition);
    alListenerfv(AL_VELOCITY, m_listenerVelocity);
    alListenerfv(AL_ORIENTATION, m_listenerOrientation);
    m_lastDeviceError = alcGetError(m_device);
    // Reading the error also clears it, so a failed listener call is not blamed on a later one.
    alGetError();
    return 1;
}

KCSound* KCSoundManager::createSound(const void* data, size_t size, int bufferCount, bool whole)
{
    KCSound* sound = new KCSound;
    if (sound->load(data, size, bufferCount, whole) != 1)
    {
        delete sound;
        return nullptr;
    }
    KCSoundLockGuard guard;
    m_sounds.push_back(sound);
    return sound;
}

int KCSoundManager::removeSound(KCSound* sound)
{
    KCSoundLockGuard guard;
    // Only the address is compared, so null or an already removed sound gives -1 without being
    // dereferenced.
    auto found = std::find(m_sounds.begin(), m_sounds.end(), sound);
    if (found == m_sounds.end())
        return -1;
    m_sounds.erase(found);
    delete sound;
    return 1;
}

size_t KCSoundManager::getSoundCount() const
{
    KCSoundLockGuard guard;
    return m_sounds.size();
}

void KCSoundManager::update()
{
    if (m_device == nullptr)
        return;
    // The stream update's time: what passed since the last call on this
    // thread (the engine's frame time belongs to the main thread).
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from and passes 0; calls 10 ms apart pass
    // about 0.01.
    const float seconds = m_updatedOnce ? std::chrono::duration<float>(now - m_lastUpdate).count() : 0.0f;
    m_lastUpdate = now;
    m_updatedOnce = true;
    KCSoundLockGuard guard;
    for (KCSound* sound : m_sounds)
        sound->updateStream(seconds);
}
