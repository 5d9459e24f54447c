/*
 * Picks the graphics backend for a window and makes one creation attempt with it; the caller
 * passes the chosen backend on to createDevice.
 */
#include "platform/gpu/device.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/gpu/gl/gl_device.h"
#include "platform/gpu/null/null_device.h"

namespace plat::gpu
{
bool nullDeviceCreationAllowed(DeviceType type, uint32_t flags);

namespace
{
std::atomic<bool> g_forceNull{false};

bool envIs(const char* name, const char* value)
{
    // An unset variable never matches, and the comparison is exact: KES_HEADLESS=true does not
    // count as "1".
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}
} // namespace

uint32_t floatBits(float value)
{
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules: 1.0f
    // gives 0x3F800000.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void forceNullBackend(bool on)
{
    g_forceNull = on;
}

Backend chooseBackend(void* nativeWindow)
{
    if (!nativeWindow || g_forceNull || envIs("KES_GPU", "null") || envIs("KES_HEADLESS", "1") ||
        envIs("SDL_VIDEODRIVER", "dummy"))
        return Backend::Null;
    // SDL can run its dummy driver without the environment variable being set, but it names a
    // current driver only once video is initialised.
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "dummy") == 0)
            return Backend::Null;
    }
    return Backend::GL;
}

std::unique_ptr<Device> createDevice(Backend backend, void* nativeWindow, DeviceType type, uint32_t flags,
                                     const PresentParams& params)
{
    if (backend == Backend::GL)
        return createGlDevice(nativeWindow, type, flags, params);
    // A refused type or flags makes this attempt fail, so callers must expect null from the null
    // backend too.
    if (!nullDeviceCreationAllowed(type, flags))
        return nullptr;
    return std::make_unique<NullDevice>(type, flags, params);
}
} // namespace plat::gpu
