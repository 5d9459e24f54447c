/*
 * Fills the settings from an XML document whose name comes from the edition. The caller loads the
 * document, finds its first element with root and passes that to the two readers, which do not
 * depend on each other. Absent pugixml nodes are harmless to read: their children are absent too
 * and their attributes give the fallback named in the call.
 */
#include "game/logic/gameplay_settings.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/data/plist.h"
#include "engine/data/resource_manager.h"
#include "engine/data/string_table.h"
#include "game/logic/game_context.h"

std::string gcGameplaySettings::documentName()
{
    return gGameContext::getEdition().getString("gameplay_settings");
}

pugi::xml_node gcGameplaySettings::root(const pugi::xml_document& document)
{
    // Selects by node type, so a declaration or comment ahead of the first element is passed over.
    return document.find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
}

void gcGameplaySettings::readBoard(const pugi::xml_node& root)
{
    if (pugi::xml_node board = root.child("cards_board"))
    {
        flyPair.loadFromXml(board.child("fly_pair"));
        flyAll.loadFromXml(board.child("fly_all"));
    }
    if (pugi::xml_node transform = root.child("gameprocess").child("transform"))
        offset.setFromText(transform.text().as_string(""));
}

void gcGameplaySettings::readGameprocess(const pugi::xml_node& root, const KCStringTable* table)
{
    const pugi::xml_node process = root.child("gameprocess");
    const pugi::xml_node multiplier = process.child("multipler");
    // Without this element the three values become 0 instead of keeping what they held, and the
    // scores below behave the same way.
    timeReduction = multiplier.attribute("time_reduction").as_float(0.0f);
    timeDecrease = multiplier.attribute("time_decrease").as_float(0.0f);
    actionToMultiplier = multiplier.attribute("action_to_multipler").as_uint(0);

    const pugi::xml_node score = process.child("score");
    scoreNoSpecial = score.attribute("no_special").as_int(0);
    scoreSpecialOne = score.attribute("special_one").as_int(0);
    scoreSpecialTwo = score.attribute("special_two").as_int(0);

    const pugi::xml_node bonuses = process.child("bonuses");
    bonusTable.load(bonuses);
    // Emptied first, so reading a second document leaves no bonus types behind from the first.
    bonusValues.clear();
    bonusTexts.clear();
    for (pugi::xml_node bonus = bonuses.first_child(); bonus; bonus = bonus.next_sibling())
    {
        // Elements count whatever their name; comments and text between them are skipped. If a
        // type occurs twice, the later value and text win in both maps.
        if (bonus.type() != pugi::node_element)
            continue;
        const std::string type = bonus.attribute("type").as_string("");
        bonusValues[type] = bonus.attribute("value").as_int(0);
        std::wstring text;
        if (table)
            table->getWide(text, bonus.attribute("text").as_string(""));
        // Stored even without a string table, so both maps hold the same types.
        bonusTexts[type] = text;
    }

    // Unlike the multiplier and scores, the shake keeps its earlier values when the element is
    // absent.
    if (pugi::xml_node shakeNode = process.child("shake_card"))
    {
        shake.shift = shakeNode.attribute("shift").as_float(0.0f);
        shake.speed = shakeNode.attribute("speed").as_float(0.0f);
        shake.damping = shakeNode.attribute("damping").as_float(0.0f);
    }
}
