/*
 * Connects a HUD window to the game in both directions. A property change enters through
 * onPropertyEvent and reaches propertyChanged, which gathers the player's properties and the
 * level's values, lets m_rules update the widgets and then calls the onPropertyChanged hook. A
 * click goes the other way: onButton asks the rules for the widget's actions, and runAction hands
 * each one to the installed sink or to the game.
 */
#include "game/screens/hud_base.h"

#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/data/plist.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/gameplay.h"
#include "game/logic/player.h"

namespace
{
// One sink serves every HUD, because runAction is static and has no window to ask.
void* gActionUser = nullptr;
gcHUD_Base::ActionFunction gActionFunction = nullptr;
} // namespace

gcHUD_Base::gcHUD_Base()
{
    bindGameEvent<kEventPropertyChanged>(*this, this, &gcHUD_Base::onPropertyEvent);
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->addListener(this);
}

void gcHUD_Base::setActionSink(void* user, ActionFunction function)
{
    gActionUser = user;
    gActionFunction = function;
}

// An installed sink takes the action and the game never sees it. With neither a sink nor a game
// the action is dropped.
void gcHUD_Base::runAction(const std::string& action)
{
    if (gActionFunction != nullptr)
    {
        gActionFunction(gActionUser, action);
        return;
    }
    if (gcGame* game = gGameContext::getGame())
        game->doAction(action);
}

KES::KC_GUI_OBJECT* gcHUD_Base::widget(int id) const
{
    return m_guiRoot != nullptr ? m_guiRoot->findById(id) : nullptr;
}

void gcHUD_Base::onPropertyEvent(void* self, const std::string& name, KES::gPlist* dictionary)
{
    static_cast<gcHUD_Base*>(self)->propertyChanged(name, dictionary);
}

void gcHUD_Base::propertyChanged(const std::string& name, KES::gPlist* dictionary)
{
    // Either source stays null without a current player or a running gameplay; the rules then read
    // its values as 0.
    const KES::gPlist* player = nullptr;
    if (gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
        player = &profile->getProperties();
    const KES::gPlist* levelValues = nullptr;
    if (gcGame* game = gGameContext::getGame())
        if (gcGameplay* gameplay = game->getGameplay())
            levelValues = &gameplay->getValues();
    m_rules.apply(
        name, dictionary, [this](int id) { return widget(id); }, player, levelValues);
    onPropertyChanged(name, dictionary);
}

void gcHUD_Base::onPropertyChanged(const std::string&, KES::gPlist*) {}

void gcHUD_Base::onSettings(const pugi::xml_node& element)
{
    // The elements must be read first, since resolveStoreLinks walks them to find its links.
    m_rules.readElements(element.child("elements"));
    resolveStoreLinks();
    m_properties.loadFromXml(element.child("properties"));
}

void gcHUD_Base::resolveStoreLinks()
{
    gcGame* game = gGameContext::getGame();
    if (game == nullptr)
        return;
    for (const gcHudRules::Element& element : m_rules.elements())
    {
        KES::KC_GUI_OBJECT* target = widget(element.first);
        if (target == nullptr || !element.second.has("link"))
            continue;
        const KS_PROPERTY* value = game->getStoreValue(element.second.get("link").getText());
        if (value == nullptr)
            continue;
        // Only labels can show the value; other widgets keep their looks.
        if (target->getTypeId() == KES::kGuiTypeLabel)
            static_cast<KES::KC_GUI_WLABEL*>(target)->setTextUtf8(value->getText());
    }
}

void gcHUD_Base::onButton(int widgetId)
{
    runActionsFor(widgetId);
}

void gcHUD_Base::runActionsFor(int widgetId)
{
    if (!runsActions())
        return;
    // The list is complete before the first action runs, and runAction is static, so the loop does
    // not go back to the HUD between actions.
    for (const std::string& action : m_rules.actionsFor(widgetId))
        runAction(action);
}
