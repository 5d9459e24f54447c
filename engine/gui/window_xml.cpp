/*
 * Fills a window from its XML element and builds its bots. readXml takes the attributes first,
 * then the GUI tree, background, bot descriptions and sounds, and calls onSettings last, so that
 * hook finds the rest in place. Bots take two steps: readBots only stores descriptions, and
 * createBots looks up the widgets they name under m_guiRoot, so the GUI has to be loaded before it
 * runs. Missing elements are skipped, and missing window attributes leave their fields as they
 * were.
 */
#include <cstring>

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/animation_bot.h"
#include "engine/gui/bot.h"
#include "engine/gui/bot_builders.h"
#include "engine/gui/gui_bots.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/image.h"
#include "engine/gui/widget_xml.h"
#include "engine/gui/window.h"

namespace
{

float readFloat(const pugi::xml_attribute& attribute)
{
    return float(parseDoubleC(attribute.as_string()));
}

} // namespace

// The index in kNames is the effect number returned, so the order of the names must match the
// effect constants: "SH_MOVE_UP" gives 2. The comparison is case-sensitive; null and unknown names
// give kEffectStill.
int KCWindow::effectFromName(const char* name)
{
    static const char* const kNames[] = {"SH_MOMENTAL",  "SH_FADE",      "SH_MOVE_UP",
                                         "SH_MOVE_DOWN", "SH_MOVE_LEFT", "SH_MOVE_RIGHT"};
    for (int i = 0; i < 6; ++i)
        if (name && std::strcmp(name, kNames[i]) == 0)
            return i;
    return kEffectStill;
}

int KCWindow::positionTypeFromName(const char* name)
{
    if (name && std::strcmp(name, "POS_MIDDLE_SCREEN") == 0)
        return kPositionMiddle;
    if (name && std::strcmp(name, "POS_IN_PIX") == 0)
        return kPositionPixels;
    return kPositionRelative;
}

void KCWindow::readXml(const pugi::xml_node& element)
{
    readAttributes(element);
    // This hook sees the attributes already applied but runs before this element's GUI is loaded;
    // work that needs the widgets belongs in onGuiLoaded.
    onLoad(element);

    if (const pugi::xml_node gui = element.child("GUI"))
    {
        loadGuiFromXml(m_guiRoot, gui);
        onGuiLoaded(gui);
    }
    if (const pugi::xml_node background = element.child("background"))
        readBackground(background);
    if (const pugi::xml_node bots = element.child("bots"))
        readBots(bots);
    if (const pugi::xml_node sounds = element.child("sounds"))
        readSounds(sounds);

    // The lower-case name wins; the upper-case one is tried only when it is absent, and with
    // neither onSettings is not called.
    pugi::xml_node settings = element.child("settings");
    if (!settings)
        settings = element.child("SETTINGS");
    if (settings)
        onSettings(settings);
}

// The effect types and the position type have to be read before the times and _position, because
// the branches below test them.
void KCWindow::readAttributes(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute name = element.attribute("_name"))
        m_name = name.as_string();
    if (const pugi::xml_attribute open = element.attribute("_typeOpen"))
        m_openType = effectFromName(open.as_string());
    if (const pugi::xml_attribute close = element.attribute("_typeClose"))
        m_closeType = effectFromName(close.as_string());
    if (const pugi::xml_attribute position = element.attribute("_typePos"))
        m_positionType = positionTypeFromName(position.as_string());

    // A momental effect has no duration to set.
    if (m_openType != kEffectMomental)
    {
        if (const pugi::xml_attribute time = element.attribute("_timeShow"))
        {
            m_showTime = readFloat(time);
            // The show time doubles as hide time until _timeHide overrides it: _timeShow 0.5 alone
            // gives 0.5 for both, and adding _timeHide 0.2 makes the hide time 0.2, provided that
            // the close effect is not momental.
            m_hideTime = m_showTime;
        }
    }
    if (m_closeType != kEffectMomental)
    {
        if (const pugi::xml_attribute time = element.attribute("_timeHide"))
            m_hideTime = readFloat(time);
    }
    if (const pugi::xml_attribute delay = element.attribute("_delayHide"))
        m_hideDelay = readFloat(delay);
    if (const pugi::xml_attribute delay = element.attribute("_delayShow"))
        m_showDelay = readFloat(delay);
    if (const pugi::xml_attribute modal = element.attribute("_modal"))
        m_modal = modal.as_bool();
    if (const pugi::xml_attribute layer = element.attribute("layer"))
        m_layer = layer.as_uint();
    // Read second, so _layer wins when both spellings are present.
    if (const pugi::xml_attribute layer = element.attribute("_layer"))
        m_layer = layer.as_uint();

    if (const pugi::xml_attribute position = element.attribute("_position"))
    {
        const KES::KS_POINTf xy(std::string(position.as_string()));
        // For kPositionMiddle neither branch runs and the given position is ignored.
        if (m_positionType == kPositionPixels)
            m_position.setPosition(xy.x, xy.y, 0.0f);
        else if (m_positionType == kPositionRelative)
            m_position.setRelative(xy.x, xy.y);
    }
}

