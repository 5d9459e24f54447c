#pragma once

#include <map>
#include <string>

#include "engine/core/value_types.h"
#include "game/logic/card.h"
#include "game/logic/card_flight.h"
#include "game/logic/random_type_table.h"

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi
class KCStringTable;

// The tuning of play, from the document the edition's "gameplay_settings"
// names: card flights and the board offset ("cards_board", "gameprocess" >
// "transform"), the multiplier, score and bonus tables and the card shake
// ("gameprocess"). The add pile, slots and abyss ("cards_deck") are read by
// the cards deck itself. Missing numbers read 0 and missing texts "".
struct gcGameplaySettings
{
    // Board.
    gcFlyProperty flyPair;
    gcFlyProperty flyAll;
    KES::KS_TRANSFORM3 offset;

    // Multiplier.
    float timeReduction = 0.0f;
    float timeDecrease = 0.0f;
    unsigned actionToMultiplier = 0;

    // Score table.
    int scoreNoSpecial = 0;
    int scoreSpecialOne = 0;
    int scoreSpecialTwo = 0;

    // Bonus table: the weighted types, and per type its value and its
    // localised text.
    KCRandomTypeTable bonusTable;
    std::map<std::string, int> bonusValues;
    std::map<std::string, std::wstring> bonusTexts;

    gcShakeSettings shake;

    // The edition's document name ("gameplay_settings").
    static std::string documentName();
    // The document's first element, whatever its name.
    static pugi::xml_node root(const pugi::xml_document& document);

    // "cards_board" ("fly_pair", "fly_all") and "gameprocess" > "transform";
    // absent elements keep the values as they are.
    void readBoard(const pugi::xml_node& root);
    // "multipler", "score", "bonuses", "shake_card" under "gameprocess".
    void readGameprocess(const pugi::xml_node& root, const KCStringTable* table);
};
