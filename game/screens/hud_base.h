#pragma once

#include <string>

#include "engine/core/listener.h"
#include "engine/data/property_map.h"
#include "engine/gui/window.h"
#include "game/screens/hud_rules.h"

namespace KES
{
class KC_GUI_OBJECT;
class gPlist;
} // namespace KES

// A window of the in-level HUD: per-widget rules tie widgets to game values
// (event 18 carries every change) and clicks run game actions.
class gcHUD_Base : public KCWindow, public KES::gListener
{
  public:
    gcHUD_Base();
    ~gcHUD_Base() override = default;

    // Event 18: the element rules, then the subclass's own reaction.
    void propertyChanged(const std::string& name, KES::gPlist* dictionary);
    virtual void onPropertyChanged(const std::string& name, KES::gPlist* dictionary);

    const gcHudRules& rules() const { return m_rules; }
    KCPropertyMap& properties() { return m_properties; }
    KES::KC_GUI_OBJECT* widget(int id) const;

    // Runs a game action (the game object's doAction); replaceable so a HUD
    // can be driven without a game.
    typedef void (*ActionFunction)(void* user, const std::string& action);
    static void setActionSink(void* user, ActionFunction function);
    static void runAction(const std::string& action);
    // What a click on the widget does: every action its elements name, in
    // element order (nothing for a HUD that runs no actions).
    void runActionsFor(int widgetId);

  protected:
    void onSettings(const pugi::xml_node& element) override;
    void onButton(int widgetId) override;
    // Whether clicks run the elements' actions.
    virtual bool runsActions() const { return true; }

    gcHudRules m_rules;
    KCPropertyMap m_properties;

  private:
    static void onPropertyEvent(void* self, const std::string& name, KES::gPlist* dictionary);
    void resolveStoreLinks();
};