void KCWindow::readBackground(const pugi::xml_node& element)
{
    delete m_background;
    m_background = new KES::G_SPRITE(std::string(element.text().as_string()));

    // Fewer than four numbers leave the colour white.
    m_backgroundStartColor = KES::KS_COLOR();
    m_backgroundEndColor = KES::KS_COLOR();
    if (const pugi::xml_attribute start = element.attribute("START_COLOR"))
        m_backgroundStartColor.setFromText(start.as_string());
    if (const pugi::xml_attribute end = element.attribute("END_COLOR"))
        m_backgroundEndColor.setFromText(end.as_string());
    if (const pugi::xml_attribute size = element.attribute("SIZE"))
    {
        KES::KS_POINTf wh(m_background->getWidth(), m_background->getHeight());
        wh.setFromText(size.as_string());
        m_background->setSize(wh.x, wh.y);
    }

    m_background->setColor(m_backgroundStartColor);
    const KES::KS_POINT screen = KCApplication::instance().m_windowSize;
    // The middle of the application window: 1024 by 768 gives 512, 384. It is computed once, from
    // the size at load time.
    m_background->getTransform()->setPosition(float(screen.x) * 0.5f, float(screen.y) * 0.5f, 0.0f);
    m_background->setHotSpot(4);
}

void KCWindow::readBots(const pugi::xml_node& element)
{
    m_botDescriptions.clear();
    for (pugi::xml_node bot = element.first_child(); bot; bot = bot.next_sibling())
    {
        if (bot.type() != pugi::node_element)
            continue;
        KCPropertyMap description;
        description.loadFromXml(bot);
        m_botDescriptions.push_back(description);
    }
}

void KCWindow::readSounds(const pugi::xml_node& element)
{
    // From the first "item" on, every element counts, whatever its name.
    for (pugi::xml_node item = element.child("item"); item; item = item.next_sibling())
    {
        if (item.type() != pugi::node_element)
            continue;
        // An id listed twice keeps its last sound, and sounds from an earlier read stay unless
        // overwritten, as the map is not cleared. An item without an id goes to key 0.
        m_widgetSounds[item.attribute("id").as_int()] = item.attribute("sound").as_string();
    }
}

void KCWindow::createBots()
{
    // Emptied first, so calling this again rebuilds the bots from the stored descriptions instead
    // of doubling them. A type that matches no branch is passed over.
    m_bots.clear();
    for (const KCPropertyMap& description : m_botDescriptions)
    {
        const std::string& type = description.get("type").getText();
        const KS_PROPERTY& gui = description.get("gui");
        // An id that names no widget of this window builds nothing.
        if (type == "move" || type == "move_loop")
        {
            KES::KC_GUI_OBJECT* widget = m_guiRoot->findById(gui.getInt());
            if (!widget)
                continue;
            if (type == "move")
                m_bots.add(createMoveBotFromMap(description, widget->getTransform()));
            else
                m_bots.add(createMoveLoopBotFromMap(description, widget->getTransform()));
        }
        else if (type == "animation")
        {
            // The cast gives null both for a missing id and for a widget that is not an image, so
            // one test covers both.
            auto* image = dynamic_cast<KES::KC_GUI_IMAGE*>(m_guiRoot->findById(gui.getInt()));
            if (!image)
                continue;
            m_bots.add(createAnimationBotFromMap(description, image->getAnimation()));
        }
        else if (type == "show" || type == "hide")
        {
            // Here gui may name several widgets: "3|7" makes one bot for widget 3 and one for
            // widget 7, and an id that is not found drops only its own bot.
            for (const std::string& piece : splitString(gui.getText(), '|'))
            {
                KES::KC_GUI_OBJECT* widget = m_guiRoot->findById(stringToInt(piece));
                if (!widget)
                    continue;
                if (type == "show")
                    m_bots.add(createShowBotFromMap(description, widget));
                else
                    m_bots.add(createHideBotFromMap(description, widget));
            }
        }
    }
}
