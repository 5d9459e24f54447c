/*
 * Builds window bots from key/value settings, reading every value when the builder is called. Each
 * bot is created with new, and the caller must give it to an owner.
 */
#include "engine/gui/bot_builders.h"

#include "engine/data/property_map.h"
#include "engine/gui/bot.h"
#include "engine/gui/gui_bots.h"

namespace
{
KES::KS_VECTOR3f readPoint(const KCPropertyMap& map, const char* key)
{
    KES::KS_VECTOR3f point;
    point.setFromText(map.get(key).getText());
    return point;
}

float readFloat(const KCPropertyMap& map, const char* key)
{
    return map.get(key).getFloat();
}
} // namespace

KCBot_Move* createMoveBotFromMap(const KCPropertyMap& map, KES::KS_TRANSFORM3* transform)
{
    // The constructor puts the transform at position_begin at once, even while the delay is still
    // running.
    return new KCBot_Move(transform, readPoint(map, "position_begin"), readPoint(map, "position_end"),
                          readFloat(map, "time"), readFloat(map, "delay"));
}

KCBot_MoveLoop* createMoveLoopBotFromMap(const KCPropertyMap& map, KES::KS_TRANSFORM3* transform)
{
    // Unlike the single move, this leaves the transform alone until the delay ends. With delay 1
    // and delay_step 0.5, the first leg is added after 1 second and every later leg waits 0.5.
    return new KCBot_MoveLoop(transform, readPoint(map, "position_begin"), readPoint(map, "position_end"),
                              readFloat(map, "time"), readFloat(map, "delay"), readFloat(map, "delay_step"));
}

KCBot_GuiShow* createShowBotFromMap(const KCPropertyMap& map, KES::KC_GUI_OBJECT* widget)
{
    return new KCBot_GuiShow(widget, readFloat(map, "time"), readFloat(map, "delay"));
}

KCBot_GuiHide* createHideBotFromMap(const KCPropertyMap& map, KES::KC_GUI_OBJECT* widget)
{
    return new KCBot_GuiHide(widget, readFloat(map, "time"), readFloat(map, "delay"));
}
