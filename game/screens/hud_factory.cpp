/*
 * Turns a HUD document into a loaded window: the root's type string picks the class, and the new
 * window then reads its content from that same root. Names are compared whole, so a type that
 * merely begins like another is not mistaken for it.
 */
#include "game/screens/hud_factory.h"

#include <cstring>
#include <pugixml.hpp>

#include "game/screens/hud_counter.h"
#include "game/screens/hud_level_progress.h"

namespace
{
gcHUD_Base* makeHud(const char* type)
{
    if (std::strcmp(type, "SG_HUD_BASE") == 0)
        return new gcHUD_Base;
    if (std::strcmp(type, "SG_HUD_LEVEL_PROGRESS") == 0)
        return new gcHUD_LevelProgress;
    if (std::strcmp(type, "HUD_MULTIPLER") == 0)
        return new gcHUD_Multipler;
    if (std::strcmp(type, "SG_HUD_LEVEL_PROGRESS_BOWLING") == 0)
        return new gcHUD_LevelProgress_Bowling;
    if (std::strcmp(type, "HUD_LEVEL_PROGRESS_BONUS") == 0)
        return new gcHUD_LevelProgress_Bonus;
    if (std::strcmp(type, "HUD_COUNTER") == 0)
        return new gcHUD_Counter;
    return nullptr;
}
} // namespace

KCWindow* createHudWindow(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    const pugi::xml_attribute type = root.attribute("_type");
    // Only the presence of "_name" is tested here, not its value.
    if (!type || !root.attribute("_name"))
        return nullptr;
    gcHUD_Base* window = makeHud(type.as_string());
    if (window == nullptr)
        return nullptr;
    // Loading comes last, once the class is known. The window is returned as a raw pointer and
    // nothing here keeps it, so its lifetime is the caller's concern.
    window->load(root);
    return window;
}
