#include "game/screens/trophy_display.h"

#include "engine/data/string_table.h"
#include "engine/graphics/animation.h"
#include "engine/gui/image.h"
#include "game/logic/game_context.h"

std::wstring localizedText(const std::string& key)
{
    std::wstring text;
    if (KCStringTable* strings = gGameContext::getStringTable())
        strings->getWideFromString(text, key);
    return text;
}

void showPicture(KES::KC_GUI_IMAGE* image, KES::G_ANIMATION& picture)
{
    if (image == nullptr)
        return;
    image->setTexture(picture.getTextureName());
    if (KES::G_ANIMATION* shown = image->getAnimation())
        shown->setTexelFromRect(picture.getTexel());
}
