#pragma once
#include <memory>

#include "platform/gpu/device.h"

namespace plat::gpu
{
// OpenGL 3.3 core device on an SDL window made with SDL_WINDOW_OPENGL; null
// when no context can be made on it.
std::unique_ptr<Device> createGlDevice(void* sdlWindow, DeviceType type, uint32_t flags,
                                       const PresentParams& params);
} // namespace plat::gpu
