#pragma once

#include <string>

namespace KES
{
struct KS_TEXTURE;
class KC_QUAD_MESH;
} // namespace KES

// Texture handling the quad-based widgets share: acquire by resource name,
// rebind after a release, give back and show the renderer's default texture.
KES::KS_TEXTURE* widgetDefaultTexture();
KES::KS_TEXTURE* widgetAcquireTexture(const std::string& name);
// Binds the named texture again when the quad shows the default one.
void widgetRebindTexture(KES::KC_QUAD_MESH* quad, const std::string& name);
// Gives a real texture back and puts the default one in its place.
void widgetReleaseTexture(KES::KC_QUAD_MESH* quad);
