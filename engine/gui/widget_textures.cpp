/*
 * Binds quads to named textures and falls back to the renderer's default one, which doubles as the
 * mark of a quad with nothing to give back: rebinding acts only on a quad that shows it, releasing
 * only on one that does not.
 */
#include "engine/gui/widget_textures.h"

#include "engine/data/resource_manager.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"

KES::KS_TEXTURE* widgetDefaultTexture()
{
    KCRenderer* renderer = KCRenderer::instance();
    return renderer ? renderer->getDefaultTexture() : nullptr;
}

KES::KS_TEXTURE* widgetAcquireTexture(const std::string& name)
{
    if (gResourceManager)
        return gResourceManager->getTexture(name);
    return widgetDefaultTexture();
}

void widgetRebindTexture(KES::KC_QUAD_MESH* quad, const std::string& name)
{
    // Without a renderer the default is null, so a quad with no texture also passes this test.
    if (!quad || quad->getTexture() != widgetDefaultTexture())
        return;
    KES::KS_TEXTURE* texture = widgetAcquireTexture(name);
    if (texture)
        quad->KES::KC_MESH::setTexture(texture);
}

void widgetReleaseTexture(KES::KC_QUAD_MESH* quad)
{
    if (!quad)
        return;
    KES::KS_TEXTURE* fallback = widgetDefaultTexture();
    KES::KS_TEXTURE* texture = quad->getTexture();
    if (!texture || texture == fallback)
        return;
    if (gResourceManager)
        gResourceManager->releaseTexture(texture);
    quad->KES::KC_MESH::setTexture(fallback);
}
