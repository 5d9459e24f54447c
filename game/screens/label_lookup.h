#pragma once

class KCGuiRoot;
namespace KES
{
class KC_GUI_WLABEL;
}

// The text label with the id in a window's widgets; null without widgets or
// when the widget is missing or not a text label.
KES::KC_GUI_WLABEL* labelOf(KCGuiRoot* gui, int id);
