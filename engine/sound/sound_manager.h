#pragma once
#include <chrono>
#include <cstddef>
#include <vector>

#include <AL/alc.h>

#include "engine/data/resource_factory.h"

class KCSound;

// Opens the default OpenAL device, makes its context current, places the
// listener and keeps every live sound, which the sound thread updates every
// 10 ms. It makes the resource manager's sounds.
class KCSoundManager : public KISoundFactory
{
  public:
    // Becomes the instance.
    KCSoundManager();
    // Deletes the sounds still listed, makes no context current, destroys
    // the context and closes the device.
    ~KCSoundManager() override;
    KCSoundManager(const KCSoundManager&) = delete;
    KCSoundManager& operator=(const KCSoundManager&) = delete;

    // Null outside the manager's lifetime.
    static KCSoundManager* instance();

    // 1 with a device, -1 without one (every sound then stays silent).
    int init();

    // Null when the bytes do not decode.
    KCSound* createSound(const void* data, size_t size, int bufferCount, bool whole) override;
    // 1 when the sound was listed (it is deleted), -1 otherwise.
    int removeSound(KCSound* sound) override;

    // The sound thread's step: every listed sound's stream update.
    void update();

    ALCdevice* getDevice() const { return m_device; }
    ALCcontext* getContext() const { return m_context; }
    int getLastDeviceError() const { return m_lastDeviceError; }
    size_t getSoundCount() const;

    float m_listenerPosition[3] = {1.0f, 1.0f, 1.0f};
    float m_listenerVelocity[3] = {0.0f, 0.0f, 0.0f};
    // "at" then "up".
    float m_listenerOrientation[6] = {1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f};

  private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    int m_lastDeviceError = 0;
    // Guarded by the sound lock.
    std::vector<KCSound*> m_sounds;
    // Sound-thread data: when the previous update ran.
    std::chrono::steady_clock::time_point m_lastUpdate;
    bool m_updatedOnce = false;
};

// Made and deleted by the application frame; null outside that time.
extern KCSoundManager* gSoundManager;
