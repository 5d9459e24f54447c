/*
 * Puts the texture on first, then sets the texel rectangle on the animation the image has after
 * that.
 */
#include "game/screens/trophy_display.h"

#include "engine/graphics/animation.h"
#include "engine/gui/image.h"

void showPicture(KES::KC_GUI_IMAGE* image, KES::G_ANIMATION& picture)
{
    if (image == nullptr)
        return;
    image->setTexture(picture.getTextureName());
    if (KES::G_ANIMATION* shown = image->getAnimation())
        shown->setTexelFromRect(picture.getTexel());
}
