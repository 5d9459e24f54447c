/*
 * Reads a level's header and counts its target cards from the "level" element of an already parsed
 * document. Nothing is kept between calls, and the document is left unchanged.
 */
#include "game/logic/level_file.h"

#include <pugixml.hpp>
#include <sstream>

#include "engine/core/text.h"

gcLevelHeader gcLevelHeader::read(const pugi::xml_node& level)
{
    gcLevelHeader header;
    header.levelNumber = level.attribute("levelNumber").as_int(0);
    header.bonusCount = level.attribute("numberOfBonusCards").as_uint(0);
    header.stockCount = level.attribute("numberOfCardsInStockPile").as_int(0);
    // Caps the count before anyone can make cards from it: 5000 becomes 1024.
    if (header.stockCount > kMaxStockCount)
        header.stockCount = kMaxStockCount;
    header.reservePiles = level.attribute("numberOfReservePiles").as_int(0);
    header.deckValues = parseDeckValues(level.attribute("deck").as_string(""));
    return header;
}

std::list<int> gcLevelHeader::parseDeckValues(const std::string& text)
{
    std::list<int> values;
    std::string piece;
    // Runs one step past the end and treats that step as a blank, so the last piece is stored too.
    // "3  12" gives 3 and 12: the second blank finds the piece empty and adds nothing.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        const char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            if (!piece.empty())
                values.push_back(stringToInt(piece));
            piece.clear();
        }
        else
        {
            piece += c;
        }
    }
    return values;
}

int gcLevelHeader::countTargets(const pugi::xml_node& level)
{
    int count = 0;
    // Steps from "card" to "card", passing over other elements. A card without the attribute is
    // not a target.
    for (pugi::xml_node card = level.child("card"); card; card = card.next_sibling("card"))
        if (card.attribute("isSpecial").as_bool(false))
            ++count;
    return count;
}
