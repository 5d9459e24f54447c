#include "platform/gpu/gl/gl_device.h"

namespace plat::gpu
{
std::unique_ptr<Device> createGlDevice(void*, DeviceType, uint32_t, const PresentParams&)
{
    return nullptr;
}
} // namespace plat::gpu
