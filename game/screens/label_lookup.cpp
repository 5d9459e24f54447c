/*
 * Finds a widget by id and narrows it to a text label with a checked cast.
 */
#include "game/screens/label_lookup.h"

#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"

KES::KC_GUI_WLABEL* labelOf(KCGuiRoot* gui, int id)
{
    return gui != nullptr ? dynamic_cast<KES::KC_GUI_WLABEL*>(gui->findById(id)) : nullptr;
}
