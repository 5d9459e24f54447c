#pragma once

#include <list>
#include <string>

namespace pugi
{
class xml_node;
}

// The header of a level file's "level" element. Missing attributes read 0;
// "deck" holds add-pile values as whole numbers separated by blanks.
struct gcLevelHeader
{
    // Every add-pile card is made when the level starts; a damaged count
    // must not be able to exhaust memory. Real levels hold a few dozen.
    static constexpr int kMaxStockCount = 1024;

    int levelNumber = 0;
    unsigned bonusCount = 0;
    int stockCount = 0;
    int reservePiles = 0;
    std::list<int> deckValues;

    static gcLevelHeader read(const pugi::xml_node& level);
    // The "deck" text split at blanks, each piece read as an int.
    static std::list<int> parseDeckValues(const std::string& text);
    // The "card" children of the element whose "isSpecial" is true.
    static int countTargets(const pugi::xml_node& level);
};
