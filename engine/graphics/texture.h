#pragma once

namespace plat::gpu
{
class Texture;
}

namespace KES
{

// A texture created by the renderer. Other parts compare the pointer with
// the renderer's default texture to learn whether a real one is bound.
struct KS_TEXTURE
{
    plat::gpu::Texture* texture = nullptr;
    int width = 0;
    int height = 0;

    // Copies width * height 32-bit A8R8G8B8 pixels, top row first. Nothing
    // is copied when there is no device texture.
    void upload(const void* pixels);
};

// The renderer's default texture, or null without a renderer.
KS_TEXTURE* rendererDefaultTexture();

} // namespace KES
