#pragma once

class KCPropertyMap;
class KCBot_Move;
class KCBot_MoveLoop;
class KCBot_GuiShow;
class KCBot_GuiHide;

namespace KES
{
struct KS_TRANSFORM3;
class KC_GUI_OBJECT;
} // namespace KES

// Builders of window bots from their key/value settings. Positions are texts
// of three numbers ("position_begin", "position_end"); times are seconds
// ("time", "delay", "delay_step"). A missing key reads as 0 or "".
KCBot_Move* createMoveBotFromMap(const KCPropertyMap& map, KES::KS_TRANSFORM3* transform);
KCBot_MoveLoop* createMoveLoopBotFromMap(const KCPropertyMap& map, KES::KS_TRANSFORM3* transform);
KCBot_GuiShow* createShowBotFromMap(const KCPropertyMap& map, KES::KC_GUI_OBJECT* widget);
KCBot_GuiHide* createHideBotFromMap(const KCPropertyMap& map, KES::KC_GUI_OBJECT* widget);
